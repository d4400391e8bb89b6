// What the object model and the scheduler cost per frame and per load. Goals on one current x86 core:
//   BM_Frame                    one frame of 5,000 objects with 1,000 behaviours     <= 0.02 ms
//   BM_LoadScene                a 5,000-object scene file read, parsed and built     <= 5 ms
//   BM_TimedCallsAndRoutines    1,000 timed calls + 1,000 routines, to completion    <= 1 ms
//   BM_UnloadScene              the same 5,000 objects removed by a scene change     (no goal; watched)
// Run: bench_engine_core (build with -DCMAKE_BUILD_TYPE=Release)
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdlib.h>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/core_types.h"
#include "engine/core/registry.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/time/routine.h"
#include "engine/time/scheduler.h"

namespace th {
namespace {

namespace fs = std::filesystem;

// A behaviour whose per-frame hook does nothing: the cost measured is the engine's, not the game's
class EmptyUpdate : public Behaviour {
public:
    void update() override {}
};

// The shape of a typical designer component: a few numbers and a reference
class Mover : public Behaviour {
public:
    float speed = 1.0f;
    int count = 0;
    Vec3 axis{0, 1, 0};
    Ref<SceneObject> target;
    int calls = 0;

    void tick() { ++calls; }
    Routine pulse(float seconds) {
        co_await wait_seconds(seconds);
        ++calls;
        co_await wait_seconds(seconds);
        ++calls;
    }
    static void describe(TypeInfo<Mover>& t) {
        t.field("speed", &Mover::speed).field("count", &Mover::count).field("axis", &Mover::axis);
        t.field("target", &Mover::target).method("tick", &Mover::tick);
    }
};

void register_bench_types() {
    register_core_types(registry());
    if (!registry().find("Mover")) {
        registry().add<Mover>("Mover");
        registry().add<EmptyUpdate>("EmptyUpdate");
    }
}

// Everything one frame touches, installed as the current services
struct Harness {
    World world;
    Clock clock;
    Scheduler scheduler{clock};
    Harness() {
        register_bench_types();
        set_current_world(&world);
        set_clock(&clock);
        set_scheduler(&scheduler);
        world.add_listener(&scheduler);
    }
    ~Harness() {
        world.remove_listener(&scheduler);
        scheduler.clear();
        set_scheduler(nullptr);
        set_clock(nullptr);
        set_current_world(nullptr);
    }
    // One frame in engine order, with exactly one physics step
    void frame() {
        clock.begin_frame(clock.fixed_delta_time());
        while (clock.fixed_step_due()) {
            clock.begin_fixed_step();
            world.run_fixed_updates();
            clock.end_fixed_step();
        }
        world.run_starts();
        world.run_updates();
        scheduler.advance();
        world.run_late_updates();
        world.end_frame(clock.time());
    }
};

void BM_Frame(benchmark::State& state) {
    Harness h;
    // 250 roots of 20 objects (a root and 19 children); every fifth object has a behaviour
    int made = 0;
    for (int g = 0; g < 250; ++g) {
        SceneObject* root = h.world.create_object(std::string("Group").append(std::to_string(g)));
        for (int i = 0; i < 20; ++i) {
            SceneObject* o =
                i == 0 ? root
                       : h.world.create_object(std::string("Item").append(std::to_string(i)), &root->transform());
            if (made++ % 5 == 0) o->add_component<EmptyUpdate>();
        }
    }
    h.frame();
    for (auto _ : state) {
        h.frame();
    }
    state.counters["objects"] = static_cast<double>(h.world.object_count());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// Writes a scene of `groups` x 20 objects; every fifth carries a Mover that refers to its group
std::string write_scene(const fs::path& path, int groups) {
    std::ofstream out(path);
    out << "{\n  \"scene\": \"Bench\",\n  \"objects\": [\n";
    int made = 0;
    for (int g = 0; g < groups; ++g) {
        auto object = [&](const std::string& name, int i) {
            out << "{ \"name\": \"" << name << "\", \"position\": [" << i << ", 0.5, " << g << "], \"rotation\": [0, "
                << (i * 15) % 360 << ", 0]";
            if (made++ % 5 == 0) {
                out << ", \"components\": [ { \"type\": \"Mover\", \"speed\": 1.5, \"count\": " << i
                    << ", \"axis\": [0, 1, 0], \"target\": \"Group" << g << "\" } ]";
            }
        };
        out << (g ? ",\n" : "") << "    ";
        object(std::string("Group").append(std::to_string(g)), 0);
        out << ", \"children\": [\n";
        for (int i = 1; i < 20; ++i) {
            out << "      ";
            object(std::string("Item").append(std::to_string(i)), i);
            out << " }" << (i < 19 ? ",\n" : "\n");
        }
        out << "    ] }";
    }
    out << "\n  ]\n}\n";
    return path.string();
}

void BM_LoadScene(benchmark::State& state) {
    register_bench_types();
    std::string dir_pattern = (fs::temp_directory_path() / "th-core-bench-XXXXXX").string();
    if (mkdtemp(dir_pattern.data()) == nullptr) {
        state.SkipWithError("no temp folder");
        return;
    }
    fs::path dir = dir_pattern;
    std::string file = write_scene(dir / "bench.json", 250);
    size_t objects = 0;
    for (auto _ : state) {
        auto world = std::make_unique<World>();
        set_current_world(world.get());
        auto start = std::chrono::steady_clock::now();
        SceneLoadResult r = load_scene_file(*world, file, dir.string());
        auto stop = std::chrono::steady_clock::now();
        if (!r.ok || !r.faults.empty()) {
            state.SkipWithError(r.faults.empty() ? "load failed" : r.faults[0].c_str());
            break;
        }
        objects = world->object_count();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        set_current_world(nullptr);
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_UnloadScene(benchmark::State& state) {
    register_bench_types();
    std::string dir_pattern = (fs::temp_directory_path() / "th-core-bench-XXXXXX").string();
    if (mkdtemp(dir_pattern.data()) == nullptr) {
        state.SkipWithError("no temp folder");
        return;
    }
    fs::path dir = dir_pattern;
    std::string file = write_scene(dir / "bench.json", 250);
    std::string empty = (dir / "empty.json").string();
    std::ofstream(empty) << "{\"scene\": \"Empty\", \"objects\": []}\n";
    for (auto _ : state) {
        World world;
        install_json_scene_loader(world, dir.string());
        world.load_scene_file_now(file);
        auto start = std::chrono::steady_clock::now();
        world.load_scene_file_now(empty);
        auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_UnloadScene)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_TimedCallsAndRoutines(benchmark::State& state) {
    Harness h;
    // 100 behaviours, each with ten timed calls and ten routines of two waits
    std::vector<Mover*> movers;
    for (int i = 0; i < 100; ++i) {
        movers.push_back(h.world.create_object(std::string("M").append(std::to_string(i)))->add_component<Mover>());
    }
    h.frame();
    int64_t calls = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            Mover& m = *movers[static_cast<size_t>(i % 100)];
            float delay = 0.02f * static_cast<float>(i % 50);
            h.scheduler.invoke(m, "tick", delay);
            h.scheduler.start_routine(m, m.pulse(delay * 0.5f));
        }
        while (h.scheduler.pending_calls() > 0 || h.scheduler.routine_count() > 0) {
            h.frame();
        }
    }
    for (Mover* m : movers)
        calls += m->calls;
    state.counters["calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TimedCallsAndRoutines)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace th
