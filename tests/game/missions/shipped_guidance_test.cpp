// Guidance and the crane bay on the real gameplay scene: the pointer under the follow camera turns toward
// each level's goal, and the crane bay of level 6 lowers the truck into the pit and loads it.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/runtime/engine.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_win.h"
#include "game/missions/rings_collect.h"
#include "game/services/analytics_unity.h"
#include "game/state/game_manager.h"
#include "game/vehicles/liftercontroller.h"
#include "game/vehicles/load.h"

#include "tests/game/content_engine.h"

namespace th {
namespace {

class ShippedSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::register_game_types_once();
        GameManager::reset_instance_for_tests();
        AnalyticsUnity::set_sink(std::make_unique<MemoryAnalyticsSink>());
        engine = test::content_engine();
        ASSERT_TRUE(engine->world().load_scene_now(0));
    }
    void TearDown() override {
        engine.reset();
        AnalyticsUnity::set_sink(nullptr);
    }
    void start_level(int level) {
        GameManager::Instance().i_CurrentLevel = level;
        ASSERT_TRUE(engine->world().load_scene_now(engine->world().build_index_of("Gameplay")));
    }
    void run_for(float seconds) {
        for (int k = 0; k < static_cast<int>(seconds * 60.0f + 0.5f); ++k)
            engine->frame(1.0f / 60.0f);
    }
    // By path, shown or not
    SceneObject* find(const std::string& path) const {
        SceneObject* found = nullptr;
        engine->world().for_each_object([&](SceneObject& o) {
            if (!found && o.path() == path) found = &o;
        });
        return found;
    }

    std::unique_ptr<Engine> engine;
    log::Capture logs;
};

