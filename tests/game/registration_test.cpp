/*
 * Checks that game components can be reached by name, as scene text and UI bindings reach them.
 * Static assertions stop the build when one of the fourteen types has no description. The tests
 * then ask the registry for types, factories and methods, load a small scene from JSON, and run
 * components in a world that lacks most of its objects. The registry, the world, the game state
 * gm() and the captured logs come from the shared fixture, so the checks read their results from
 * there.
 */
#include "engine/core/scene_file.h"

#include "game/gameplay/level_complete.h"
#include "game/gameplay/timer.h"
#include "game/gameplay/timerincrease.h"
#include "game/services/report_events.h"
#include "game/state/dont_destroy.h"
#include "game/state/lock_in_apps.h"
#include "game/state/prefs1.h"

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

// Every game class lists its fields and methods itself
static_assert(Describable<SoundsManager>);
static_assert(Describable<DontDestroy>);
static_assert(Describable<LockInApps>);
static_assert(Describable<prefs1>);
static_assert(Describable<ReportEvents>);
static_assert(Describable<controlshide>);
static_assert(Describable<controlshift>);
static_assert(Describable<shipconrols>);
static_assert(Describable<GameController>);
static_assert(Describable<GameWin>);
static_assert(Describable<LevelComplete>);
static_assert(Describable<TimeHandler>);
static_assert(Describable<Timer>);
static_assert(Describable<timerincrease>);

using RegistrationTest = GameTest;

// The names are plain strings, so renaming a class does not break this list at compile time; the
// lookup fails here instead. Both this list and the assertions above have to follow when a type is
// added.
TEST_F(RegistrationTest, EveryGameTypeBuildsFromItsName) {
    for (const char* name :
         {"SoundsManager", "DontDestroy", "LockInApps", "prefs1", "ReportEvents", "controlshide", "controlshift",
          "shipconrols", "GameController", "GameWin", "LevelComplete", "TimeHandler", "Timer", "timerincrease"}) {
        SCOPED_TRACE(name);
        const TypeDesc* desc = registry().find(name);
        // The assertion ends the test at the first unknown name, because the lines below
        // dereference desc.
        ASSERT_NE(desc, nullptr);
        ASSERT_TRUE(desc->create);
        EXPECT_TRUE(desc->behaviour);
        EXPECT_NE(desc->create(), nullptr);
    }
}

// Method names are text in content, so a rename in C++ compiles but cuts the link. The table pins
// the exact spelling, odd ones such as "Forwad" included. It works one way only: a registered
// method that is absent from the table does not fail the test.
TEST_F(RegistrationTest, OperationsThatContentCallsByNameAreRegistered) {
    struct Case {
        const char* type;
        std::vector<const char*> methods;
    };
    const Case cases[] = {
        {"GameController",
         {"PauseBtnUp",
          "ResumeBtnUp",
          "NextLevelBtnUp",
          "NextBtnActive",
          "ReplayBtnUp",
          "MenuBtnUp",
          "rateus",
          "okbtn",
          "resetcar",
          "camercc",
          "indicat",
          "EnableTimeScale",
          "DisableTimeScale",
          "times1",
          "times11",
          "ads",
          "ads1",
          "ISAdDelay",
          "timeing",
          "onSounds",
          "ShowLevelCompleteDialog",
          "ShowGameOverDialog"}},
        {"controlshide", {"shipcontrols", "toopcontrol", "fire", "animation", "ending", "wait", "fad"}},
        {"controlshift", {"toop1", "ship1"}},
        {"shipconrols", {"Forwad"}},
        {"GameWin", {"hide", "unhide1", "hide1", "wait", "wait2", "fadeOut", "fadeIn", "animation"}},
        {"SoundsManager",
         {"Play_Sound", "MusicController", "SoundController", "VibrationController", "SetSoundsLevel", "SetMusicLevel",
          "SettingsPanel", "SettingsPanelOk"}},
        {"timerincrease", {"wait"}},
    };
    for (const Case& c : cases) {
        const TypeDesc* desc = registry().find(c.type);
        // Fatal for a missing type, since the inner loop needs desc, but not for a missing method,
        // so one run lists the missing methods of a type together.
        ASSERT_NE(desc, nullptr) << c.type;
        for (const char* m : c.methods)
            EXPECT_NE(desc->method(m), nullptr) << c.type << "." << m;
    }
    // The argument kind is stored with the method, so changing a parameter's type shows up here
    // even while the lookup by name still succeeds.
    EXPECT_EQ(registry().find("SoundsManager")->method("SetSoundsLevel")->arg, ArgKind::Float);
    EXPECT_EQ(registry().find("GameController")->method("onPopup")->arg, ArgKind::Int);
}

// Object references are written as object names and must resolve to the objects of the same scene.
// A null list entry keeps its slot: ["Map", null] gives size 2 with an empty second reference, so
// the indexes of later entries would not shift.
TEST_F(RegistrationTest, DesignerFieldsReadFromSceneText) {
    const std::string scene = R"({ "scene": "Gameplay", "objects": [
        { "name": "Vessel" },
        { "name": "Map" },
        { "name": "GamePlay", "components": [
            { "type": "GameController", "position": "Vessel", "map": "Map", "mapicon": ["Map", null] },
            { "type": "shipconrols", "car": "Vessel" } ] } ] })";
    SceneLoadResult r = load_scene_text(world(), scene, "test.json", "");
    ASSERT_TRUE(r.ok);
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(r.faults.empty()) << r.faults.front();
    auto* director = world().find("GamePlay")->get_component<GameController>();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->position.get(), world().find("Vessel"));
    ASSERT_EQ(director->mapicon.size(), 2u);
    EXPECT_FALSE(director->mapicon[1]);
}

// A scene that lacks objects and list entries still runs its steps; each miss is one line
TEST_F(RegistrationTest, MissingContentIsReportedAndSkipped) {
    SceneObject* gp = make("GamePlay");
    world().begin_batch();
    auto* director = gp->add_component<GameController>();
    auto* hide = gp->add_component<controlshide>();
    world().end_batch();
    // The level is set before the first frame runs; after that frame the countdown must be on and
    // stand at 140.
    gm().i_CurrentLevel = 3;
    frames(1);
    EXPECT_TRUE(gm().b_IsTimeEnable) << "the countdown is armed although nothing else exists";
    EXPECT_FLOAT_EQ(gm().timer, 140.0f);
    EXPECT_EQ(logs_.count("GameController on 'GamePlay': truck is missing; skipped"), 3)
        << "shown, placed, and the camera's target";
    // Cleared so that the counts below belong to the calls that follow and not to start-up.
    logs_.clear();
    director->PauseBtnUp();
    EXPECT_TRUE(gm().pause);
    // Pausing meets the same missing entry twice and logs it each time, so repeated misses are not
    // merged into one line.
    EXPECT_EQ(logs_.count("GameController on 'GamePlay': controls[3] is missing; skipped"), 2);
    director->ShowLevelCompleteDialog();
    EXPECT_TRUE(director->win_shown());
    hide->shipcontrols();
    hide->ending();
    // The counter reaches 1 although boatship is missing, so a skipped object must not stop the
    // state changes in the same calls.
    EXPECT_EQ(gm().cars, 1);
    EXPECT_TRUE(logs_.contains("controlshide on 'GamePlay': boatship is missing; skipped"));
}

} // namespace
} // namespace th::test
