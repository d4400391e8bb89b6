/*
 * Adjusts the camera and minimap components found on objects the caller has already looked up.
 * Except for the minimap, which may sit on a child, each lookup goes through component<T>, so a
 * miss is reported there and the change is skipped.
 */
#include "game/state/checked_kits.h"

#include "engine/kits/minimap/minimap.h"
#include "engine/kits/vehicle/vehicle_camera.h"

#include "game/state/checked_objects.h"

namespace th::checked {

void set_follow_camera(const Component& who, SceneObject* camera, SceneObject* target, float distance, float height) {
    auto* follow = component<FollowCamera>(who, camera);
    if (!follow) return;
    // A null target still overwrites the reference, so the camera lets go of whatever it followed
    // before.
    follow->target = target ? Ref<Transform>(&target->transform()) : Ref<Transform>();
    // Negative means keep the current value: the default -1 changes nothing, while 0 is applied.
    if (distance >= 0.0f) follow->distance = distance;
    if (height >= 0.0f) follow->height = height;
}

void set_camera_configuration(const Component& who, SceneObject* object, bool on) {
    if (auto* c = component<CameraConfiguration>(who, object)) c->set_enabled(on);
}

void set_minimap_target(const Component& who, SceneObject* map, SceneObject* target) {
    if (!map) return;
    Minimap* m = map->get_component<Minimap>();
    if (!m) m = map->get_component_in_children<Minimap>(true);
    if (!m) {
        report_missing(who, type_label(typeid(Minimap)) + " on '" + map->name() + "'");
        return;
    }
    m->set_target(target ? &target->transform() : nullptr);
}

void set_map_icon_visible(const Component& who, SceneObject* object, bool visible) {
    if (auto* icon = component<MapIcon>(who, object)) icon->set_visible(visible);
}

void remove_map_icon(const Component& who, SceneObject* object) {
    // A non-null icon proves object is non-null too, since component returns null for a null
    // object.
    if (auto* icon = component<MapIcon>(who, object)) object->remove_component(icon);
}

} // namespace th::checked