TEST_F(ShippedSceneTest, PointerTurnsTowardEachLevelsGoal) {
    struct Case {
        int level;
        const char* pointer;
        const char* target;
    };
    const Case cases[] = {
        {1, "VehMainCamera/1", "Collider1"},        {2, "VehMainCamera/1", "Collider2"},
        {3, "VehMainCamera/1", "Level3"},           {4, "VehMainCamera/1", "Level4"},
        {5, "VehMainCamera/1", "Level5"},           {6, "VehMainCamera/1", "Level6"},
        {7, "VehMainCamera/1", "Level7"},           {8, "VehMainCamera/1", "Level8"},
        {9, "VehMainCamera/1/Arrow", "Collider13"}, {10, "VehMainCamera/1/Arrow", "Collider17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        start_level(c.level);
        // The dock of level 2 appears with the cargo boat, after the cannon stage
        if (c.level == 2) find("Level2/Goal2")->set_active(true);
        run_for(3.0f);
        ASSERT_TRUE(GameManager::Instance().b_IsTimeEnable);
        SceneObject* pointer = find(c.pointer);
        SceneObject* target = engine->world().find(c.target); // as the arrow finds it: shown objects only
        ASSERT_NE(pointer, nullptr);
        ASSERT_NE(target, nullptr) << "the goal is shown on its level";
        Vec3 to = glm::normalize(target->transform().position() - pointer->transform().position());
        EXPECT_GT(glm::dot(pointer->transform().forward(), to), 0.999f);
    }
}

// The guidance finds its pointer and arrow by name alone, so no other object of the scene may carry those names
TEST_F(ShippedSceneTest, ThePointerAndItsArrowAreTheOnlyObjectsOfTheirNames) {
    start_level(7);
    for (const char* name : {"1", "Arrow"}) {
        std::vector<std::string> paths;
        engine->world().for_each_object([&](SceneObject& o) {
            if (o.name() == name) paths.push_back(o.path());
        });
        EXPECT_EQ(paths.size(), 1u) << "objects named '" << name << "': " << testing::PrintToString(paths);
    }
}

TEST_F(ShippedSceneTest, CraneBayLowersTheTruckAndSetsTheContainerOnIt) {
    start_level(6);
    run_for(0.5f);
    SceneObject* truck = find("Model_Truck");
    SceneObject* hoist = find("World/CraneBay/HoistFrame/Hoist");
    SceneObject* hanging = find("World/CraneBay/HoistFrame/Hoist/Container");
    SceneObject* loaded = find("Model_Truck/Container");
    SceneObject* panel = find("UI/LiftPanel");
    ASSERT_TRUE(truck && hoist && hanging && loaded && panel);
    EXPECT_FALSE(loaded->active_self());
    EXPECT_FALSE(find("Level6/CraneStation/LiftCall")->active_self()) << "the bay button waits for the gate";

    // The gate at the barrier brings up the bay button; the button puts the truck into the pit
    truck->transform().set_position(find("Level6/CraneStation/CraneGate")->transform().position() - Vec3(0, 3.4f, 0));
    run_for(0.2f);
    EXPECT_EQ(GameManager::Instance().rings_collected, 1);
    ASSERT_TRUE(find("Level6/CraneStation/LiftCall")->active_self());
    truck->get_component<GameWin>()->hide1();
    EXPECT_EQ(GameManager::Instance().i, 2);
    EXPECT_TRUE(panel->active_self());
    run_for(1.0f);
    Vec3 at = truck->transform().position();
    EXPECT_NEAR(at.x, 250.0f, 0.2f);
    EXPECT_NEAR(at.z, 321.57f, 0.2f);
    EXPECT_NEAR(at.y, 0.5f, 0.1f) << "the truck rests on the pit floor";
    float raised = hoist->transform().position().y;

    // Lowering the hoist: half a second later the container is on the truck and the controls are back
    panel->get_component<liftercontroller>()->down();
    run_for(0.4f);
    EXPECT_FALSE(loaded->active_self());
    run_for(0.3f);
    EXPECT_TRUE(loaded->active_self());
    EXPECT_FALSE(hanging->active_self());
    EXPECT_EQ(find("UI/Controls/Steering")->transform().local_scale(), Vec3(1.0f));
    run_for(2.0f);
    EXPECT_NEAR(raised - hoist->transform().position().y, 3.0f, 0.05f) << "the hoist drops 3 m to the bed";
    EXPECT_EQ(logs.count("okk11"), 1);

    // The control mode stays at lifting, yet the keys drive the truck out as the pedals do
    ASSERT_EQ(GameManager::Instance().i, 2);
    auto* throttle = find("UI/Controls/Throttle")->get_component<Slider>();
    throttle->set_value(0.35f);
    engine->input().key_event("up", true);
    run_for(0.1f);
    EXPECT_GT(throttle->value(), 0.35f) << "out of neutral";
    engine->input().key_event("up", false);
}

// The finish-point step switches off the ring counter on the volume, so every "Finish Point" carries one (it is
// not tagged "point", so it never counts), and the duel levels have none: the duel itself ends them
TEST_F(ShippedSceneTest, EveryFinishPointCarriesARingCounterThatNeverCounts) {
    start_level(1);
    std::vector<std::string> finish_points;
    engine->world().for_each_object([&](SceneObject& o) {
        if (o.name() != "Finish Point") return;
        finish_points.push_back(o.path());
        EXPECT_NE(o.get_component<rings_collect>(), nullptr) << o.path();
        EXPECT_NE(o.tag(), "point") << o.path();
    });
    EXPECT_EQ(finish_points, (std::vector<std::string>{"Level1/Finish Point", "Level4/Finish Point"}));
}

// What the overlay camera draws this frame: each drawn object's rectangle on the logical screen, by path
std::map<std::string, Rect> drawn(const World& world) {
    std::map<std::string, Rect> out;
    for (const UiDrawItem& item : ui().draw_list(world, true))
        out.emplace(item.object->path(), item.rect);
    return out;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// While a dialog is up nothing of the HUD shows through its backdrop, and it all comes back on resuming
TEST_F(ShippedSceneTest, HudStepsAsideForTheDialogsAndComesBack) {
    start_level(2);
    run_for(1.0f);
    const char* hud[] = {"UI/HUD/TimerText", "UI/HUD/TimerBg", "UI/HUD/TimerIcon", "UI/HUD/PauseBtn", "UI/HUD/refresh"};
    std::map<std::string, Rect> before = drawn(engine->world());
    for (const char* path : hud)
        EXPECT_TRUE(before.count(path)) << path << " is drawn while sailing";

    GameController::instance->PauseBtnUp();
    run_for(0.1f);
    std::vector<UiDrawItem> items = ui().draw_list(engine->world(), true);
    size_t first_dialog = items.size();
    for (size_t k = 0; k < items.size(); ++k) {
        const std::string path = items[k].object->path();
        if (path.rfind("Dialogs/Popups/PausePopup", 0) == 0) first_dialog = std::min(first_dialog, k);
        for (const char* h : hud)
            EXPECT_NE(path, h) << " shows through the pause popup";
    }
    ASSERT_LT(first_dialog, items.size()) << "the pause popup is drawn";
    for (size_t k = first_dialog; k < items.size(); ++k)
        EXPECT_EQ(items[k].object->path().rfind("Dialogs/", 0), 0u) << items[k].object->path() << " is over the popup";

    GameController::instance->ResumeBtnUp();
    run_for(0.1f);
    std::map<std::string, Rect> after = drawn(engine->world());
    for (const char* path : hud) {
        ASSERT_TRUE(after.count(path)) << path << " is back after resuming";
        EXPECT_EQ(after[path].size(), before[path].size()) << path;
    }
}

// Pieces of the HUD that share a screen never cover each other
TEST_F(ShippedSceneTest, HudPiecesKeepClearOfEachOther) {
    start_level(7);
    run_for(1.0f);
    for (const char* path : {"UI/HealthBar", "UI/LiftPanel", "Overlay/MissionBanner"})
        find(path)->set_active(true);
    // The arrow hint, as it grows in at the start of a level
    find("VehMainCamera/Hints/tag1")->transform().set_local_scale(Vec3(1.0f));
    run_for(0.05f);
    std::map<std::string, Rect> r = drawn(engine->world());
    const std::pair<const char*, const char*> apart[] = {
        {"UI/HealthBar/Icon", "UI/Minimap/Frame"},
        {"UI/HealthBar", "UI/HUD/TimerBg"},
        {"Overlay/MissionBanner", "Dialogs/Popups/LevelCompletePopup/LevelCompleteDialog"},
        {"UI/LiftPanel/LiftDown", "UI/Controls/Throttle/Ahead"},
        {"Model_Trucks_Flatbed/ShipViewCamera/Label/Tag", "UI/Minimap/Frame"},
        {"VehMainCamera/Hints/tag1", "UI/Controls/Brake"},
        {"VehMainCamera/Hints/tag1", "UI/Controls/Gas"},
        {"VehMainCamera/Hints/tag1", "UI/Controls/Steering/SteerRight"},
    };
    // The dialog opens where its layout puts it
    r["Dialogs/Popups/LevelCompletePopup/LevelCompleteDialog"] =
        screen_rect(*find("Dialogs/Popups/LevelCompletePopup/LevelCompleteDialog"));
    for (const auto& [a, b] : apart) {
        ASSERT_TRUE(r.count(a)) << a;
        ASSERT_TRUE(r.count(b)) << b;
        EXPECT_FALSE(overlap(r[a], r[b])) << a << " covers " << b;
    }
    // The ship-view label sits on top of the picture it names (screen y runs up, as the viewport's)
    const Vec4 view = find("Model_Trucks_Flatbed/ShipViewCamera")->get_component<Camera>()->viewport;
    Vec2 screen = screen_size();
    float picture_top = (view.y + view.w) * screen.y;
    float picture_left = view.x * screen.x;
    const Rect& tag = r["Model_Trucks_Flatbed/ShipViewCamera/Label/Tag"];
    EXPECT_NEAR(tag.min.y, picture_top, 4.0f);
    EXPECT_NEAR(tag.min.x, picture_left, 4.0f);
}

TEST_F(ShippedSceneTest, ThrottleSaysForwardOnTheTruckAndAheadOnAVessel) {
    struct Case {
        int level;
        int cars; // -1: as the level starts
        const char* ahead;
        const char* astern;
    };
    const Case cases[] = {
        {7, -1, "AHEAD", "ASTERN"}, {3, -1, "FORWARD", "REVERSE"}, {6, 0, "AHEAD", "ASTERN"} // after the hand-over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        start_level(c.level);
        run_for(0.2f);
        if (c.cars >= 0) GameManager::Instance().cars = c.cars;
        run_for(0.05f);
        EXPECT_EQ(find("UI/Controls/Throttle/Ahead")->get_component<Text>()->text, c.ahead);
        EXPECT_EQ(find("UI/Controls/Throttle/Astern")->get_component<Text>()->text, c.astern);
    }
}

} // namespace
} // namespace th
