#pragma once
// A small world for physics tests: its own World and PhysicsWorld, objects built in code, steps run by hand.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace th::physics_test {

constexpr float kStep = 0.03f;

// Writes every contact notification it gets as "kind:event:other", with the step it came in
class Recorder : public Behaviour {
public:
    struct Entry {
        int step;
        std::string text;
    };
    std::vector<Entry> log;
    std::vector<Collision> collisions; // copies of what collision enters carried
    int* step_counter = nullptr;

    void on_trigger_enter(Collider& c) override { add("trigger:enter:" + c.object().name()); }
    void on_trigger_stay(Collider& c) override { add("trigger:stay:" + c.object().name()); }
    void on_trigger_exit(Collider& c) override { add("trigger:exit:" + c.object().name()); }
    void on_collision_enter(const Collision& c) override {
        add("collision:enter:" + c.object->name());
        collisions.push_back(c);
    }
    void on_collision_stay(const Collision& c) override { add("collision:stay:" + c.object->name()); }
    void on_collision_exit(const Collision& c) override { add("collision:exit:" + c.object->name()); }

    int count(const std::string& text) const {
        int n = 0;
        for (const auto& e : log) {
            n += e.text == text ? 1 : 0;
        }
        return n;
    }
    // Steps at which `text` arrived
    std::vector<int> steps_of(const std::string& text) const {
        std::vector<int> out;
        for (const auto& e : log) {
            if (e.text == text) {
                out.push_back(e.step);
            }
        }
        return out;
    }

private:
    void add(std::string text) { log.push_back({step_counter ? *step_counter : 0, std::move(text)}); }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        register_physics_types(registry());
        set_physics(&physics_);
        set_current_world(&world_);
    }
    ~PhysicsTest() override { set_physics(nullptr); }

    SceneObject* object(const std::string& name, Vec3 position, Transform* parent = nullptr) {
        SceneObject* o = world_.create_object(name, parent);
        if (parent) {
            o->transform().set_local_position(position);
        } else {
            o->transform().set_position(position);
        }
        return o;
    }
    BoxCollider* box(SceneObject* o, Vec3 size, bool trigger = false) {
        auto* c = o->add_component<BoxCollider>();
        c->set_size(size);
        c->set_trigger(trigger);
        return c;
    }
    SphereCollider* sphere(SceneObject* o, float radius, bool trigger = false) {
        auto* c = o->add_component<SphereCollider>();
        c->set_radius(radius);
        c->set_trigger(trigger);
        return c;
    }
    Rigidbody* body(SceneObject* o, bool gravity = true, bool kinematic = false) {
        auto* r = o->add_component<Rigidbody>();
        r->set_use_gravity(gravity);
        r->set_kinematic(kinematic);
        return r;
    }
    Recorder* recorder(SceneObject* o) {
        auto* r = o->add_component<Recorder>();
        r->step_counter = &steps_;
        return r;
    }
    // A large static floor whose top is at y = 0
    SceneObject* ground(const std::string& name = "Ground") {
        SceneObject* g = object(name, Vec3(0, -0.5f, 0));
        box(g, Vec3(200, 1, 200));
        return g;
    }

    // One fixed step as the engine runs it: fixed updates, physics step, notifications
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            ++steps_;
            world_.run_starts();
            world_.run_fixed_updates();
            physics_.step(kStep);
        }
    }
    // Steps until `done` holds (at most `limit` steps); returns whether it did
    template <class F> bool step_until(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            step();
        }
        return done();
    }

    PhysicsWorld physics_; // before the world: objects go first, while the physics world still exists
    World world_;
    int steps_ = 0;
};

} // namespace th::physics_test
