/*
 * Turns driver input into forces on a Rigidbody each fixed step, for a vessel on a water plane or
 * a truck on four suspension rays. fixed_update settles the water height, gathers one DriveInput,
 * then runs the mode's support step before drive, because that step sets the capsized_ flag or the
 * traction drive depends on. Sound levels come last, from the inputs and speed; update hands
 * engine pitch and volume to the AudioSource, and collisions raise the crash level. The forces
 * work in m/s and radians, while the public speeds are 3.6 times larger.
 */
#include "engine/kits/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/kits/vehicle/ai_driver.h"
#include "engine/kits/vehicle/vehicle_controls.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/time/clock.h"

namespace th {

namespace {
// A pressed pedal always pulls at least this much, however far its input has ramped
constexpr float kMinPressedInput = 0.25f;
// 1/s: how quickly the turn rate follows the steering
constexpr float kYawResponse = 8.0f;
// Suspension damping ratio (1 is critical)
constexpr float kWheelDamping = 0.5f;
// Forward speed (m/s) below which "Brake" reverses instead of braking
constexpr float kReverseBelow = 0.3f;
constexpr float kPi = 3.14159265358979f;

// Unit heading in the horizontal plane. A nearly vertical vector gives zero instead of a division
// by almost nothing, so callers must handle a zero result.
Vec3 flat(const Vec3& v) {
    Vec3 f(v.x, 0.0f, v.z);
    float len = glm::length(f);
    return len > 1e-4f ? f / len : Vec3(0.0f);
}

PedalControl* pedal(const World& world, const char* name) {
    SceneObject* o = world.find(name);
    return o ? o->get_component<PedalControl>() : nullptr;
}

// A pedal pressed a moment ago with input 0.1 counts as 0.25. A released one counts as 0 at once,
// even while its input is still falling.
float pedal_amount(const PedalControl* p) {
    return p && p->pressed ? std::max(std::clamp(p->input, 0.0f, 1.0f), kMinPressedInput) : 0.0f;
}
} // namespace

Rigidbody* VehicleController::body() const {
    return body_.get();
}

void VehicleController::awake() {
    body_ = Ref<Rigidbody>(object().get_component<Rigidbody>());
    hum_ = Ref<AudioSource>(object().get_component<AudioSource>());
}

void VehicleController::on_enable() {
    // The water plane is taken again once it runs
    placed_ = false;
}

float VehicleController::current_speed() const {
    Rigidbody* rb = body();
    if (!rb) {
        return 0.0f;
    }
    Vec3 v = rb->velocity();
    return std::sqrt(v.x * v.x + v.z * v.z) * kUnitsPerMetrePerSecond;
}

// A vessel's heading is flattened, so bobbing on the water adds no speed; a truck's keeps its
// slope, so climbing counts.
float VehicleController::forward_speed() const {
    Rigidbody* rb = body();
    if (!rb) {
        return 0.0f;
    }
    Vec3 fwd = mode == Truck ? transform().forward() : flat(transform().forward());
    return glm::dot(rb->velocity(), fwd) * kUnitsPerMetrePerSecond;
}

// Negative speeds count as 0. Vertical velocity is kept in both branches, so a falling or bobbing
// vehicle goes on doing so.
void VehicleController::set_current_speed(float speed) {
    Rigidbody* rb = body();
    if (!rb || rb->is_kinematic() || !std::isfinite(speed)) {
        return;
    }
    Vec3 v = rb->velocity();
    float target = std::max(speed, 0.0f) / kUnitsPerMetrePerSecond;
    if (target <= 0.0f) {
        rb->set_velocity(Vec3(0.0f, v.y, 0.0f));
        Vec3 w = rb->angular_velocity();
        rb->set_angular_velocity(Vec3(w.x, 0.0f, w.z));
        return;
    }
    // Keeps the present direction of travel, so a reversing or sliding vehicle is not thrown
    // forwards; the heading serves only when there is no horizontal motion.
    Vec3 dir = flat(v);
    if (dir == Vec3(0.0f)) {
        dir = flat(transform().forward());
    }
    rb->set_velocity(dir * target + Vec3(0.0f, v.y, 0.0f));
}

DriveInput VehicleController::gather_inputs() {
    // An AiDriver on the object shuts out the pedals and script_ even while inactive; the vehicle
    // then gets neutral inputs and coasts.
    if (auto* ai = object().get_component<AiDriver>()) {
        DriveInput in;
        if (ai->is_active_and_enabled()) {
            ai->steer_vehicle(*this, in);
        }
        return in;
    }
    // script_ is not cleared after use, so the last set_inputs holds until the next one.
    if (!use_pedals) {
        return script_;
    }
    DriveInput in;
    in.gas = pedal_amount(pedal(world(), "Gas"));
    in.brake = pedal_amount(pedal(world(), "Brake"));
    float steer = SteerControl::total();
    const Input& keys = input();
    if (keys.get_key("left") || keys.get_key("a")) {
        steer -= 1.0f;
    }
    if (keys.get_key("right") || keys.get_key("d")) {
        steer += 1.0f;
    }
    // Keys add to the on-screen steering, so left and right cancel, and 0.5 on screen plus the
    // right key is held to 1.
    in.steer = std::clamp(steer, -1.0f, 1.0f);
    return in;
}

void VehicleController::fixed_update() {
    Rigidbody* rb = body();
    if (!rb) {
        if (!warned_no_body_) {
            log::warning("vehicle",
                         "'" + object().path() + "' has a VehicleController but no Rigidbody; it won't move");
            warned_no_body_ = true;
        }
        return;
    }
    if (!rb->in_simulation()) {
        return;
    }
    float dt = clock().fixed_delta_time();
    Vec3 position = transform().position();
    bool follow_placement = mode == Vessel && float_at_placed_height;
    if (rb->is_kinematic()) {
        // Frozen (a pause, a cut scene): it floats wherever the game puts it
        if (follow_placement) {
            float_height_ = position.y;
            placed_ = true;
        }
        // Clears the inputs so that inputs() and grounded() don't report the last moving step
        // while frozen.
        inputs_ = DriveInput{};
        grounded_wheels_ = 0;
        return;
    }
    if (follow_placement) {
        // Placed by code since the last step (the physics hasn't moved the body there yet)
        if (!placed_ || glm::length(position - rb->position()) > 1e-3f) {
            float_height_ = position.y;
            placed_ = true;
        }
    } else if (mode == Vessel) {
        float_height_ = water_level;
    }
    inputs_ = gather_inputs();
    float traction = 1.0f;
    if (mode == Vessel) {
        float_on_water(*rb, dt);
    } else {
        grounded_wheels_ = ride_on_wheels(*rb, dt);
        // Each wheel on the ground gives a quarter of the drive, grip and steering: three wheels
        // make 0.75, none skips drive.
        traction = static_cast<float>(grounded_wheels_) / 4.0f;
    }
    if (traction > 0.0f && !capsized_) {
        drive(*rb, dt, traction);
    }
    update_sound(dt);
}

// Works out one acceleration along the heading, one against sideways sliding and one change of
// turn rate, all scaled by traction.
void VehicleController::drive(Rigidbody& rb, float dt, float traction) {
    Vec3 up = mode == Truck ? transform().up() : kUp;
    Vec3 fwd = mode == Truck ? transform().forward() : flat(transform().forward());
    if (glm::length(fwd) < 0.5f) {
        return; // standing on its nose or tail: nothing to push along
    }
    Vec3 right = glm::normalize(glm::cross(up, fwd));
    Vec3 v = rb.velocity();
    float vf = glm::dot(v, fwd);
    float vl = glm::dot(v, right);

    float top = std::max(top_speed, 0.0f) / kUnitsPerMetrePerSecond;
    // A limit can only lower the top speed. 0 is a real limit that holds the vehicle still; only
    // negative values mean none.
    if (inputs_.speed_limit >= 0.0f) {
        top = std::min(top, inputs_.speed_limit / kUnitsPerMetrePerSecond);
    }
    float coast = std::max(coast_deceleration, 0.0f);
    // Without a pedal the target is standstill, approached at the coasting rate from either
    // direction. A pedal replaces only the rate on its own side, so gas above the top speed still
    // slows at the coasting rate.
    float target = 0.0f;
    float speed_up = coast;
    float slow_down = coast;
    if (inputs_.brake > 0.0f) {
        if (vf > kReverseBelow) {
            slow_down = std::max(brake_deceleration, 0.0f) * inputs_.brake;
        } else {
            target = -top;
            slow_down = std::max(acceleration, 0.0f) * inputs_.brake;
        }
    } else if (inputs_.gas > 0.0f) {
        target = top;
        speed_up = std::max(acceleration, 0.0f) * inputs_.gas;
    }
    // Reaches the target speed exactly when it is within one step's acceleration
    float a = std::clamp((target - vf) / dt, -slow_down, speed_up);
    // The body's drag takes drag * v each step; give it back along the heading so the target holds
    float drag = rb.drag();
    // This is the loss when drag divides the speed by 1 + drag * dt. At 10 m/s, drag 0.5 and a
    // 0.02 s step it adds 5 / 1.01, about 4.95 m/s².
    a += vf * drag / (1.0f + drag * dt);
    rb.add_force(fwd * (a * traction), ForceMode::Acceleration);

    // The cap lets one step remove at most the whole sideways speed; more would throw the vehicle
    // to the other side. With a 0.02 s step the cap is 50, and a grip of 6 removes 12% per step.
    float g = std::min(std::max(grip, 0.0f), 1.0f / dt);
    rb.add_force(right * (-vl * g * traction), ForceMode::Acceleration);

    float full = std::max(full_turn_speed, 0.1f) / kUnitsPerMetrePerSecond;
    // No turning on the spot: with the defaults, 6 km/h gives half the turn rate, 20 degrees per
    // second. The sign flips in reverse, as with a steered car.
    float speed_factor = std::clamp(std::abs(vf) / full, 0.0f, 1.0f);
    float heading = vf >= 0.0f ? 1.0f : -1.0f;
    float yaw_target = inputs_.steer * turn_rate * (kPi / 180.0f) * speed_factor * heading;
    float yaw_now = glm::dot(rb.angular_velocity(), up);
    float k = std::min(1.0f, kYawResponse * dt);
    // VelocityChange applies the difference directly, since k already contains dt: at 0.02 s, 16%
    // of the gap closes each step.
    rb.add_torque(up * ((yaw_target - yaw_now) * k * traction), ForceMode::VelocityChange);
}

void VehicleController::float_on_water(Rigidbody& rb, float dt) {
    Vec3 p = transform().position();
    Vec3 v = rb.velocity();
    // Cancelling gravity makes the spring rest exactly at float_height_. Without it, gravity of
    // 9.81 and buoyancy of 20 would leave the vessel about 0.49 m low.
    float hold = rb.use_gravity() ? -physics().gravity().y : 0.0f;
    float ay = buoyancy * (float_height_ - p.y) - buoyancy_damping * v.y + hold;
    rb.add_force(Vec3(0.0f, ay, 0.0f), ForceMode::Acceleration);

    Vec3 up = transform().up();
    // The clamp guards acos against an up.y rounded slightly past 1, which would give NaN. The
    // flag is worked out afresh each step, so a vessel turned back within capsize_angle rights
    // itself again.
    float tilt = std::acos(std::clamp(up.y, -1.0f, 1.0f)) * (180.0f / kPi);
    capsized_ = tilt > capsize_angle;
    // The water slows any rolling and pitching; only an upright vessel is pulled level again
    Vec3 w = rb.angular_velocity();
    // Turning about the vertical is left out, because drive controls it.
    Vec3 alpha = -Vec3(w.x, 0.0f, w.z) * upright_damping;
    if (!capsized_) {
        wave_time_ += dt;
        Vec3 fwd = flat(transform().forward());
        if (fwd == Vec3(0.0f)) {
            fwd = kForward;
        }
        Vec3 right = glm::cross(kUp, fwd);
        float period = std::max(wave_period, 0.1f);
        float pitch = wave_pitch * std::sin(2.0f * kPi * wave_time_ / period);
        float top = std::max(top_speed, 1.0f) / kUnitsPerMetrePerSecond;
        float lean = turn_lean * inputs_.steer * std::clamp(std::abs(glm::dot(v, fwd)) / top, 0.0f, 1.0f);
        // The negative angle tips the up vector towards the side being steered to, giving the lean
        // into the turn.
        Quat tilt_to = glm::angleAxis(glm::radians(pitch), right) * glm::angleAxis(glm::radians(-lean), fwd);
        Vec3 wanted_up = tilt_to * kUp;
        Vec3 axis = glm::cross(up, wanted_up);
        float s = glm::length(axis);
        // The cross product gives the axis to turn about, and its length with the dot product
        // gives the angle. When already aligned there is no axis, and dividing by s would fail.
        // Being 10 degrees off (0.175 rad) at stiffness 12 gives about 2.1 rad/s².
        if (s > 1e-6f) {
            alpha += axis / s * (std::atan2(s, glm::dot(up, wanted_up)) * upright_stiffness);
        }
    }
    rb.add_torque(alpha, ForceMode::Acceleration);
}

// Each ray acts as a damped spring from the height of the body's origin, and the number touching
// the ground is returned.
int VehicleController::ride_on_wheels(Rigidbody& rb, float) {
    float rest = std::max(ride_height, 0.05f);
    float reach = 2.0f * rest;
    float g = glm::length(physics().gravity());
    float m = rb.mass();
    // Chosen so that four springs compressed by rest carry the weight. For 1000 kg, g of 10 and
    // rest 0.6, k is about 4167 N/m, and each wheel bears 2500 N at ride height.
    float k = m * g / (4.0f * rest);
    // Critical damping for a quarter of the mass on one spring is 2 * sqrt(k * m / 4); this takes
    // half of it.
    float c = 2.0f * kWheelDamping * std::sqrt(k * m / 4.0f);
    Vec3 up = transform().up();
    Vec3 p = rb.position();
    Quat q = rb.rotation();
    int hits = 0;
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i picks the left or right side, bit 1 the rear or front axle.
        Vec3 local((i & 1) ? track_width * 0.5f : -track_width * 0.5f, 0.0f,
                   (i & 2) ? wheel_base * 0.5f : -wheel_base * 0.5f);
        Vec3 mount = p + q * local;
        RaycastHit hit;
        if (!physics().raycast(mount, -up, reach, hit, false, &rb)) {
            continue;
        }
        float compression = reach - hit.distance;
        float rising = glm::dot(rb.velocity_at_point(mount), up);
        // Never below zero: a spring may push the truck up but not pull it to the ground when the
        // body rises fast.
        float force = std::max(k * compression - c * rising, 0.0f);
        // Pushing at the mount rather than the centre lets a more compressed corner level the
        // truck.
        rb.add_force_at_position(up * force, mount);
        ++hits;
    }
    return hits;
}

