/*
 * Pins the shared game record: its starting values, its single instance, the lookups from level
 * number to root and camera field, the field names and the JSON summary. Each test begins with a
 * reset record and runs without an engine; only the summary test creates a world.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

#include "game/state/game_manager.h"

namespace th {
namespace {

class GameManagerTest : public ::testing::Test {
protected:
    // The record outlives a test, so without this reset the level 7 written by one test would show
    // up in the next.
    void SetUp() override { GameManager::reset_instance_for_tests(); }
};

TEST_F(GameManagerTest, FirstAccessHasTheInitialValues) {
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.i_CurrentLevel, 1);
    EXPECT_EQ(gm.i_GameMode, 1);
    EXPECT_FLOAT_EQ(gm.timer, 30.0f);
    EXPECT_EQ(gm.shoot, 15);
    EXPECT_EQ(gm.i, 1);
    EXPECT_EQ(gm.a, 1);
    EXPECT_EQ(gm.indicate, 1);
    EXPECT_EQ(gm.current_Color, 1);
    EXPECT_FLOAT_EQ(gm.playerhealth, 1.0f);
    EXPECT_FLOAT_EQ(gm.barfilling, 1.0f);
    EXPECT_TRUE(gm.firsttimetag);
    EXPECT_TRUE(gm.showtag);
    EXPECT_FALSE(gm.gamewin);
    EXPECT_FALSE(gm.gameover);
    EXPECT_EQ(gm.count, 0);
    EXPECT_EQ(gm.check1, 0);
    EXPECT_FALSE(gm.go_Level1);
}

TEST_F(GameManagerTest, EveryAccessReturnsTheSameRecord) {
    GameManager::Instance().i_CurrentLevel = 7;
    EXPECT_EQ(&GameManager::Instance(), &GameManager::Instance());
    EXPECT_EQ(GameManager::Instance().i_CurrentLevel, 7);
}

// Roots exist for 1 to 15 and cameras for 1 to 10. The numbers tried just outside give null, so
// callers must check before using the result.
TEST_F(GameManagerTest, LevelRootsAndCamerasByNumber) {
    EXPECT_EQ(GameManager::level_root(1), &GameManager::go_Level1);
    EXPECT_EQ(GameManager::level_root(15), &GameManager::go_Level15);
    EXPECT_EQ(GameManager::level_root(0), nullptr);
    EXPECT_EQ(GameManager::level_root(16), nullptr);
    EXPECT_EQ(GameManager::level_camera(7), &GameManager::go_Level7Camera);
    EXPECT_EQ(GameManager::level_camera(10), &GameManager::go_Level10Camera);
    EXPECT_EQ(GameManager::level_camera(11), nullptr);
}

TEST_F(GameManagerTest, SceneObjectFieldsAreNamedForMissLines) {
    EXPECT_STREQ(GameManager::field_name(&GameManager::go_Level4), "go_Level4");
    EXPECT_STREQ(GameManager::field_name(&GameManager::go_OverlayCamera), "go_OverlayCamera");
    EXPECT_STREQ(GameManager::field_name(GameManager::level_camera(10)), "go_Level10Camera");
    EXPECT_EQ(GameManager::field_name(nullptr), nullptr);
}

TEST_F(GameManagerTest, SummaryHoldsEveryFieldAndObjectNames) {
    World world;
    set_current_world(&world);
    GameManager& gm = GameManager::Instance();
    gm.go_Level3 = ObjectRef(world.create_object("Level3"));
    gm.timer = 138.5f;
    nlohmann::json j = gm.to_json();
    // The fixed count makes a field added to or dropped from the summary fail here until the
    // number is updated.
    EXPECT_EQ(j.size(), 87u);
    EXPECT_EQ(j["go_Level3"], "Level3");
    EXPECT_TRUE(j["go_Level4"].is_null());
    EXPECT_FLOAT_EQ(j["timer"].get<float>(), 138.5f);
    EXPECT_EQ(j["i_CurrentLevel"], 1);
    EXPECT_EQ(j["b_IsTimeEnable"], false);
    // A reference into an unloaded scene reads as null
    world.destroy(gm.go_Level3.get());
    world.end_frame(0.0f);
    EXPECT_TRUE(gm.to_json()["go_Level3"].is_null());
    // The world is a local, so the global pointer is cleared before it goes out of scope.
    set_current_world(nullptr);
}

} // namespace
} // namespace th
