/*
 * Gives driving tests a fixture that installs its own physics world, clock and scene as the ones
 * the engine uses, and takes the first two out again at the end. The builders put together
 * vehicles, ground and markers, and two pedal objects stand ready for the tests to press. Time
 * moves only through frame(), which run() and run_until() repeat, so a change made by a test shows
 * its effect on motion after one of these has been called.
 */
#pragma once
// A small driving world: its own World, Clock and PhysicsWorld, frames run as the engine runs them.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/physics/physics.h"
#include "engine/time/clock.h"

namespace th::vehicle_test {

// Nine frames last 0.15 s, the same as five fixed steps of 0.03 s, so some frames run no physics
// step.
constexpr float kFrame = 1.0f / 60.0f;

class VehicleTest : public ::testing::Test {
protected:
    VehicleTest() {
        register_physics_types(registry());
        register_vehicle_kit_types(registry());
        set_physics(&physics_);
        set_clock(&clock_);
        set_current_world(&world_);
        clock_.set_fixed_delta_time(0.03f);
        gas_ = world_.create_object("Gas")->add_component<PedalControl>();
        brake_ = world_.create_object("Brake")->add_component<PedalControl>();
    }
    ~VehicleTest() override {
        // Runs before the members are destroyed, so no global is left pointing at them.
        set_physics(nullptr);
        set_clock(nullptr);
    }

    // A 1000 kg vessel with a 2 x 1 x 5 hull, floating where it is placed
    VehicleController* vessel(const std::string& name, Vec3 position, float top_speed) {
        SceneObject* o = world_.create_object(name);
        o->transform().set_position(position);
        o->add_component<BoxCollider>()->set_size(Vec3(2, 1, 5));
        o->add_component<Rigidbody>()->set_mass(1000.0f);
        auto* v = o->add_component<VehicleController>();
        v->mode = VehicleController::Vessel;
        v->top_speed = top_speed;
        return v;
    }
    // A 1500 kg truck riding 0.6 m above the ground on its suspension
    VehicleController* truck(const std::string& name, Vec3 position, float top_speed) {
        SceneObject* o = world_.create_object(name);
        o->transform().set_position(position);
        auto* box = o->add_component<BoxCollider>();
        box->set_size(Vec3(2, 0.8f, 4.5f));
        // The box spans y from -0.1 to 0.7 around the object. At a ride height of 0.6 its
        // underside is 0.5 m above the ground, which leaves room for the suspension.
        box->set_center(Vec3(0, 0.3f, 0));
        o->add_component<Rigidbody>()->set_mass(1500.0f);
        auto* v = o->add_component<VehicleController>();
        v->mode = VehicleController::Truck;
        v->top_speed = top_speed;
        return v;
    }
    // Flat ground with its top at y = 0
    void ground() {
        SceneObject* g = world_.create_object("Ground");
        g->transform().set_position(Vec3(0, -0.5f, 0));
        g->add_component<BoxCollider>()->set_size(Vec3(2000, 1, 2000));
    }
    SceneObject* marker(const std::string& name, Vec3 position) {
        SceneObject* o = world_.create_object(name);
        o->transform().set_position(position);
        return o;
    }

    // One frame in the engine's order
    void frame(float dt = kFrame) {
        clock_.begin_frame(dt);
        while (clock_.fixed_step_due()) {
            clock_.begin_fixed_step();
            world_.run_fixed_updates();
            physics_.step(clock_.fixed_delta_time());
            clock_.end_fixed_step();
        }
        world_.run_starts();
        world_.run_updates();
        world_.run_late_updates();
        world_.end_frame(clock_.time());
    }
    void run(float seconds) {
        // Rounded, because a float quotient just below a whole number would lose a frame if it
        // were cut off.
        int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            frame();
        }
    }
    template <class F> bool run_until(F done, float seconds) {
        int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            // Tested before each frame and once more after the last, so a condition that already
            // holds costs no time and one met on the final frame still counts.
            if (done()) {
                return true;
            }
            frame();
        }
        return done();
    }

    PhysicsWorld physics_; // first: the world's objects go before it
    Clock clock_;
    World world_;
    PedalControl* gas_ = nullptr;
    PedalControl* brake_ = nullptr;
};

inline float tilt_degrees(const Transform& t) {
    // Rounding can push up.y slightly past 1, where acos returns NaN. Upright gives 0 degrees, on
    // its side 90.
    return glm::degrees(std::acos(std::clamp(t.up().y, -1.0f, 1.0f)));
}

} // namespace th::vehicle_test
