#pragma once
// Checked operations on the platform kits: the follow camera, the camera configuration and the minimap (miss
// lines as in checked_report.h). A null object counts as already reported; a missing component is reported.
#include "engine/core/scene_object.h"

#include "game/state/checked_report.h"

namespace th::checked {

// The follow camera on `camera`: its target (null: none) and, when given (>= 0), distance and height
void set_follow_camera(const Component& who, SceneObject* camera, SceneObject* target, float distance = -1.0f,
                       float height = -1.0f);
// Enables the camera-configuration behaviour on the object
void set_camera_configuration(const Component& who, SceneObject* object, bool on);
// The minimap on `map` (or under it): the object it follows
void set_minimap_target(const Component& who, SceneObject* map, SceneObject* target);
// The minimap icon on the object: visible or not
void set_map_icon_visible(const Component& who, SceneObject* object, bool visible);
// Removes the minimap icon component from the object
void remove_map_icon(const Component& who, SceneObject* object);

} // namespace th::checked