void VehicleController::update_sound(float dt) {
    float top = std::max(top_speed, 1.0f);
    float f = std::clamp(current_speed() / top, 0.0f, 1.0f);
    // With the defaults, half the top speed gives pitch 1.375 and volume 0.45; the volume drops
    // with speed because its maximum is the smaller number.
    engine_pitch_ = min_engine_pitch + (max_engine_pitch - min_engine_pitch) * f;
    engine_volume_ = min_engine_volume + (max_engine_volume - min_engine_volume) * f;
    // Silent below 5 km/h forwards, so holding the brake to reverse makes no brake sound.
    brake_volume_ = inputs_.brake > 0.0f && forward_speed() > 5.0f ? max_brake_sound_volume * inputs_.brake : 0.0f;
    crash_volume_ = std::max(0.0f, crash_volume_ - dt * 2.0f * std::max(max_crash_sound_volume, 0.0f));
}

void VehicleController::update() {
    if (AudioSource* hum = hum_.get()) {
        hum->pitch = engine_pitch_;
        hum->volume = std::clamp(engine_volume_, 0.0f, 1.0f);
    }
}

void VehicleController::on_collision_enter(const Collision& c) {
    float impact = 0.0f;
    for (const ContactPoint& p : c.contacts) {
        // Only the speed along the contact normal counts, so scraping along a wall is quieter than
        // hitting it head-on.
        impact = std::max(impact, std::abs(glm::dot(c.relative_velocity, p.normal)));
    }
    // m/s: a bump below this is no crash; at ten times it, full volume
    constexpr float kCrashSpeed = 2.0f;
    if (impact > kCrashSpeed) {
        // 10 m/s gives half of max_crash_sound_volume. A weaker hit never cuts short a louder one
        // still fading.
        crash_volume_ =
            std::max(crash_volume_, max_crash_sound_volume * std::min(impact / (10.0f * kCrashSpeed), 1.0f));
    }
}

