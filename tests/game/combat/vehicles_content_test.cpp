// The shipped gameplay scene: the on-screen pedals and the arrow keys drive only the player's two vehicles. Every
// other vehicle (enemy boats, pirates, smugglers) is driven by its AI driver or stands still, whatever the player
// presses.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/kits/vehicle/ai_driver.h"
#include "engine/kits/vehicle/vehicle_controller.h"
#include "engine/log/log.h"

#include "game/services/analytics_unity.h"
#include "game/state/game_manager.h"

#include "tests/game/content_engine.h"

namespace th::test {
namespace {

TEST(VehiclesContentTest, OnlyThePlayersVehiclesReadThePedals) {
    register_game_types_once();
    log::set_stderr_enabled(false);
    GameManager::reset_instance_for_tests();
    AnalyticsUnity::set_sink(std::make_unique<MemoryAnalyticsSink>());
    std::unique_ptr<Engine> engine = content_engine();
    GameManager::Instance().i_CurrentLevel = 12;
    ASSERT_TRUE(engine->world().load_scene_now(2));

    std::vector<std::string> pedal_driven;
    int others = 0;
    engine->world().for_each_object([&](SceneObject& o) {
        auto* v = o.get_component<VehicleController>();
        if (!v) return;
        if (o.name() == "Model_Trucks_Flatbed" || o.name() == "Model_Truck") {
            EXPECT_TRUE(v->use_pedals) << o.path();
            return;
        }
        ++others;
        if (v->use_pedals && !o.get_component<AiDriver>()) pedal_driven.push_back(o.path());
    });
    EXPECT_GE(others, 10) << "skiff, pirate ship, warships, smugglers and pirates";
    EXPECT_TRUE(pedal_driven.empty()) << "these would follow the player's Gas and Brake: " << pedal_driven.front();
    AnalyticsUnity::set_sink(nullptr);
}

} // namespace
} // namespace th::test
