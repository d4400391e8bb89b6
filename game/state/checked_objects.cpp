/*
 * Resolves references, list entries, names and component types to live objects, then applies one
 * small change to the result. The lookups write the miss line and return null, and the setters
 * accept that null silently, so a chained call reports a miss once and skips only its own change.
 * Components can be reached by C++ type or by registered name; the name route also lets callers
 * set fields and call methods on types this code doesn't include.
 */
#include "game/state/checked_objects.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"

#include "game/state/game_manager.h"

namespace th::checked {

SceneObject* object(const Component& who, const ObjectRef& ref, const FieldName& name) {
    if (!ref) {
        report_missing(who, name.text());
        return nullptr;
    }
    return ref.get();
}

SceneObject* entry(const Component& who, const std::vector<ObjectRef>& list, int index, const FieldName& name) {
    // The range is tested before the cast, because -1 as size_t would become a huge index. With
    // three entries, index 3 fails here and is reported as the field name followed by "[3]"; an
    // empty reference inside the range is reported the same way.
    if (index < 0 || index >= static_cast<int>(list.size()) || !list[static_cast<size_t>(index)]) {
        report_missing(who, name.text() + "[" + std::to_string(index) + "]");
        return nullptr;
    }
    return list[static_cast<size_t>(index)].get();
}

SceneObject* object(const Component& who, ObjectRef GameManager::*field) {
    // Applying a null member pointer is undefined behaviour, so it is caught before the instance
    // is touched. No field name can be looked up for it, hence the general wording.
    if (!field) {
        report_missing(who, "GameManager field");
        return nullptr;
    }
    return object(who, GameManager::Instance().*field, FieldName(field));
}

SceneObject* find(const Component& who, const std::string& name) {
    SceneObject* o = who.world().find(name);
    if (!o) report_missing(who, "active object '" + name + "'");
    return o;
}

std::string type_label(const std::type_info& type) {
    const TypeDesc* desc = registry().find(std::type_index(type));
    // A type without a registry entry still gets a readable label from its C++ type name.
    return desc ? desc->name : short_type_name(type);
}

Component* component_by_type(const Component& who, SceneObject* object, const std::string& type_name) {
    if (!object) return nullptr;
    for (const auto& c : object->components()) {
        // Destroyed components can still be in the list and must not be handed out. The name has
        // to match exactly, so asking for a base type's name doesn't find a component registered
        // under another name.
        if (!c->destroyed() && c->type_name() == type_name) return c.get();
    }
    report_missing(who, type_name + " on '" + object->name() + "'");
    return nullptr;
}

void set_behaviour_enabled(const Component& who, SceneObject* object, const std::string& type_name, bool on) {
    Component* c = component_by_type(who, object, type_name);
    if (!c) return;
    // Only a Behaviour has the enabled flag used here; any other component is left as it is,
    // without a miss line.
    if (auto* b = dynamic_cast<Behaviour*>(c)) b->set_enabled(on);
}

void set_field(const Component& who, SceneObject* object, const std::string& type_name, const std::string& field,
               const nlohmann::json& value) {
    Component* c = component_by_type(who, object, type_name);
    if (!c) return;
    const TypeDesc* desc = c->type();
    // A component without a type description is treated like an unknown field, so both end in the
    // same miss line.
    const FieldDesc* f = desc ? desc->field(field) : nullptr;
    if (!f) {
        report_missing(who, type_name + "." + field);
        return;
    }
    LoadContext ctx;
    ctx.file = "(game)";
    ctx.fault = [&who](const std::string& m) { log::debug(who_text(who) + ": " + m); };
    // No scene load is running that could resolve references later, so a reference the reader
    // defers is dropped.
    ctx.defer_ref = [](const std::string&, std::function<bool(SceneObject*, std::string&)>) {};
    std::string why;
    if (!f->read(*c, value, ctx, why))
        log::debug(who_text(who) + ": can't set " + type_name + "." + field + ": " + why);
}

void call(const Component& who, SceneObject* object, const std::string& type_name, const std::string& method) {
    Component* c = component_by_type(who, object, type_name);
    if (!c) return;
    if (!call_method(*c, method)) report_missing(who, type_name + "." + method + "()");
}

void set_active(const Component&, SceneObject* object, bool on) {
    if (object) object->set_active(on);
}

void set_active(const Component& who, ObjectRef GameManager::*field, bool on) {
    // The inner lookup reports an unset field and returns null, which the SceneObject overload
    // then ignores.
    set_active(who, object(who, field), on);
}

void set_scale(const Component&, SceneObject* object, const Vec3& scale) {
    if (object) object->transform().set_local_scale(scale);
}

void place(const Component&, SceneObject* object, const Vec3& local_position, float yaw_degrees) {
    if (!object) return;
    object->transform().set_local_position(local_position);
    // All three angles are overwritten, so any earlier pitch or roll is lost.
    object->transform().set_local_euler_angles(Vec3(0.0f, yaw_degrees, 0.0f));
}

Rigidbody* body(const Component& who, SceneObject* object) {
    return component<Rigidbody>(who, object);
}

void set_kinematic(const Component& who, SceneObject* object, bool kinematic) {
    if (Rigidbody* b = body(who, object)) b->set_kinematic(kinematic);
}

void set_kinematic_by_name(const Component& who, const std::string& name, bool kinematic) {
    set_kinematic(who, find(who, name), kinematic);
}

} // namespace th::checked
