/*
 * Checks what the director does to the miniature scene on each level, against literal numbers and
 * not the level table. A test builds the scene with build_director, changes objects or the game
 * record to set a known starting state, then runs one frame, in which the start sequence fires.
 * Calls made after that frame, such as okbtn, checking and ShowNewLevelInstructions, act on a
 * level already set up. Tests that loop over levels tear the fixture down and set it up again for
 * each, because the game record and engine would otherwise carry over.
 */
#include <cmath>

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

using LevelSetupTest = GameTest;

float yaw_of(const SceneObject* o) {
    return o->transform().local_euler_angles().y;
}

// fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here, while 230 is unchanged.
// Both sides of a yaw check go through this, since one heading can be written as -90 or 270.
float wrap(float deg) {
    float w = std::fmod(deg, 360.0f);
    return w < 0.0f ? w + 360.0f : w;
}

// What one level must look like after its first frame. Shown and hidden hold object names,
// countdown is in seconds, and the position and yaw are local to the parent and count only when a
// vehicle is placed.
struct LevelCase {
    int level;
    int cars;
    const char* placed; // "" none, else the placed vehicle's name
    Vec3 at;
    float yaw;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
    int shoot;
    float countdown;
    bool camera_on_truck;
};

const char* V = "Model_Trucks_Flatbed";
const char* T = "Model_Truck";

// Rows must stay in level order from 1 without gaps, because the briefing test reads the row of
// level n at index n - 1.
const std::vector<LevelCase>& level_cases() {
    static const std::vector<LevelCase> cases = {
        {1, 0, "", {}, 0, {V, "playericon0", "mapicon0"}, {"anchor0", "ShipBtn", "CannonBtn"}, 15, 180, false},
        {2, 0, V, {338.4f, 5.67f, 225}, 180, {V, "playericon0", "mapicon1"}, {"anchor0"}, 5, 160, false},
        {3,
         1,
         T,
         {800, 4.66f, -290},
         -90,
         {T, "MoneyBox", "playericon1", "mapicon2"},
         {"ShipView", V, "ShipBtn", "CannonBtn"},
         15,
         140,
         true},
        {4,
         0,
         V,
         {1633.83f, 5.67f, 932},
         -82.5f,
         {V, "playericon0"},
         {"anchor0", "Sails", "Map", "ShipBtn", "CannonBtn"},
         15,
         140,
         false},
        {5,
         1,
         T,
         {206, 4.66f, 492},
         230,
         {T, "MoneyBox", "playericon1", "mapicon3"},
         {V, "ShipView", "ShipBtn", "CannonBtn"},
         15,
         130,
         true},
        {6,
         1,
         T,
         {102.2f, 4.66f, 100.7f},
         0,
         {T, "MoneyBox", "playericon1", "mapicon4"},
         {V, "anchor0", "ShipView", "ShipBtn", "CannonBtn"},
         15,
         260,
         true},
        {7,
         0,
         V,
         {880, 5.67f, 458},
         90,
         {V, "PlayerBar", "playericon0", "mapicon5", "mapicon6"},
         {"anchor0", "anchor1"},
         15,
         300,
         false},
        {8,
         1,
         T,
         {640, 4.66f, 466},
         90,
         {T, "MoneyBox", "playericon1", "mapicon7"},
         {V, "ShipView", "ShipBtn", "CannonBtn"},
         15,
         195,
         true},
        {9,
         1,
         T,
         {704.35f, 4.66f, 1366.9f},
         90,
         {T, "MoneyBox", "playericon1", "mapicon8"},
         {"ShipView", "anchor1", V, "ShipBtn", "CannonBtn"},
         15,
         270,
         true},
        {10,
         0,
         V,
         {265.3f, 5.67f, 722.8f},
         -70,
         {V, "PlayerBar", "playericon0", "mapicon9", "mapicon10"},
         {"anchor0", "anchor1"},
         10,
         310,
         false},
        {11,
         1,
         T,
         {593, 4.66f, 346},
         20,
         {"IntroCutScene"},
         {"Map", "ShipView", "ShipBtn", "CannonBtn"},
         15,
         175,
         false},
        {12,
         1,
         T,
         {1131.8f, 4.66f, 1164},
         260,
         {T, "MoneyBox", "playericon1", "mapicon11"},
         {V, "ShipView", "ShipBtn", "CannonBtn"},
         15,
         220,
         true},
    };
    return cases;
}

