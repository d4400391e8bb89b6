// One headless frame of the level-7 duel on the content scene: the vessel sits between both warships, whose
// turrets fire at it, with their shots in flight.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/kits/damage/damage.h"
#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/log/log.h"
#include "engine/runtime/all_types.h"
#include "engine/runtime/engine.h"

#include "game/combat/damage_handler.h"
#include "game/register_game_types.h"
#include "game/services/analytics_unity.h"
#include "game/state/game_manager.h"

#include "tests/game/content_engine.h"

namespace th {
namespace {

void BM_DuelFrame(benchmark::State& state) {
    test::register_game_types_once();
    log::set_stderr_enabled(false);
    GameManager::reset_instance_for_tests();
    // Events stay in memory, so the timed frames do no file writing for analytics.
    AnalyticsUnity::set_sink(std::make_unique<MemoryAnalyticsSink>());
    std::unique_ptr<Engine> owned = test::content_engine();
    Engine& engine = *owned;
    GameManager& gm = GameManager::Instance();
    // The level number has to be set before the scene loads, because the content is built for the
    // current level. Finding the warship afterwards shows that the duel's content is really there.
    gm.i_CurrentLevel = 7;
    if (!engine.world().load_scene_now(2) || !engine.world().find("passangership1")) {
        state.SkipWithError("the level-7 content did not load");
        return;
    }
    for (int k = 0; k < 5; ++k)
        engine.frame(1.0f / 60.0f);
    SceneObject* vessel = engine.world().find("Model_Trucks_Flatbed");
    // In among the warships, within both turrets' range
    vessel->transform().set_position(Vec3(1010.0f, 5.67f, 458.0f));
    // Refills the clock and both kinds of health after each frame. The benchmark decides how many
    // frames it runs, and without this the vessel would sink and the rest would measure a finished
    // level.
    auto keep_alive = [&] {
        gm.timer = 100.0f;
        gm.playerhealth = 1.0f;
        if (auto* h = vessel->get_component<DamageHandler>()) h->CurrentHealth = 20.0f;
    };
    int shots = 0;
    // Ten seconds of play before the timing starts, so the turrets are already firing and shots
    // are in the air in the first timed frame.
    for (int k = 0; k < 600; ++k) {
        engine.frame(1.0f / 60.0f);
        keep_alive();
    }
    engine.world().for_each_object([&](SceneObject& o) {
        if (o.get_component<KitProjectile>()) ++shots;
    });
    for (auto _ : state) {
        engine.frame(1.0f / 60.0f);
        keep_alive();
    }
    int fired = 0;
    engine.world().for_each_object([&](SceneObject& o) {
        // Summed after the timed loop. A zero here would mean that the frames were measured
        // without any turret fire.
        if (auto* c = o.get_component<KitCannon>()) fired += c->shots_fired();
    });
    state.counters["turret_shots"] = fired;
    state.counters["shots_in_flight_at_start"] = shots;
    // Shows in the output whether the duel was still on at the end, since a lost one does not
    // measure the same work.
    state.SetLabel(gm.gameover ? "vessel lost" : "duel running");
    AnalyticsUnity::set_sink(nullptr);
}
BENCHMARK(BM_DuelFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace th

BENCHMARK_MAIN();
