#pragma once
// Cameras that follow a vehicle.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

// Stays `distance` behind and `height` above its target, turning with it, smoothed over time; looks at the
// target. Runs in late_update, after everything has moved. Without a target it stays where it is.
class FollowCamera : public Behaviour {
public:
    Ref<Transform> target;          // may be none
    float distance = 10.0f;         // m behind; default 10
    float height = 3.0f;            // m above; default 3
    float damping = 3.0f;           // 1/s, how fast it catches up in height; default 3
    float rotation_damping = 3.0f;  // 1/s, how fast it swings round behind; default 3
    float look_height = 0.0f;       // m above the target's origin that it looks at; default 0
    bool snap_on_new_target = true; // jumps into place when the target changes; default true

    // Puts the camera in its place behind the target at once
    void snap();
    void late_update() override;

    static void describe(TypeInfo<FollowCamera>& t);

private:
    void place(float yaw, float y);
    float yaw_ = 0.0f;
    float y_ = 0.0f;
    const Transform* followed_ = nullptr;
};

// An alternative view: enabling it gives its follow camera other settings (and, if set, another target);
// disabling it gives back what the camera had
class CameraConfiguration : public Behaviour {
public:
    Ref<FollowCamera> camera;       // none: the follow camera on the main camera
    Ref<Transform> target;          // none: keep the camera's target
    float distance = 6.0f;          // m; default 6
    float height = 2.0f;            // m; default 2
    float damping = -1.0f;          // below 0 keeps the camera's; default -1
    float rotation_damping = -1.0f; // below 0 keeps the camera's; default -1

    bool applied() const { return applied_; }
    void on_enable() override;
    void on_disable() override;

    static void describe(TypeInfo<CameraConfiguration>& t);

private:
    bool applied_ = false;
    Ref<FollowCamera> used_;
    Ref<Transform> saved_target_;
    float saved_distance_ = 0.0f;
    float saved_height_ = 0.0f;
    float saved_damping_ = 0.0f;
    float saved_rotation_damping_ = 0.0f;
};

} // namespace th