// Finds by name among every object, active or not
SceneObject* any(World& world, const std::string& name) {
    // The first match in visiting order wins. An unknown name gives null, and callers use the
    // result without a check, so a name in the tables must exist in the built scene.
    SceneObject* found = nullptr;
    world.for_each_object([&](SceneObject& o) {
        if (!found && o.name() == name) found = &o;
    });
    return found;
}

TEST_F(LevelSetupTest, EveryLevelIsArrangedFromTheLevelTable) {
    for (const LevelCase& c : level_cases()) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // The test framework sets the fixture up once per test, not per row. Closing and reopening
        // it here gives each level a new engine, world and game record; the last one is closed by
        // the framework.
        TearDown();
        SetUp();
        // Hidden items start shown, and shown ones hidden, so the table has to move each of them
        Director d = build_director(world(), c.level);
        for (const auto& n : c.shown)
            any(world(), n)->set_active(false);
        for (const auto& n : c.hidden)
            any(world(), n)->set_active(true);
        // The start sequence runs inside this frame, so the flags flipped above are the state it
        // finds.
        frames(1);

        EXPECT_EQ(gm().cars, c.cars);
        EXPECT_EQ(gm().shoot, c.shoot);
        // The same frame that sets the time also counts it down once: level 1 starts at 180 and
        // reads about 179.983.
        EXPECT_NEAR(gm().timer, c.countdown - 1.0f / 60.0f, 1e-3f);
        EXPECT_TRUE(gm().b_IsTimeEnable);
        for (const auto& n : c.shown)
            EXPECT_TRUE(any(world(), n)->active_self()) << n << " shown";
        for (const auto& n : c.hidden)
            EXPECT_FALSE(any(world(), n)->active_self()) << n << " hidden";
        if (*c.placed) {
            SceneObject* placed = any(world(), c.placed);
            Vec3 p = placed->transform().local_position();
            EXPECT_NEAR(p.x, c.at.x, 1e-3f);
            EXPECT_NEAR(p.y, c.at.y, 1e-3f);
            EXPECT_NEAR(p.z, c.at.z, 1e-3f);
            EXPECT_NEAR(wrap(yaw_of(placed)), wrap(c.yaw), 1e-2f);
        }
        auto* follow = d.follow_camera->get_component<FollowCamera>();
        if (c.camera_on_truck) {
            EXPECT_EQ(follow->target.get(), &d.truck->transform());
            EXPECT_FLOAT_EQ(follow->distance, 10.0f);
            EXPECT_FLOAT_EQ(follow->height, 3.0f);
            EXPECT_EQ(d.minimap->get_target(), &d.truck->transform());
        } else {
            EXPECT_NE(d.minimap->get_target(), &d.truck->transform());
        }
        // Only the level's own root shows; every cut-scene camera is hidden
        for (int k = 1; k <= 15; ++k)
            EXPECT_EQ(d.level_roots[k]->active_self(), k == c.level) << "Level" << k;
        for (int k = 1; k <= 7; ++k)
            EXPECT_FALSE(d.level_cameras[k]->active_self()) << "CameraLevel" << k;
        EXPECT_EQ(analytics_->count("GamePlay GamePlayStartWithLevel==" + std::to_string(c.level)), 1);
    }
}

TEST_F(LevelSetupTest, LevelElevenPlacesTheTruckWithoutShowingItAndStartsTheIntro) {
    Director d = build_director(world(), 11);
    d.truck->set_active(false);
    auto* follow = d.follow_camera->get_component<FollowCamera>();
    // Aiming the camera at the vessel first makes a target set by the start sequence visible as a
    // change.
    follow->target = Ref<Transform>(&d.vessel->transform());
    frames(1);
    EXPECT_FALSE(d.truck->active_self());
    EXPECT_EQ(follow->target.get(), &d.vessel->transform()) << "camera untouched";
    EXPECT_TRUE(d.ani->active_self());
    EXPECT_FALSE(d.hud_shown());
    EXPECT_TRUE(d.vessel_body()->is_kinematic());
    // The intro ends after 4 s with the truck handed over
    run_for(4.1f);
    EXPECT_FALSE(d.ani->active_self());
    EXPECT_TRUE(d.truck->active_self());
    EXPECT_EQ(follow->target.get(), &d.truck->transform());
    EXPECT_EQ(d.minimap->get_target(), &d.truck->transform());
    for (int k = 3; k <= 5; ++k)
        EXPECT_TRUE(d.hide->arr[static_cast<size_t>(k)]->active_self()) << k;
    EXPECT_TRUE(d.hud_shown());
}

