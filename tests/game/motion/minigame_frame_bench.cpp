// One headless frame of the bonus course, with its computer bikes racing (the real scene)
#include <benchmark/benchmark.h>

#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/log/log.h"
#include "engine/runtime/all_types.h"
#include "engine/runtime/engine.h"

#include "game/motion/ai_pts.h"
#include "game/register_game_types.h"
#include "game/services/analytics_unity.h"
#include "game/state/game_manager.h"

#include "tests/game/content_engine.h"

namespace th {
namespace {

void BM_MiniGameFrame(benchmark::State& state) {
    test::register_game_types_once();
    log::set_stderr_enabled(false);
    GameManager::reset_instance_for_tests();
    AIpts::reset_published();
    AnalyticsUnity::set_sink(std::make_unique<MemoryAnalyticsSink>());
    std::unique_ptr<Engine> owned = test::content_engine();
    Engine& engine = *owned;
    if (!engine.world().load_scene_now(engine.world().build_index_of("MiniGame"))) {
        state.SkipWithError("the scene \"MiniGame\" did not load");
        return;
    }
    // Into the race: the bikes are up to speed and on the course
    for (int k = 0; k < 180; ++k)
        engine.frame(1.0f / 60.0f);
    int frames = 0;
    for (auto _ : state) {
        engine.frame(1.0f / 60.0f);
        // The race ends after some 25 s; start it again so every measured frame has the bikes riding
        if (++frames == 1200) {
            state.PauseTiming();
            engine.world().load_scene_now(engine.world().build_index_of("MiniGame"));
            for (int k = 0; k < 180; ++k)
                engine.frame(1.0f / 60.0f);
            frames = 0;
            state.ResumeTiming();
        }
    }
    AnalyticsUnity::set_sink(nullptr);
}
BENCHMARK(BM_MiniGameFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace th

BENCHMARK_MAIN();
