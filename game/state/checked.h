#pragma once
// Checked scene operations. Content decides which objects and list entries exist; a reference, list entry,
// named object or component that is missing writes one debug line naming the asking behaviour and the field,
// and only that sub-action is skipped, so the rest of a step still runs.
//
// Operations taking a reference or a list entry report the miss themselves. Operations taking a SceneObject*
// treat null as "already reported" and stay silent; they report a missing component.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace th {

class Rigidbody;

namespace checked {

// "GameController on 'GamePlay'"
std::string who_text(const Component& who);
// Writes the miss line: "<who>: <what> is missing; skipped"
void report_missing(const Component& who, std::string_view what);

SceneObject* object(const Component& who, const ObjectRef& ref, std::string_view field);
SceneObject* entry(const Component& who, const std::vector<ObjectRef>& list, int index, std::string_view field);
// The first active object of that name
SceneObject* find(const Component& who, const std::string& name);

template <class T> T* component(const Component& who, SceneObject* object, std::string_view what) {
    if (!object) return nullptr;
    T* c = object->get_component<T>();
    if (!c) report_missing(who, std::string(what) + " on '" + object->name() + "'");
    return c;
}

template <class T> T* ref(const Component& who, const Ref<T>& r, std::string_view field) {
    if (!r) report_missing(who, field);
    return r.get();
}

void set_active(const Component& who, SceneObject* object, bool on);
void set_active(const Component& who, const ObjectRef& ref, std::string_view field, bool on);
void set_active(const Component& who, const std::vector<ObjectRef>& list, int index, std::string_view field, bool on);

void set_scale(const Component& who, const ObjectRef& ref, std::string_view field, const Vec3& scale);
void set_scale(const Component& who, const std::vector<ObjectRef>& list, int index, std::string_view field,
               const Vec3& scale);

// Local position and a yaw in degrees (pitch and roll 0)
void place(const Component& who, SceneObject* object, const Vec3& local_position, float yaw_degrees);

void set_kinematic(const Component& who, SceneObject* object, bool kinematic);
void set_kinematic(const Component& who, const ObjectRef& ref, std::string_view field, bool kinematic);
// Finds the object by name first ("freeze Model_Truck")
void set_kinematic_by_name(const Component& who, const std::string& name, bool kinematic);
Rigidbody* body(const Component& who, SceneObject* object);

// The object's first renderer
void set_renderer(const Component& who, SceneObject* object, bool on);
// The object's button behaviour (a sprite button or a button)
void set_button(const Component& who, SceneObject* object, bool on);
// The HUD: the renderers of "TimerText", "TimerBg" and "PauseBtn", and (when `button_too`) the pause button
void set_hud(const Component& who, bool on, bool button_too = true);

// The slider on the object (set as code does: its change binding fires)
void set_slider(const Component& who, SceneObject* object, float value);

// Enables or disables the first component of a registered type on the object ("rings_collect")
void set_behaviour_enabled(const Component& who, SceneObject* object, const std::string& type_name, bool on);
// Finds the first component of a registered type on the object, or null (with a debug line)
Component* component_by_type(const Component& who, SceneObject* object, const std::string& type_name);
// Sets a designer field of a component of a registered type by name, as a scene file would
void set_field(const Component& who, SceneObject* object, const std::string& type_name, const std::string& field,
               const nlohmann::json& value);
// Calls a method by name on the first component of a registered type on the object
void call(const Component& who, SceneObject* object, const std::string& type_name, const std::string& method);

// -- Audio ----------------------------------------------------------------------------------------
void set_listener_volume(float volume);
void set_listener_paused(bool paused);
bool listener_paused();
float listener_volume();
// The audio source on the object: play from the start, or stop
void play_audio(const Component& who, SceneObject* object);
void stop_audio(const Component& who, SceneObject* object);

// -- Kits -----------------------------------------------------------------------------------------
// The follow camera on `camera`: its target (null: none) and, when given (>= 0), distance and height
void set_follow_camera(const Component& who, SceneObject* camera, SceneObject* target, float distance = -1.0f,
                       float height = -1.0f);
// The minimap on `map` (or under it): the object it follows
void set_minimap_target(const Component& who, SceneObject* map, SceneObject* target);
// The minimap icon on the object: visible or not
void set_map_icon_visible(const Component& who, SceneObject* object, bool visible);
// Removes the minimap icon component from the object
void remove_map_icon(const Component& who, SceneObject* object);
// Enables the camera-configuration behaviour on the object
void set_camera_configuration(const Component& who, SceneObject* object, bool on);

} // namespace checked
} // namespace th