TEST_F(LevelSetupTest, ModeButtonsStayAsTheSceneHasThemOnLevels2_7_10) {
    for (int level : {2, 7, 10}) {
        SCOPED_TRACE(level);
        TearDown();
        SetUp();
        Director d = build_director(world(), level);
        // The two buttons start in opposite states, so setup code that hid both or showed both
        // would break one of the checks.
        d.shipbtn->set_active(false);
        d.toopbtn->set_active(true);
        frames(1);
        EXPECT_FALSE(d.shipbtn->active_self());
        EXPECT_TRUE(d.toopbtn->active_self());
    }
}

TEST_F(LevelSetupTest, StartSequenceResetsTheLevelStateAndSetsThePhysicsStep) {
    // Except for gamewin, each value set here differs from the one expected after the frame, so a
    // skipped reset shows. count and i end at 1, not 0.
    gm().enemy = 3;
    gm().popcheck = 1;
    gm().check1 = 2;
    gm().count = 5;
    gm().i = 2;
    gm().rings_collected = 9;
    gm().b_IsGameOver = true;
    gm().gamewin = true; // not reset at level start
    Director d = build_director(world(), 1);
    frames(1);
    EXPECT_EQ(gm().enemy, 0);
    EXPECT_EQ(gm().popcheck, 0);
    EXPECT_EQ(gm().check1, 0);
    EXPECT_EQ(gm().count, 1);
    EXPECT_EQ(gm().i, 1);
    EXPECT_EQ(gm().rings_collected, 0);
    EXPECT_FALSE(gm().b_IsGameOver);
    EXPECT_TRUE(gm().gamewin);
    EXPECT_FLOAT_EQ(engine().clock().fixed_delta_time(), 0.03f);
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 1.0f);
    EXPECT_TRUE(dev().keep_awake());
    EXPECT_EQ(GameController::instance, d.director);
    EXPECT_EQ(gm().go_MainCamera.get(), d.follow_camera);
    EXPECT_EQ(gm().go_Timer.get(), d.timer_bg);
    EXPECT_EQ(gm().go_Level12.get(), d.level_roots[12]);
    EXPECT_EQ(gm().go_Level7Camera.get(), d.level_cameras[7]);
    EXPECT_FALSE(gm().go_Level8Camera);
    EXPECT_TRUE(d.director->active_popup_indices().empty());
}

