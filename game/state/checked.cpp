/*
 * Lets game code act on scene objects that may be missing: the lookup writes a debug line and the
 * action is skipped, so the game carries on. Lookups by reference, by list index or by name return
 * a plain pointer, null on failure, and the actions take that pointer and test what they got. Most
 * calls pass `who`, the component asking, which serves to name it in the log and to reach its
 * world.
 */
#include "game/state/checked.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/renderer.h"
#include "engine/core/world.h"
#include "engine/kits/minimap/minimap.h"
#include "engine/kits/vehicle/vehicle_camera.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite_button.h"

namespace th::checked {

// Gives, for example, "ReportEvents on 'Menu'" for a ReportEvents component on an object named
// Menu.
std::string who_text(const Component& who) {
    std::string type = who.type_name();
    return type + " on '" + who.object().name() + "'";
}

void report_missing(const Component& who, std::string_view what) {
    log::debug(who_text(who) + ": " + std::string(what) + " is missing; skipped");
}

SceneObject* object(const Component& who, const ObjectRef& ref, std::string_view field) {
    if (!ref) {
        report_missing(who, field);
        return nullptr;
    }
    return ref.get();
}

SceneObject* entry(const Component& who, const std::vector<ObjectRef>& list, int index, std::string_view field) {
    // The order matters: the element is read after both range tests have passed. For a list of
    // three, index 3 is reported as "field[3]", in the same way as an empty entry.
    if (index < 0 || index >= static_cast<int>(list.size()) || !list[static_cast<size_t>(index)]) {
        report_missing(who, std::string(field) + "[" + std::to_string(index) + "]");
        return nullptr;
    }
    return list[static_cast<size_t>(index)].get();
}

SceneObject* find(const Component& who, const std::string& name) {
    SceneObject* o = who.world().find(name);
    if (!o) report_missing(who, "active object '" + name + "'");
    return o;
}

// Silent on null, because the lookup that produced the pointer has already reported it; a missing
// object gives one log line, not two.
void set_active(const Component&, SceneObject* object, bool on) {
    if (object) object->set_active(on);
}

void set_active(const Component& who, const ObjectRef& ref, std::string_view field, bool on) {
    set_active(who, object(who, ref, field), on);
}

void set_active(const Component& who, const std::vector<ObjectRef>& list, int index, std::string_view field, bool on) {
    set_active(who, entry(who, list, index, field), on);
}

void set_scale(const Component& who, const ObjectRef& ref, std::string_view field, const Vec3& scale) {
    if (SceneObject* o = object(who, ref, field)) o->transform().set_local_scale(scale);
}

void set_scale(const Component& who, const std::vector<ObjectRef>& list, int index, std::string_view field,
               const Vec3& scale) {
    if (SceneObject* o = entry(who, list, index, field)) o->transform().set_local_scale(scale);
}

// The position is relative to the parent. The rotation is replaced as a whole, so any earlier
// pitch or roll becomes 0 and just the yaw remains.
void place(const Component&, SceneObject* object, const Vec3& local_position, float yaw_degrees) {
    if (!object) return;
    object->transform().set_local_position(local_position);
    object->transform().set_local_euler_angles(Vec3(0.0f, yaw_degrees, 0.0f));
}

Rigidbody* body(const Component& who, SceneObject* object) {
    return component<Rigidbody>(who, object, "Rigidbody");
}

void set_kinematic(const Component& who, SceneObject* object, bool kinematic) {
    if (Rigidbody* b = body(who, object)) b->set_kinematic(kinematic);
}

void set_kinematic(const Component& who, const ObjectRef& ref, std::string_view field, bool kinematic) {
    set_kinematic(who, object(who, ref, field), kinematic);
}

void set_kinematic_by_name(const Component& who, const std::string& name, bool kinematic) {
    set_kinematic(who, find(who, name), kinematic);
}

void set_renderer(const Component& who, SceneObject* object, bool on) {
    if (Renderer* r = component<Renderer>(who, object, "renderer")) r->set_enabled(on);
}

void set_button(const Component& who, SceneObject* object, bool on) {
    if (!object) return;
    // SpriteButton is tried first. On an object with both kinds, the plain Button is left
    // unchanged.
    if (auto* b = object->get_component<SpriteButton>()) {
        b->set_enabled(on);
    } else if (auto* b2 = object->get_component<Button>()) {
        b2->set_enabled(on);
    } else {
        report_missing(who, "button on '" + object->name() + "'");
    }
}

// Finds the parts of the display by their fixed object names, so renaming one of them in a scene
// disconnects it from this function.
void set_hud(const Component& who, bool on, bool button_too) {
    set_renderer(who, find(who, "TimerText"), on);
    set_renderer(who, find(who, "TimerBg"), on);
    SceneObject* pause = find(who, "PauseBtn");
    set_renderer(who, pause, on);
    // Without button_too the pause button is shown or hidden, but whether it is enabled as a
    // button stays as it was.
    if (button_too) set_button(who, pause, on);
}

void set_slider(const Component& who, SceneObject* object, float value) {
    if (Slider* s = component<Slider>(who, object, "Slider")) s->set_value(value);
}

// For types known by name alone. The name must match exactly, the first match in the component
// list wins, and components already marked destroyed are passed over.
Component* component_by_type(const Component& who, SceneObject* object, const std::string& type_name) {
    if (!object) return nullptr;
    for (const auto& c : object->components()) {
        if (!c->destroyed() && c->type_name() == type_name) return c.get();
    }
    report_missing(who, type_name + " on '" + object->name() + "'");
    return nullptr;
}

void set_behaviour_enabled(const Component& who, SceneObject* object, const std::string& type_name, bool on) {
    Component* c = component_by_type(who, object, type_name);
    if (!c) return;
    // A component that is not a Behaviour is left as it is, without a log line.
    if (auto* b = dynamic_cast<Behaviour*>(c)) b->set_enabled(on);
}

// Writes one registered field from a JSON value, using the field's own reader. An unknown field
// name is reported as missing, and a value the reader refuses is logged with the reader's reason.
void set_field(const Component& who, SceneObject* object, const std::string& type_name, const std::string& field,
               const nlohmann::json& value) {
    Component* c = component_by_type(who, object, type_name);
    if (!c) return;
    const TypeDesc* desc = c->type();
    const FieldDesc* f = desc ? desc->field(field) : nullptr;
    if (!f) {
        report_missing(who, type_name + "." + field);
        return;
    }
    LoadContext ctx;
    ctx.file = "(game)";
    // Capturing `who` by reference is enough, because the context is a local that ends with this
    // call.
    ctx.fault = [&who](const std::string& m) { log::debug(who_text(who) + ": " + m); };
    // Anything the reader wants to resolve later is dropped here, so this function suits plain
    // values, not references that need a deferred lookup.
    ctx.defer_ref = [](const std::string&, std::function<bool(SceneObject*, std::string&)>) {};
    std::string why;
    if (!f->read(*c, value, ctx, why))
        log::debug(who_text(who) + ": can't set " + type_name + "." + field + ": " + why);
}

void call(const Component& who, SceneObject* object, const std::string& type_name, const std::string& method) {
    Component* c = component_by_type(who, object, type_name);
    if (!c) return;
    // call_method returning false is logged as a missing method, in the form "Type.method() is
    // missing".
    if (!call_method(*c, method)) report_missing(who, type_name + "." + method + "()");
}

// -- Audio ------------------------------------------------------------------------------------------

void set_listener_volume(float volume) {
    // Volume and pause are static in AudioListener, so these four functions need no object and
    // have nothing missing to report.
    AudioListener::set_volume(volume);
}
void set_listener_paused(bool paused) {
    AudioListener::set_pause(paused);
}
bool listener_paused() {
    return AudioListener::pause();
}
float listener_volume() {
    return AudioListener::volume();
}

void play_audio(const Component& who, SceneObject* object) {
    if (auto* s = component<AudioSource>(who, object, "AudioSource")) s->play();
}

void stop_audio(const Component& who, SceneObject* object) {
    if (auto* s = component<AudioSource>(who, object, "AudioSource")) s->stop();
}

// -- Kits -------------------------------------------------------------------------------------------

void set_minimap_target(const Component& who, SceneObject* map, SceneObject* target) {
    if (!map) return;
    Minimap* m = map->get_component<Minimap>();
    // The map component may sit on a child of the object passed in; the object itself is tried
    // first.
    if (!m) m = map->get_component_in_children<Minimap>(true);
    if (!m) {
        report_missing(who, "Minimap on '" + map->name() + "'");
        return;
    }
    // A null target is allowed and clears the one set before.
    m->set_target(target ? &target->transform() : nullptr);
}

// Points the camera at a new target, or at none when `target` is null. A negative distance or
// height means "keep the present value": with distance 6 and height -1, just the distance changes,
// while 0 is applied as a real value.
void set_follow_camera(const Component& who, SceneObject* camera, SceneObject* target, float distance, float height) {
    auto* follow = component<FollowCamera>(who, camera, "FollowCamera");
    if (!follow) return;
    follow->target = target ? Ref<Transform>(&target->transform()) : Ref<Transform>();
    if (distance >= 0.0f) follow->distance = distance;
    if (height >= 0.0f) follow->height = height;
}

void set_camera_configuration(const Component& who, SceneObject* object, bool on) {
    if (auto* c = component<CameraConfiguration>(who, object, "CameraConfiguration")) c->set_enabled(on);
}

void set_map_icon_visible(const Component& who, SceneObject* object, bool visible) {
    if (auto* icon = component<MapIcon>(who, object, "MapIcon")) icon->set_visible(visible);
}

// Takes the component off the object, whereas set_map_icon_visible keeps it and can show it again.
void remove_map_icon(const Component& who, SceneObject* object) {
    if (auto* icon = component<MapIcon>(who, object, "MapIcon")) object->remove_component(icon);
}

} // namespace th::checked
