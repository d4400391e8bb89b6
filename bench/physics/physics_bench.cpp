// One fixed physics step of a level-sized world: 300 static boxes (the ground among them), 120 static trigger
// volumes and 40 dynamic bodies, with every contact notification delivered to a behaviour on each object.
// The argument is how many of the 40 bodies are being driven around (the rest rest on the ground and sleep):
// 0 is a level standing still, 5 a typical level (the player's vehicle, enemies, traffic), 40 everything moving.
// Run: bench_engine_physics --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"

namespace {

using namespace th;

constexpr float kStep = 0.03f;

// What game behaviours cost at the least: a call per notification
class Listener : public Behaviour {
public:
    long calls = 0;
    void on_trigger_enter(Collider&) override { ++calls; }
    void on_trigger_stay(Collider&) override { ++calls; }
    void on_trigger_exit(Collider&) override { ++calls; }
    void on_collision_enter(const Collision&) override { ++calls; }
    void on_collision_stay(const Collision&) override { ++calls; }
    void on_collision_exit(const Collision&) override { ++calls; }
};

class Level {
public:
    explicit Level(int driven) {
        set_physics(&physics_);
        SceneObject* ground = world_.create_object("Ground");
        ground->transform().set_position(Vec3(0, -0.5f, 0));
        ground->add_component<BoxCollider>()->set_size(Vec3(240, 1, 240));
        ground->add_component<Listener>();
        // 299 buildings, barriers and crates on a grid
        for (int i = 0; i < 299; ++i) {
            SceneObject* o = world_.create_object("Box");
            float x = static_cast<float>(i % 20) * 11.0f - 104.5f;
            float z = static_cast<float>(i / 20) * 14.0f - 98.0f;
            float h = 1.0f + static_cast<float>(i % 7);
            o->transform().set_position(Vec3(x, h * 0.5f, z));
            o->transform().set_euler_angles(Vec3(0, static_cast<float>(i * 37 % 90), 0));
            o->add_component<BoxCollider>()->set_size(Vec3(3, h, 2));
            o->add_component<Listener>();
        }
        // 120 goal, pickup and hazard volumes between them
        for (int i = 0; i < 120; ++i) {
            SceneObject* o = world_.create_object("Volume");
            float x = static_cast<float>(i % 12) * 17.0f - 93.5f + 5.5f;
            float z = static_cast<float>(i / 12) * 19.0f - 85.5f + 7.0f;
            o->transform().set_position(Vec3(x, 1.5f, z));
            o->add_component<BoxCollider>()->set_size(Vec3(6, 3, 6));
            o->get_component<BoxCollider>()->set_trigger(true);
            o->add_component<Listener>();
        }
        // 40 bodies: crates and barrels standing about, some inside volumes; the first `driven` ones drive
        for (int i = 0; i < 40; ++i) {
            SceneObject* o = world_.create_object("Body");
            float x = static_cast<float>(i % 8) * 17.0f * 1.5f - 83.0f;
            float z = static_cast<float>(i / 8) * 19.0f * 2.0f - 78.5f;
            o->transform().set_position(Vec3(x, 0.6f, z));
            if (i % 2 == 0) {
                o->add_component<BoxCollider>()->set_size(Vec3(1.2f, 1.2f, 1.2f));
            } else {
                o->add_component<SphereCollider>()->set_radius(0.6f);
            }
            auto* rb = o->add_component<Rigidbody>();
            rb->set_mass(50.0f);
            o->add_component<Listener>();
            bodies_.push_back(rb);
            centres_.push_back(Vec3(x, 0, z));
        }
        driven_ = driven;
        // Settle: everything lands, the resting bodies fall asleep
        for (int s = 0; s < 200; ++s) {
            step();
        }
    }
    ~Level() { set_physics(nullptr); }

    void step() {
        // Driven bodies circle their start point at 8 m/s, through volumes and into boxes
        float t = static_cast<float>(steps_) * kStep;
        for (int i = 0; i < driven_; ++i) {
            Rigidbody* rb = bodies_[static_cast<size_t>(i)];
            float a = t * 0.6f + static_cast<float>(i);
            Vec3 v = rb->velocity();
            rb->set_velocity(Vec3(-std::sin(a) * 8.0f, v.y, std::cos(a) * 8.0f));
        }
        physics_.step(kStep);
        ++steps_;
    }
    PhysicsWorld::Stats stats() const { return physics_.stats(); }

private:
    PhysicsWorld physics_;
    World world_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Vec3> centres_;
    int driven_ = 0;
    long steps_ = 0;
};

void BM_FixedStep(benchmark::State& state) {
    log::set_stderr_enabled(false);
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        level.step();
    }
    PhysicsWorld::Stats s = level.stats();
    state.counters["awake"] = s.awake_bodies;
    state.counters["touching"] = s.touching_pairs;
    state.counters["colliders"] = s.colliders;
}
BENCHMARK(BM_FixedStep)->ArgName("driven")->Arg(0)->Arg(5)->Arg(40)->Unit(benchmark::kMicrosecond);

} // namespace