TEST_F(LevelSetupTest, BriefingOkShowsTheLevelsIconsAndReArmsTheCountdown) {
    struct Case {
        int level;
        std::vector<std::string> shows;
        int minimap_anchor; // -1: the minimap target stays
    };
    // The icons differ from those of the start sequence on some levels: level 4 starts with
    // playericon0, while its OK button shows playericon2 and mapicon3. The anchor is an index into
    // the cars list, so level 3 moves the minimap to cars[0].
    const Case cases[] = {
        {1, {"Map", "playericon0", "mapicon0"}, -1},
        {2, {"playericon0"}, -1},
        {3, {"Map", "playericon1", "mapicon2"}, 0},
        {4, {"Map", "playericon2", "mapicon3"}, 1},
        {5, {"Map", "playericon3", "mapicon4"}, 2},
        {6, {"Map", "playericon4", "mapicon5"}, 3},
        {7, {"Map", "playericon0", "mapicon6", T}, -1},
        {8, {"Map", "playericon5", "mapicon7"}, 4},
        {9, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        TearDown();
        SetUp();
        Director d = build_director(world(), c.level);
        frames(1);
        // Hidden again after the start sequence has run, so that okbtn has to bring them back.
        for (const auto& n : c.shows)
            any(world(), n)->set_active(false);
        Transform* target_before = d.minimap->get_target();
        // Two seconds of frames bring the timer below its full time, so the full value read later
        // must come from re-arming.
        run_for(2.0f);
        d.director->okbtn();
        for (const auto& n : c.shows)
            EXPECT_TRUE(any(world(), n)->active_self()) << n;
        if (c.minimap_anchor >= 0) {
            EXPECT_EQ(d.minimap->get_target(), &d.cars[c.minimap_anchor]->transform());
        } else {
            EXPECT_EQ(d.minimap->get_target(), target_before);
        }
        EXPECT_FALSE(d.panel->active_self());
        EXPECT_TRUE(d.director->countdown_armed());
        float full = c.level == 9 ? 270.0f : level_cases()[static_cast<size_t>(c.level - 1)].countdown;
        EXPECT_FLOAT_EQ(gm().timer, full) << "re-armed with the full time";
        if (c.level <= 8) {
            EXPECT_NEAR(d.panel->transform().local_position().x, -15.0f, 1e-4f);
        }
    }
}

TEST_F(LevelSetupTest, FreePlayArmsNothingAndShowsNoRoot) {
    gm().i_GameMode = 2;
    Director d = build_director(world(), 3);
    frames(1);
    EXPECT_FALSE(gm().b_IsTimeEnable);
    for (int k = 1; k <= 15; ++k)
        EXPECT_FALSE(d.level_roots[k]->active_self());
    d.director->checking();
    EXPECT_FALSE(d.timer_bg->active_self());
    // FreeLevelUp loads the gameplay scene in free play
    gm().i_GameMode = 1;
    d.director->FreeLevelUp();
    frames(1);
    EXPECT_EQ(gm().i_GameMode, 2);
    EXPECT_EQ(world().active_scene().name(), "Gameplay");
}

TEST_F(LevelSetupTest, CheckingReleasesTheVesselAndReArms) {
    Director d = build_director(world(), 1);
    frames(1);
    // checking has to undo this flag. The second of frames after it moves the timer off 180, so
    // the re-arm is visible too.
    d.vessel_body()->set_kinematic(true);
    run_for(1.0f);
    d.director->checking();
    EXPECT_FALSE(d.vessel_body()->is_kinematic());
    EXPECT_FLOAT_EQ(gm().timer, 180.0f);
}

TEST_F(LevelSetupTest, LevelsBeyondTwelveSetOnlyTheDisplay) {
    struct Case {
        int level;
        float seconds;
        float minutes;
    };
    for (Case c : {Case{13, 105, 1}, Case{14, 0, 2}, Case{15, 50, 1}}) {
        SCOPED_TRACE(c.level);
        TearDown();
        SetUp();
        // A marker value, set after SetUp has reset the record: it must come through the start
        // sequence unchanged, since these levels set no countdown.
        gm().timer = 77.0f;
        Director d = build_director(world(), c.level);
        world().find("TimerText")->set_active(false); // keep the countdown from recomputing the display
        frames(1);
        EXPECT_FLOAT_EQ(gm().timer, 77.0f);
        EXPECT_FLOAT_EQ(gm().f_Seconds, c.seconds);
        EXPECT_FLOAT_EQ(gm().f_Munites, c.minutes);
        EXPECT_TRUE(d.level_roots[c.level]->active_self());
        EXPECT_EQ(gm().cars, 0);
    }
}

TEST_F(LevelSetupTest, MissingNamedObjectsAreReportedAndLeftEmpty) {
    Director d = build_director(world(), 1);
    // The director's lookup covers active objects only, so switching an object off before the
    // first frame is enough to make it count as missing.
    world().find("BgMission")->set_active(false);
    world().find("Level13")->set_active(false);
    frames(1);
    EXPECT_FALSE(gm().go_MissionImage);
    EXPECT_FALSE(gm().go_Level13);
    EXPECT_EQ(logs_.count("GameController on 'GamePlay': active object 'BgMission' is missing; skipped"), 1);
    // The rest of the start sequence still ran
    EXPECT_TRUE(d.level_roots[1]->active_self());
    EXPECT_TRUE(gm().b_IsTimeEnable);
}

TEST_F(LevelSetupTest, NewLevelInstructionsSwitchRootsAndNumber) {
    Director d = build_director(world(), 4);
    frames(1);
    d.director->ShowNewLevelInstructions();
    EXPECT_FALSE(d.level_roots[4]->active_self());
    EXPECT_TRUE(d.level_roots[5]->active_self());
    EXPECT_EQ(gm().i_CurrentLevel, 5);
    // The start sequence showed only root 4, so level 10 is set up by hand. From 10 the number
    // still goes up to 11 and root 10 is hidden, but root 11 is not shown, unlike the step from 4
    // to 5.
    gm().i_CurrentLevel = 10;
    d.level_roots[10]->set_active(true);
    d.director->ShowNewLevelInstructions();
    EXPECT_FALSE(d.level_roots[10]->active_self());
    EXPECT_FALSE(d.level_roots[11]->active_self());
    EXPECT_EQ(gm().i_CurrentLevel, 11);
}

} // namespace
} // namespace th::test
