/*
 * Keeps a camera behind a target and lets other components override its settings for a while.
 * FollowCamera holds a smoothed yaw and height; late_update() eases both towards the target's, and
 * place() turns them into a position and a view direction. CameraConfiguration saves a follow
 * camera's settings when enabled, writes its own over them, and puts the saved ones back when
 * disabled.
 */
#include "engine/kits/vehicle/vehicle_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"

namespace th {

namespace {
// Heading in degrees, 0 along +Z, 90 along +X
float yaw_of(const Vec3& forward, float fallback) {
    // A forward vector that is almost vertical has no usable heading, so the caller's fallback is
    // returned.
    if (forward.x * forward.x + forward.z * forward.z < 1e-8f) {
        return fallback;
    }
    return glm::degrees(std::atan2(forward.x, forward.z));
}

float approach_angle(float from, float to, float t) {
    float delta = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return from + delta * t;
}
} // namespace

void FollowCamera::place(float yaw, float y) {
    // The target isn't checked here; callers must have made sure that it exists.
    const Transform* t = target.get();
    float r = glm::radians(yaw);
    // Points along the heading, and is subtracted below: at yaw 0 and distance 10 the camera
    // stands 10 units towards -Z from the target. Distance is horizontal, as y is set separately.
    Vec3 back(std::sin(r), 0.0f, std::cos(r));
    Vec3 focus = t->position();
    Vec3 pos = focus - back * distance;
    pos.y = y;
    transform().set_position(pos);
    transform().look_at(focus + Vec3(0.0f, look_height, 0.0f));
}

void FollowCamera::snap() {
    const Transform* t = target.get();
    if (!t) {
        return;
    }
    // Marks the target as known, so late_update() eases from here instead of snapping again.
    followed_ = t;
    yaw_ = yaw_of(t->forward(), yaw_);
    y_ = t->position().y + height;
    place(yaw_, y_);
}

void FollowCamera::late_update() {
    const Transform* t = target.get();
    if (!t) {
        // Forgetting the target makes it count as new if it comes back, even if it is the same
        // one.
        followed_ = nullptr;
        return;
    }
    if (t != followed_) {
        if (snap_on_new_target) {
            snap();
            return;
        }
        followed_ = t;
        // Without a snap, easing starts from the camera's present heading and height; the distance
        // still applies at once.
        yaw_ = yaw_of(transform().forward(), 0.0f);
        y_ = transform().position().y;
    }
    float dt = clock().delta_time();
    // Closes a share of the gap each frame: damping 3 at dt 0.02 gives 6%. The cap at 1 prevents
    // overshooting on long frames.
    yaw_ = approach_angle(yaw_, yaw_of(t->forward(), yaw_), std::min(1.0f, std::max(rotation_damping, 0.0f) * dt));
    float wanted_y = t->position().y + height;
    y_ += (wanted_y - y_) * std::min(1.0f, std::max(damping, 0.0f) * dt);
    place(yaw_, y_);
}

void FollowCamera::describe(TypeInfo<FollowCamera>& t) {
    t.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("damping", &FollowCamera::damping)
        .field("rotation_damping", &FollowCamera::rotation_damping)
        .field("look_height", &FollowCamera::look_height)
        .field("snap_on_new_target", &FollowCamera::snap_on_new_target)
        .method("snap", &FollowCamera::snap);
}

void CameraConfiguration::on_enable() {
    FollowCamera* cam = camera.get();
    if (!cam) {
        if (Camera* main = world().main_camera()) {
            cam = main->object().get_component<FollowCamera>();
        }
    }
    if (!cam) {
        log::debug("vehicle", "'" + object().path() + "' CameraConfiguration: no follow camera to configure");
        return;
    }
    // Remembers which camera was changed, so on_disable() restores that one even if the main
    // camera is different by then.
    used_ = Ref<FollowCamera>(cam);
    saved_target_ = cam->target;
    saved_distance_ = cam->distance;
    saved_height_ = cam->height;
    saved_damping_ = cam->damping;
    saved_rotation_damping_ = cam->rotation_damping;
    // An unset target, like a negative damping below, leaves the camera's own value in place.
    if (target) {
        cam->target = target;
    }
    cam->distance = distance;
    cam->height = height;
    if (damping >= 0.0f) {
        cam->damping = damping;
    }
    if (rotation_damping >= 0.0f) {
        cam->rotation_damping = rotation_damping;
    }
    applied_ = true;
}

void CameraConfiguration::on_disable() {
    FollowCamera* cam = used_.get();
    // Restores only what on_enable() really applied, and only if the camera still exists. Changes
    // made to these settings in the meantime are overwritten.
    if (applied_ && cam) {
        cam->target = saved_target_;
        cam->distance = saved_distance_;
        cam->height = saved_height_;
        cam->damping = saved_damping_;
        cam->rotation_damping = saved_rotation_damping_;
    }
    applied_ = false;
    used_.reset();
}

void CameraConfiguration::describe(TypeInfo<CameraConfiguration>& t) {
    t.field("camera", &CameraConfiguration::camera)
        .field("target", &CameraConfiguration::target)
        .field("distance", &CameraConfiguration::distance)
        .field("height", &CameraConfiguration::height)
        .field("damping", &CameraConfiguration::damping)
        .field("rotation_damping", &CameraConfiguration::rotation_damping);
}

} // namespace th
