#pragma once
// The vehicle controller: drives the Rigidbody on its object from pedals, steering and an AI driver.
//
// Speeds are in the kit's unit, kilometres per hour (the game's top speeds run from 15 to 70).
// Holding "Gas" accelerates towards top_speed and settles there; "Brake" slows a forward motion and then
// reverses, up to top_speed backwards; with neither the vehicle coasts to a stop.
//
// Vessel mode floats on the water plane at the height it was placed (or water_level): a spring holds that
// height, another keeps it upright with a little wave pitch and a lean into turns. A push strong enough to
// tip it past capsize_angle leaves it capsized. Truck mode rides on four suspension rays over whatever
// ground is below and only drives and steers while a wheel touches.
//
// The controller works in fixed_update, before the physics step. Disabled, it applies nothing: a vessel then
// sinks under gravity, a truck rolls freely.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class Rigidbody;
class AudioSource;
class AiDriver;
struct Collision;

// What a driver asks of the vehicle for one step
struct DriveInput {
    float gas = 0.0f;          // 0..1
    float brake = 0.0f;        // 0..1; wins over gas
    float steer = 0.0f;        // -1 (left) .. 1 (right)
    float speed_limit = -1.0f; // kit units; below 0: top_speed only
};

class VehicleController : public Behaviour {
public:
    enum Mode { Vessel = 0, Truck = 1 };

    int mode = Vessel;               // Vessel (0) or Truck (1); default Vessel
    float top_speed = 30.0f;         // kit units (km/h), forward and in reverse; default 30
    float acceleration = 4.0f;       // m/s² at full gas; default 4
    float brake_deceleration = 8.0f; // m/s² braking a forward motion at full brake; default 8
    float coast_deceleration = 1.5f; // m/s² with no pedal, or above the top speed; default 1.5
    float turn_rate = 40.0f;         // degrees per second at full steer; default 40
    float full_turn_speed = 12.0f;   // kit units from which the full turn rate applies; default 12
    float grip = 6.0f;               // 1/s, how fast sideways sliding dies out; default 6
    bool use_pedals = true;          // read "Gas", "Brake", the steer controls and the arrow keys; default true

    // Vessel
    bool float_at_placed_height = true; // the water plane is where it stood when it woke; default true
    float water_level = 0.0f;           // m, used when float_at_placed_height is false; default 0
    float buoyancy = 20.0f;             // 1/s², the height spring; default 20
    float buoyancy_damping = 6.0f;      // 1/s; default 6
    float upright_stiffness = 12.0f;    // 1/s², the righting spring; default 12
    float upright_damping = 4.0f;       // 1/s; default 4
    float wave_pitch = 1.5f;            // degrees of gentle pitching; default 1.5
    float wave_period = 4.0f;           // seconds per pitching swing; default 4
    float turn_lean = 4.0f;             // degrees of roll at a full-speed full turn; default 4
    float capsize_angle = 70.0f;        // degrees of tilt past which it stays over; default 70

    // Truck
    float ride_height = 0.6f; // m from the body's origin down to the ground at rest; default 0.6
    float wheel_base = 3.0f;  // m between the axles; default 3
    float track_width = 1.8f; // m between the wheels of an axle; default 1.8

    // Sound levels (the game silences and restores them)
    float max_brake_sound_volume = 0.2f; // default 0.2
    float max_crash_sound_volume = 0.5f; // default 0.5
    float min_engine_pitch = 0.75f;      // at rest; default 0.75
    float max_engine_pitch = 2.0f;       // at top speed; default 2
    float min_engine_volume = 0.85f;     // at rest; default 0.85
    float max_engine_volume = 0.05f;     // at top speed; default 0.05

    // Horizontal speed in kit units, whatever the direction
    float current_speed() const;
    // Scales the horizontal motion to `speed` (0 stops the vehicle and its turning)
    void set_current_speed(float speed);
    // Signed speed along the heading, kit units
    float forward_speed() const;

    // Inputs of the last step (from the pedals, an AI driver, or set_inputs)
    const DriveInput& inputs() const { return inputs_; }
    // Drives from code; used when use_pedals is false and no AI driver is on the object
    void set_inputs(const DriveInput& in) { script_ = in; }

    bool capsized() const { return capsized_; }
    bool grounded() const { return grounded_wheels_ > 0; }
    float float_height() const { return float_height_; }

    // Sound: what an engine hum and brake and crash sounds should play at now
    float engine_pitch() const { return engine_pitch_; }
    float engine_volume() const { return engine_volume_; }
    float brake_volume() const { return brake_volume_; }
    // Set by each hard contact, fading over half a second
    float crash_volume() const { return crash_volume_; }

    Rigidbody* body() const;

    void awake() override;
    void on_enable() override;
    void fixed_update() override;
    void update() override;
    void on_collision_enter(const Collision& c) override;

    static void describe(TypeInfo<VehicleController>& t);

    static constexpr float kUnitsPerMetrePerSecond = 3.6f;

private:
    DriveInput gather_inputs();
    void drive(Rigidbody& rb, float dt, float traction);
    void float_on_water(Rigidbody& rb, float dt);
    int ride_on_wheels(Rigidbody& rb, float dt);
    void update_sound(float dt);

    DriveInput inputs_;
    DriveInput script_;
    float float_height_ = 0.0f;
    bool placed_ = false;
    bool capsized_ = false;
    int grounded_wheels_ = 0;
    float wave_time_ = 0.0f;
    float engine_pitch_ = 0.0f;
    float engine_volume_ = 0.0f;
    float brake_volume_ = 0.0f;
    float crash_volume_ = 0.0f;
    bool warned_no_body_ = false;
    Ref<Rigidbody> body_;
    Ref<AudioSource> hum_;
};

} // namespace th
