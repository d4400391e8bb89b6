/*
 * Drives a bike by kinematic motion and throws its rider off when an outside flag says so. Each
 * update passes frame time to an advance step, which turns the input fields into a signed speed,
 * then yaw, then flat movement, and last fits height and pitch to the ground by raycasts. The
 * rider part polls the shared falling source, detaches the rider with the bike's current velocity,
 * and integrates a simple ballistic tumble until landing. Reattaching restores the seat pose saved
 * at detach, so detach has to come first.
 */
#include "engine/kits/bike/bike.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/clock.h"

namespace th {
namespace {
// Held but not owned: it is dereferenced on each rider step, so the source must stay alive until
// it is replaced or set to null. Null reads as not falling.
FallingFlag* g_falling = nullptr;

// Unit heading in the ground plane. A bike pointing straight up or down has no flat part to
// normalise, so +Z stands in and avoids a division by zero.
Vec3 flat_forward(const Transform& t) {
    Vec3 f = t.forward();
    f.y = 0.0f;
    float len = glm::length(f);
    return len > 1e-6f ? f / len : Vec3(0, 0, 1);
}
} // namespace

void set_falling_source(FallingFlag* source) {
    g_falling = source;
}
FallingFlag* falling_source() {
    return g_falling;
}

// -- BikeController ---------------------------------------------------------------------------------------

Vec3 BikeController::velocity() const {
    return flat_forward(transform()) * speed_;
}

void BikeController::update() {
    advance(clock().delta_time());
}

void BikeController::advance(float dt) {
    if (dt <= 0.0f) return;
    float boost = shift ? std::max(0.0f, shift_boost) : 1.0f;
    float throttle = std::clamp(forward_acceleration, 0.0f, 1.0f);
    float back = std::min(1.0f, std::fabs(back_acceleration));
    float top = std::max(0.0f, top_forward_speed) * boost;
    float power = std::max(0.0f, engine_power) * boost;
    if (back > 0.0f) {
        // Braking stops at exactly zero, so reversing can only start on the following step.
        if (speed_ > 0.0f) {
            speed_ = std::max(0.0f, speed_ - std::max(0.0f, brake_power) * back * dt);
        } else {
            float target = -std::max(0.0f, top_reverse_speed) * back;
            // Reverse speed builds up gradually but is cut to the target at once when the input
            // eases. With top_reverse_speed 4, going from back 1 to 0.5 moves the target from -4
            // to -2, and a speed of -4 jumps to -2.
            speed_ = speed_ > target ? std::max(target, speed_ - power * back * dt) : target;
        }
    } else if (throttle > 0.0f) {
        // Throttle scales the speed aimed for, not the acceleration. With a top of 20, throttle
        // 0.5 settles at 10, and a faster bike sheds speed by coast_drag until it gets there.
        float target = top * throttle;
        if (speed_ < target) {
            speed_ = std::min(target, speed_ + power * dt);
        } else {
            speed_ = std::max(target, speed_ - std::max(0.0f, coast_drag) * dt);
        }
    } else {
        // Capped at the current speed so that drag cannot push the bike past zero into the
        // opposite direction.
        float drop = std::min(std::fabs(speed_), std::max(0.0f, coast_drag) * dt);
        speed_ -= speed_ > 0.0f ? drop : -drop;
    }

    float steer = std::clamp(steer_amount, -1.0f, 1.0f);
    if (steer != 0.0f && speed_ != 0.0f) {
        // No turning on the spot; full turn rate from turn_full_speed up; reversing turns the other way
        float grip = turn_full_speed > 0.0f ? std::min(1.0f, std::fabs(speed_) / turn_full_speed) : 1.0f;
        // With turn_rate 90, turn_full_speed 5, speed 2.5 and full steer, grip is 0.5 and a 0.02 s
        // step yaws by 0.9.
        float yaw = steer * turn_rate * grip * dt * (speed_ > 0.0f ? 1.0f : -1.0f);
        transform().rotate(Vec3(0, yaw, 0), false);
    }
    // Uses the heading after the turn, flattened so that pitch on a slope does not change height;
    // follow() then probes at the new position.
    if (speed_ != 0.0f) transform().set_position(transform().position() + flat_forward(transform()) * speed_ * dt);
    if (follow_ground) follow(dt);
}

// Probes the ground under the wheels: the origin settles `ride_height` above it, or falls toward it when it is
// further below than one frame's drop; the bike pitches to the line between the two contact points
void BikeController::follow(float dt) {
    Transform& t = transform();
    const Rigidbody* own = object().get_component<Rigidbody>();
    Vec3 forward = flat_forward(t);
    Vec3 origin = t.position();
    float wheels = origin.y - ride_height;
    float reach = step_height + 200.0f;
    auto ground_at = [&](const Vec3& p, float& height) {
        RaycastHit hit;
        // The ray starts step_height above the wheels, so a ledge up to that high is still found,
        // and it ends 200 units below them.
        if (!physics().raycast(Vec3(p.x, wheels + step_height, p.z), Vec3(0, -1, 0), reach, hit, false, own)) {
            return false;
        }
        height = hit.point.y;
        return true;
    };
    float half = std::max(0.0f, wheelbase) * 0.5f;
    float front = 0.0f;
    float back = 0.0f;
    bool has_front = ground_at(origin + forward * half, front);
    bool has_back = ground_at(origin - forward * half, back);
    // With nothing under either wheel the height is held and the fall speed cleared, so the bike
    // does not drop endlessly.
    if (!has_front && !has_back) {
        grounded_ = false;
        fall_speed_ = 0.0f;
        return;
    }
    // A single hit serves for both ends, which makes the pitch level.
    if (!has_front) front = back;
    if (!has_back) back = front;
    float ground = std::max(front, back);
    // The same distance the falling branch would move this frame, so a fall never passes the
    // ground. From rest with gravity 10 and dt 0.1 it is 0.1: a gap of 0.05 snaps down, one of 0.5
    // falls.
    float drop = (fall_speed_ + std::max(0.0f, gravity) * dt) * dt;
    Vec3 e = t.euler_angles();
    if (wheels - ground > drop + 1e-3f) {
        // In the air: fall, keep the pitch
        fall_speed_ += std::max(0.0f, gravity) * dt;
        t.set_position(Vec3(origin.x, origin.y - fall_speed_ * dt, origin.z));
        grounded_ = false;
        return;
    }
    fall_speed_ = 0.0f;
    grounded_ = true;
    t.set_position(Vec3(origin.x, ground + ride_height, origin.z));
    // Negative pitch raises the nose. With wheelbase 2 and the front contact 2 higher than the
    // back, the result is -45 degrees.
    float pitch = half > 0.0f ? -glm::degrees(std::atan2(front - back, 2.0f * half)) : 0.0f;
    t.set_euler_angles(Vec3(pitch, e.y, e.z));
}

void BikeController::describe(TypeInfo<BikeController>& t) {
    t.field("forward_acceleration", &BikeController::forward_acceleration);
    t.field("back_acceleration", &BikeController::back_acceleration);
    t.field("steer_amount", &BikeController::steer_amount);
    t.field("shift", &BikeController::shift);
    t.field("engine_power", &BikeController::engine_power);
    t.field("top_forward_speed", &BikeController::top_forward_speed);
    t.field("top_reverse_speed", &BikeController::top_reverse_speed);
    t.field("brake_power", &BikeController::brake_power);
    t.field("coast_drag", &BikeController::coast_drag);
    t.field("turn_rate", &BikeController::turn_rate);
    t.field("turn_full_speed", &BikeController::turn_full_speed);
    t.field("shift_boost", &BikeController::shift_boost);
    t.field("follow_ground", &BikeController::follow_ground);
    t.field("ride_height", &BikeController::ride_height);
    t.field("wheelbase", &BikeController::wheelbase);
    t.field("step_height", &BikeController::step_height);
    t.field("gravity", &BikeController::gravity);
    t.property("current_speed", &BikeController::current_speed, &BikeController::set_current_speed);
}

// -- RiderRagdoll -----------------------------------------------------------------------------------------

void RiderRagdoll::detach() {
    // A second call must not overwrite the saved seat with the rider's unparented pose.
    if (detached_ || !rider) return;
    Transform& r = *rider;
    // Seat data has to be read before set_parent(nullptr) below, which changes the parent and the
    // local pose.
    seat_ = Ref<Transform>(r.parent());
    seat_position_ = r.local_position();
    seat_rotation_ = r.local_rotation();
    seat_scale_ = r.local_scale();
    Vec3 bike_velocity(0, 0, 0);
    if (auto* bike = object().get_component<BikeController>()) bike_velocity = bike->velocity();
    // The kick is given in the bike's own axes and turned into world space here.
    velocity_ = bike_velocity + transform().rotation() * kick;
    // Over the handlebars: pitch about the bike's right axis
    tumble_axis_ = transform().right();
    // Landing height is a flat plane fixed at the moment of the throw; the terrain is not probed
    // during the flight.
    ground_y_ = transform().position().y + ground_offset;
    r.set_parent(nullptr, true);
    detached_ = true;
    landed_ = false;
}

void RiderRagdoll::reattach() {
    if (!detached_) return;
    // Cleared before the checks, so the state resets even if the rider or seat no longer exists.
    detached_ = false;
    landed_ = false;
    if (!rider || !seat_) return;
    rider->set_parent(seat_.get(), false);
    // The saved values are relative to the seat, so they are written after parenting.
    rider->set_local_position(seat_position_);
    rider->set_local_rotation(seat_rotation_);
    rider->set_local_scale(seat_scale_);
}

void RiderRagdoll::update() {
    advance(clock().delta_time());
}

void RiderRagdoll::advance(float dt) {
    FallingFlag* flag = falling_source();
    bool fall = flag && flag->falling();
    // On changes only, so detach() and reattach() called by hand hold until the flag moves
    if (fall != flag_seen_) {
        flag_seen_ = fall;
        if (fall) {
            detach();
        } else {
            reattach();
        }
    }
    if (!detached_ || landed_ || !rider || dt <= 0.0f) return;
    Transform& r = *rider;
    // Velocity changes before position: from rest with gravity 10 and dt 0.1, the first step
    // already falls 0.1.
    velocity_.y -= gravity * dt;
    Vec3 p = r.position() + velocity_ * dt;
    r.set_rotation(glm::angleAxis(glm::radians(tumble_rate * dt), tumble_axis_) * r.rotation());
    if (p.y <= ground_y_) {
        p.y = ground_y_;
        landed_ = true;
        velocity_ = Vec3(0, 0, 0);
    }
    r.set_position(p);
}

void RiderRagdoll::on_destroy() {
    // A thrown rider is a scene root now; it goes with its bike
    if (detached_ && rider) world().destroy(&rider->object());
}

void RiderRagdoll::describe(TypeInfo<RiderRagdoll>& t) {
    t.field("rider", &RiderRagdoll::rider);
    t.field("gravity", &RiderRagdoll::gravity);
    t.field("kick", &RiderRagdoll::kick);
    t.field("tumble_rate", &RiderRagdoll::tumble_rate);
    t.field("ground_offset", &RiderRagdoll::ground_offset);
    t.method("detach", &RiderRagdoll::detach);
    t.method("reattach", &RiderRagdoll::reattach);
}

} // namespace th
