// One headless frame of the gameplay scene, level by level (the content scene when it loads, otherwise the
// miniature scene of the tests).
#include <benchmark/benchmark.h>

#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/log/log.h"
#include "engine/runtime/all_types.h"
#include "engine/runtime/engine.h"

#include "game/register_game_types.h"
#include "game/services/analytics_unity.h"
#include "game/state/game_manager.h"

#include "tests/game/content_engine.h"
#include "tests/game/game_fixture.h"

namespace th {
namespace {

void BM_GameplayFrame(benchmark::State& state) {
    test::register_game_types_once();
    log::set_stderr_enabled(false);
    GameManager::reset_instance_for_tests();
    AnalyticsUnity::set_sink(std::make_unique<MemoryAnalyticsSink>());
    std::unique_ptr<Engine> owned = test::content_engine();
    Engine& engine = *owned;
    int level = static_cast<int>(state.range(0));
    GameManager::Instance().i_CurrentLevel = level;
    bool content = engine.world().load_scene_now(2) && engine.world().find("GamePlay") != nullptr;
    if (!content) test::build_director(engine.world(), level);
    state.SetLabel(content ? "content scene" : "test scene");
    for (int k = 0; k < 30; ++k)
        engine.frame(1.0f / 60.0f);
    for (auto _ : state) {
        engine.frame(1.0f / 60.0f);
        // Keep the countdown from running out over a long benchmark
        GameManager::Instance().timer = 100.0f;
    }
    AnalyticsUnity::set_sink(nullptr);
}
BENCHMARK(BM_GameplayFrame)->Arg(2)->Arg(7)->Arg(12)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace th

BENCHMARK_MAIN();
