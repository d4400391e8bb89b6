// The moving scenery as placed in the shipped gameplay scene: each mover found at its place in the town, and
// the values it follows on the levels that differ.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/log/log.h"

#include "game/services/analytics_unity.h"
#include "game/state/game_manager.h"

#include "tests/game/content_engine.h"

namespace th {
namespace {

class TownLifeTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::register_game_types_once();
        AnalyticsUnity::set_sink(std::make_unique<MemoryAnalyticsSink>());
    }
    void TearDown() override {
        engine.reset();
        AnalyticsUnity::set_sink(nullptr);
    }
    // The gameplay scene on `level`, and the object at `path` under the town's moving scenery
    SceneObject* load(int level, const std::string& path) {
        engine.reset();
        GameManager::reset_instance_for_tests();
        GameManager::Instance().i_CurrentLevel = level;
        engine = test::content_engine();
        if (!engine->world().load_scene_now(engine->world().build_index_of("Gameplay"))) return nullptr;
        SceneObject* town = engine->world().find("TownLife");
        Transform* t = town ? town->transform().find(path) : nullptr;
        return t ? &t->object() : nullptr;
    }

    std::unique_ptr<Engine> engine;
    log::Capture logs;
};

// Every mover that follows the level, at its place: where its local coordinate goes, sampled over a few
// seconds (its lowest and highest values), on the levels whose values differ and on one where it keeps still
TEST_F(TownLifeTest, LevelBoundMoversFollowTheirLevelsValues) {
    enum Axis { Y, Z };
    struct Case {
        int level;
        const char* path;
        Axis axis;
        float seconds;
        float low, high; // the range the coordinate covers over `seconds`
    };
    const Case cases[] = {
        // The goal arrows bob (ping-pong over 1 s) on their own level only
        {1, "GoalArrows/BasinMouthArrow/arrow1", Z, 1.0f, -180.0f, 0.0f},
        {2, "GoalArrows/CargoDockArrow/arrow2", Z, 1.0f, 0.0f, 99.0f},
        {3, "GoalArrows/BankBayArrow/arrow3", Z, 1.0f, -415.0f, 0.0f},
        {4, "GoalArrows/BasinMouthArrow/arrow1", Z, 1.0f, 0.0f, 0.0f},
        {1, "GoalArrows/CargoDockArrow/arrow2", Z, 1.0f, 0.0f, 0.0f},
        // The quay jacks: down to -1.4, or -1.45 on level 3
        {1, "QuayMachines/DockJack1/Mount/Piston", Y, 2.0f, -1.4f, -0.5f},
        {3, "QuayMachines/CentralJack2/Mount/Piston", Y, 2.0f, -1.45f, -0.5f},
        // The lift decks: their own legs on levels 6 and 7
        {1, "QuayMachines/HarbourLift1/Mount/Deck", Y, 2.0f, -1.25f, -0.5f},
        {6, "QuayMachines/HarbourLift2/Mount/Deck", Y, 2.0f, -1.3f, -0.2f},
        {7, "QuayMachines/CentralLift/Mount/Deck", Y, 2.0f, -1.25f, 0.7f},
        // The drifting crate rises at 0.003 units/s on levels 2 and 11, and nowhere else
        {2, "DriftCrate/Crate", Y, 2.0f, -0.5f, -0.5f + 0.006f},
        {11, "DriftCrate/Crate", Y, 2.0f, -0.5f, -0.5f + 0.006f},
        {5, "DriftCrate/Crate", Y, 2.0f, -0.5f, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " on level " + std::to_string(c.level));
        SceneObject* o = load(c.level, c.path);
        ASSERT_NE(o, nullptr);
        auto value = [&] {
            Vec3 p = o->transform().local_position();
            return c.axis == Y ? p.y : p.z;
        };
        float low = value();
        float high = low;
        for (int k = 0; k < static_cast<int>(c.seconds * 60.0f + 0.5f); ++k) {
            engine->frame(1.0f / 60.0f);
            low = std::min(low, value());
            high = std::max(high, value());
        }
        float tol = std::max(0.02f * (c.high - c.low), 1e-4f);
        EXPECT_NEAR(low, c.low, tol);
        EXPECT_NEAR(high, c.high, tol);
    }
}

} // namespace
} // namespace th
