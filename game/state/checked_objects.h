#pragma once
// Checked operations on scene objects, their components and rigid bodies (see checked_report.h for the miss
// lines). Operations taking a field report a missing reference or list entry themselves:
//
//   checked::set_active(*this, &GameController::shipbtn, false);
//   checked::set_scale(*this, &GameWin::controls, 3, Vec3(0.0f));
//   SceneObject* truck = checked::object(*this, &GameController::truck);
//   checked::set_active(*this, GameManager::level_root(4), true);
//
// Operations taking a SceneObject* treat null as "already reported" and stay silent; they report a missing
// component.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

#include "game/state/checked_report.h"

namespace th {

class Rigidbody;

namespace checked {

// -- References and list entries ----------------------------------------------------------------------------

SceneObject* object(const Component& who, const ObjectRef& ref, const FieldName& name);
SceneObject* entry(const Component& who, const std::vector<ObjectRef>& list, int index, const FieldName& name);

// The object a field of `who` refers to
template <class W, class C>
requires std::derived_from<W, C> SceneObject* object(const W& who, ObjectRef C::*field) {
    return object(who, who.*field, checked::field(who, field));
}
// The object a field of another behaviour refers to ("GameController.water")
template <class O, class C>
requires std::derived_from<O, C> SceneObject* object(const Component& who, const O& owner, ObjectRef C::*field) {
    return object(who, owner.*field, field_of(owner, field));
}
// A scene-object field of the shared state
SceneObject* object(const Component& who, ObjectRef GameManager::*field);
// Entry `index` of a list field of `who`
template <class W, class C>
requires std::derived_from<W, C> SceneObject* entry(const W& who, std::vector<ObjectRef> C::*field, int index) {
    return entry(who, who.*field, index, checked::field(who, field));
}

// The component a typed reference field of `who` names
template <class W, class C, class T>
requires std::derived_from<W, C> T* ref(const W& who, Ref<T> C::*field) {
    const Ref<T>& r = who.*field;
    if (!r) report_missing(who, checked::field(who, field).text());
    return r.get();
}
// The component a typed reference field of another behaviour names ("SoundsManager.LevelFail_DS")
template <class O, class C, class T>
requires std::derived_from<O, C> T* ref(const Component& who, const O& owner, Ref<T> C::*field) {
    const Ref<T>& r = owner.*field;
    if (!r) report_missing(who, field_of(owner, field).text());
    return r.get();
}

// The first active object of that name
SceneObject* find(const Component& who, const std::string& name);

// -- Components -----------------------------------------------------------------------------------------

// The registered name of a component type, for miss lines ("Rigidbody")
std::string type_label(const std::type_info& type);

// A component of type T on the object
template <class T> T* component(const Component& who, SceneObject* object) {
    if (!object) return nullptr;
    T* c = object->get_component<T>();
    if (!c) report_missing(who, type_label(typeid(T)) + " on '" + object->name() + "'");
    return c;
}

// Enables or disables the behaviour of type T on the object
template <class T> void set_enabled(const Component& who, SceneObject* object, bool on) {
    if (T* b = component<T>(who, object)) b->set_enabled(on);
}

// Finds the first component of a registered type on the object, or null (with a debug line). Types named here
// are classes other parts of the game provide ("rings_collect", "shiphealth").
Component* component_by_type(const Component& who, SceneObject* object, const std::string& type_name);
// Enables or disables the first component of a registered type on the object
void set_behaviour_enabled(const Component& who, SceneObject* object, const std::string& type_name, bool on);
// Sets a designer field of a component of a registered type by name, as a scene file would
void set_field(const Component& who, SceneObject* object, const std::string& type_name, const std::string& field,
               const nlohmann::json& value);
// Calls a method by name on the first component of a registered type on the object
void call(const Component& who, SceneObject* object, const std::string& type_name, const std::string& method);

// -- Active flag, scale, placement ------------------------------------------------------------------------

void set_active(const Component& who, SceneObject* object, bool on);
template <class W, class C>
requires std::derived_from<W, C>
void set_active(const W& who, ObjectRef C::*field, bool on) {
    set_active(who, object(who, field), on);
}
template <class W, class C>
requires std::derived_from<W, C>
void set_active(const W& who, std::vector<ObjectRef> C::*field, int index, bool on) {
    set_active(who, entry(who, field, index), on);
}
void set_active(const Component& who, ObjectRef GameManager::*field, bool on);

void set_scale(const Component& who, SceneObject* object, const Vec3& scale);
template <class W, class C>
requires std::derived_from<W, C>
void set_scale(const W& who, ObjectRef C::*field, const Vec3& scale) {
    set_scale(who, object(who, field), scale);
}
template <class W, class C>
requires std::derived_from<W, C>
void set_scale(const W& who, std::vector<ObjectRef> C::*field, int index, const Vec3& scale) {
    set_scale(who, entry(who, field, index), scale);
}

// Local position and a yaw in degrees (pitch and roll 0)
void place(const Component& who, SceneObject* object, const Vec3& local_position, float yaw_degrees);

// -- Rigid bodies -----------------------------------------------------------------------------------------

Rigidbody* body(const Component& who, SceneObject* object);
void set_kinematic(const Component& who, SceneObject* object, bool kinematic);
template <class W, class C>
requires std::derived_from<W, C>
void set_kinematic(const W& who, ObjectRef C::*field, bool kinematic) {
    set_kinematic(who, object(who, field), kinematic);
}
// Finds the object by name first ("freeze Model_Truck")
void set_kinematic_by_name(const Component& who, const std::string& name, bool kinematic);

} // namespace checked
} // namespace th
