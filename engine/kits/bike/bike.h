#pragma once
// Motorbike kit: an arcade bike controller that moves its object over the ground under it (it climbs ramps,
// drops off edges and pitches with the slope), and the rider ragdoll that throws the rider off while the
// game's shared "falling" flag is set.
#include "engine/core/registry.h"

namespace th {

// The game's shared flag, read through this so the engine does not depend on the game
struct FallingFlag {
    virtual ~FallingFlag() = default;
    virtual bool falling() const = 0;
};

// The flag every RiderRagdoll reads; null (the default) means never falling
void set_falling_source(FallingFlag* source);
FallingFlag* falling_source();

class BikeController : public Behaviour {
public:
    // Throttle 0..1 (larger values count as 1)
    float forward_acceleration = 0.0f;
    // Brake and reverse, -1..0 (the magnitude is used, so 0..1 works too)
    float back_acceleration = 0.0f;
    // -1 full left .. +1 full right
    float steer_amount = 0.0f;
    // Boost: top speed and power times shift_boost while set
    bool shift = false;
    // Speed gained per second at full throttle, units/s^2 (default 30)
    float engine_power = 30.0f;
    // Units per second at full throttle (default 40)
    float top_forward_speed = 40.0f;
    // Units per second in reverse at full back input (default 6)
    float top_reverse_speed = 6.0f;
    // Speed lost per second at full back input while rolling forward, units/s^2 (default 40)
    float brake_power = 40.0f;
    // Speed lost per second with no input, units/s^2 (default 5)
    float coast_drag = 5.0f;
    // Degrees per second of yaw at full steer once moving at turn_full_speed (defaults 90, 5)
    float turn_rate = 90.0f;
    float turn_full_speed = 5.0f;
    // Multiplier on top speed and power while shifting (default 1.25)
    float shift_boost = 1.25f;
    // Keep the wheels on the colliders below: the origin rides `ride_height` above the ground under it, and
    // the bike pitches with the ground between its wheels (default true)
    bool follow_ground = true;
    // Height of the origin above the ground, units (default 0: the origin is where the wheels touch)
    float ride_height = 0.0f;
    // Distance between the front and back ground probes, units (default 1.4)
    float wheelbase = 1.4f;
    // How far above the wheels a step or ramp may start and still be climbed, units (default 1)
    float step_height = 1.0f;
    // Downward pull while the ground is far below (off a ramp or an edge), units/s^2 (default 9.81)
    float gravity = 9.81f;

    // On the ground since the last step (false while in the air, or without anything underneath)
    bool grounded() const { return grounded_; }

    float current_speed() const { return speed_; }
    void set_current_speed(float s) { speed_ = s; }
    // World velocity along the bike's heading
    Vec3 velocity() const;

    void update() override;
    void advance(float dt);

    static void describe(TypeInfo<BikeController>& t);

private:
    void follow(float dt);
    float speed_ = 0.0f; // units per second, negative in reverse
    float fall_speed_ = 0.0f;
    bool grounded_ = false;
};

// Sits on the bike. While the falling flag is set, the rider leaves the bike keeping its world pose,
// flies off with the bike's velocity plus a kick, tumbles under gravity and lies on the ground; when the
// flag clears it is put back in its seat.
class RiderRagdoll : public Behaviour {
public:
    Ref<Transform> rider;
    // Units per second per second, downward (default 9.81)
    float gravity = 9.81f;
    // Extra launch velocity in the bike's space, units per second (default up 3, forward 1)
    Vec3 kick{0, 3, 1};
    // Degrees per second of tumble while airborne (default 240)
    float tumble_rate = 240.0f;
    // Ground height below the bike's origin where the rider comes to rest, units (default 0)
    float ground_offset = 0.0f;

    bool detached() const { return detached_; }
    bool landed() const { return landed_; }
    // Throws the rider off now, or seats it again (what the falling flag drives)
    void detach();
    void reattach();

    void update() override;
    void advance(float dt);
    void on_destroy() override;

    static void describe(TypeInfo<RiderRagdoll>& t);

private:
    bool detached_ = false;
    bool landed_ = false;
    bool flag_seen_ = false;
    Ref<Transform> seat_; // the rider's parent before detaching
    Vec3 seat_position_{0, 0, 0};
    Quat seat_rotation_{1, 0, 0, 0};
    Vec3 seat_scale_{1, 1, 1};
    Vec3 velocity_{0, 0, 0};
    Vec3 tumble_axis_{1, 0, 0};
    float ground_y_ = 0.0f;
};

} // namespace th
