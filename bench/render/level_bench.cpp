// The shipped game drawn in a 1280x720 window: every level's opening view and the bonus course, each frame
// the whole game frame (simulation, drawing, present, and waiting for the GPU), with the median frame time,
// its frame rate, and the ratio to an empty window measured in the same run. The goal figures come from:
//   LP_NUM_THREADS=2 DISPLAY=:84 build/dev/bench/render/bench_engine_render --benchmark_filter='Empty|Level|MiniGame'
// Static batching can be switched off to compare: TIDEHAUL_STATIC_BATCHING=0.
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/platform/sdl/desktop_platform.h"
#include "engine/runtime/engine.h"

#include "game/services/analytics_unity.h"
#include "game/state/game_manager.h"

#include "bench/render/render_bench_support.h"
#include "tests/game/content_engine.h"

namespace th {
namespace {

bool batching_wanted() {
    const char* v = std::getenv("TIDEHAUL_STATIC_BATCHING");
    return !v || std::string(v) != "0";
}

// `level` 1-12 loads the gameplay scene on that level; 0 the bonus course
void run_game(benchmark::State& state, int level) {
    double empty = bench::empty_window_ms();
    test::register_game_types_once();
    log::set_stderr_enabled(false);
    GameManager::reset_instance_for_tests();
    AnalyticsUnity::set_sink(std::make_unique<MemoryAnalyticsSink>());
    {
        DesktopPlatform platform;
        if (!bench::open_window(platform, state)) return;
        platform.renderer().set_static_batching(batching_wanted());
        std::unique_ptr<Engine> engine = test::content_engine();
        platform.device().package_identifier = engine->device().package_identifier;
        set_device(&platform.device());
        World& world = engine->world();
        bool loaded = world.load_scene_now(0);
        if (level > 0) {
            GameManager::Instance().i_CurrentLevel = level;
            loaded = loaded && world.load_scene_now(world.build_index_of("Gameplay"));
        } else {
            loaded = loaded && world.load_scene_now(world.build_index_of("MiniGame"));
        }
        if (!loaded) {
            state.SkipWithError("the shipped scene does not load");
            set_device(nullptr);
            return;
        }
        auto frame = [&] {
            engine->input().begin_frame();
            platform.pump(engine->input());
            engine->frame(1.0f / 60.0f);
            platform.render(world);
            platform.present();
            // Software renderers queue work; only a finished frame counts
            platform.renderer().finish();
            // Keep the countdown from running out over a long run
            GameManager::Instance().timer = 100.0f;
        };
        // The level's start (shader variants, GPU copies, the first merges) is not what is measured
        for (int i = 0; i < 90; ++i)
            frame();
        bench::FrameTimes times;
        for (auto _ : state)
            times.time(frame);
        const auto& s = platform.renderer().stats();
        state.counters["draws"] = s.draw_calls;
        state.counters["meshes"] = s.meshes_drawn;
        state.counters["batches"] = s.batches_drawn;
        state.counters["cameras"] = s.cameras;
        state.counters["ui_triangles"] = s.ui_triangles;
        bench::report_median(state, times, empty);
        engine.reset();
        set_device(nullptr);
    }
    AnalyticsUnity::set_sink(nullptr);
}

void BM_LevelFrame(benchmark::State& state) {
    run_game(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LevelFrame)->DenseRange(1, 12)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_MiniGameFrame(benchmark::State& state) {
    run_game(state, 0);
}
BENCHMARK(BM_MiniGameFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
} // namespace th