void VehicleController::describe(TypeInfo<VehicleController>& t) {
    t.field("mode", &VehicleController::mode)
        .field("top_speed", &VehicleController::top_speed)
        .field("acceleration", &VehicleController::acceleration)
        .field("brake_deceleration", &VehicleController::brake_deceleration)
        .field("coast_deceleration", &VehicleController::coast_deceleration)
        .field("turn_rate", &VehicleController::turn_rate)
        .field("full_turn_speed", &VehicleController::full_turn_speed)
        .field("grip", &VehicleController::grip)
        .field("use_pedals", &VehicleController::use_pedals)
        .field("float_at_placed_height", &VehicleController::float_at_placed_height)
        .field("water_level", &VehicleController::water_level)
        .field("buoyancy", &VehicleController::buoyancy)
        .field("buoyancy_damping", &VehicleController::buoyancy_damping)
        .field("upright_stiffness", &VehicleController::upright_stiffness)
        .field("upright_damping", &VehicleController::upright_damping)
        .field("wave_pitch", &VehicleController::wave_pitch)
        .field("wave_period", &VehicleController::wave_period)
        .field("turn_lean", &VehicleController::turn_lean)
        .field("capsize_angle", &VehicleController::capsize_angle)
        .field("ride_height", &VehicleController::ride_height)
        .field("wheel_base", &VehicleController::wheel_base)
        .field("track_width", &VehicleController::track_width)
        .field("max_brake_sound_volume", &VehicleController::max_brake_sound_volume)
        .field("max_crash_sound_volume", &VehicleController::max_crash_sound_volume)
        .field("min_engine_pitch", &VehicleController::min_engine_pitch)
        .field("max_engine_pitch", &VehicleController::max_engine_pitch)
        .field("min_engine_volume", &VehicleController::min_engine_volume)
        .field("max_engine_volume", &VehicleController::max_engine_volume);
}

} // namespace th
