// The front end's classes build from their names and offer every operation the scenes bind by name, with the
// argument the binding passes.
#include <gtest/gtest.h>

#include "engine/core/registry.h"

#include "game/frontend/blinktext.h"
#include "game/frontend/board.h"
#include "game/frontend/boatmove.h"
#include "game/frontend/cams_handler.h"
#include "game/frontend/cursor_lock_hide.h"
#include "game/frontend/levelselection.h"
#include "game/frontend/levelselection1.h"
#include "game/frontend/loadingrota.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/main_menu1.h"
#include "game/frontend/menu_camera.h"
#include "game/frontend/menu_controller.h"
#include "game/frontend/panel_switch.h"
#include "game/frontend/ranking_list.h"
#include "game/frontend/rate_us_script.h"
#include "game/frontend/selection_controller.h"
#include "game/frontend/selection_scene.h"
#include "game/frontend/set_fps.h"
#include "game/frontend/testscript.h"
#include "game/frontend/textfield.h"
#include "game/register_game_types.h"
#include "game/services/concent_and_policy.h"
#include "game/services/mob_ads_network.h"

namespace th::test {
namespace {

// Each assertion checks its class against the Describable concept at compile time, so a class that
// stops meeting it breaks the build here instead of failing a lookup later. The same 22 classes
// appear as strings in the build test below. A new front-end class belongs in both lists, because
// neither is derived from the other.
static_assert(Describable<MenuController>);
static_assert(Describable<SelectionController>);
static_assert(Describable<RateUsScript>);
static_assert(Describable<levelselection>);
static_assert(Describable<boatmove>);
static_assert(Describable<levelselection1>);
static_assert(Describable<SelectionScene>);
static_assert(Describable<MainMenu>);
static_assert(Describable<MainMenu1>);
static_assert(Describable<MenuCamera>);
static_assert(Describable<textfield>);
static_assert(Describable<Blinktext>);
static_assert(Describable<loadingrota>);
static_assert(Describable<Ranking_list>);
static_assert(Describable<BOARD>);
static_assert(Describable<SetFPS>);
static_assert(Describable<CursorLockHide>);
static_assert(Describable<Testscript>);
static_assert(Describable<CamsHandler>);
static_assert(Describable<PanelSwitch>);
static_assert(Describable<MobAdsNetwork>);
static_assert(Describable<ConcentAndPolicy>);

// Neither test opens a world or a scene: both work on the type descriptions in the registry alone.
class FrontEndRegistrationTest : public ::testing::Test {
protected:
    // Runs before each test, and nothing here empties the registry in between. When both tests run
    // in one process, registration therefore has to tolerate being repeated.
    void SetUp() override { register_game_types(registry()); }
};

// Walks from a plain string to a new instance: find the description, check that it has a factory,
// then call the factory. The strings are spelled exactly as registered, including odd casing such
// as levelselection and Ranking_list, so renaming a registration means changing its string here.
TEST_F(FrontEndRegistrationTest, EveryFrontEndTypeBuildsFromItsName) {
    for (const char* name : {"MenuController",  "SelectionController", "RateUsScript", "levelselection", "boatmove",
                             "levelselection1", "SelectionScene",      "MainMenu",     "MainMenu1",      "MenuCamera",
                             "textfield",       "Blinktext",           "loadingrota",  "Ranking_list",   "BOARD",
                             "SetFPS",          "CursorLockHide",      "Testscript",   "CamsHandler",    "PanelSwitch",
                             "MobAdsNetwork",   "ConcentAndPolicy"}) {
        SCOPED_TRACE(name);
        const TypeDesc* desc = registry().find(name);
        // Fatal on purpose, since the lines below dereference desc. It also leaves the whole test,
        // so names after the first missing one are not checked in that run.
        ASSERT_NE(desc, nullptr);
        // The factory is a callable that may be empty, so it is tested before the call two lines
        // down.
        ASSERT_TRUE(desc->create);
        EXPECT_TRUE(desc->behaviour);
        // The factory is called with no world or scene object around it, so these classes must be
        // constructible on their own.
        EXPECT_NE(desc->create(), nullptr);
    }
}

// Checks one direction only: a listed method must exist with the listed argument kind, while an
// extra registered method goes unnoticed. Types with no row, such as MenuCamera or SetFPS, are
// covered by the build test alone.
TEST_F(FrontEndRegistrationTest, OperationsThatScenesBindAreRegisteredWithTheirArgument) {
    struct Case {
        const char* type;
        std::vector<const char*> methods;
        // Applies to the whole row, so a class whose methods differ in argument takes several
        // rows. levelselection, for example, has nine methods under None and a separate row for
        // select under Int.
        ArgKind arg;
    };
    const Case cases[] = {
        {"MenuController",
         {"PlayBtn", "RateUSBtn", "MainToSettings", "settings_Ok", "PolicyBtn", "PolicyAcceptBtn", "OpenPrivacyBtn",
          "ExitYes", "ExitNo", "ExitBtn", "buttonClick"},
         ArgKind::None},
        {"MenuController", {"OnMainMenu"}, ArgKind::Bool},
        {"SelectionController", {"NextSceneBtn", "BackSceneBtn"}, ArgKind::None},
        {"SelectionController", {"levelSetting", "showStory"}, ArgKind::Int},
        {"RateUsScript",
         {"rateUsButton", "WillRateUsLaterButton", "ShowRateUsPopUp", "HideRateUs", "OnDimmerShown"},
         ArgKind::None},
        {"levelselection",
         {"Play", "backlevl", "next1", "back1", "stop", "stop1", "stop2", "starting", "wait"},
         ArgKind::None},
        {"levelselection", {"select"}, ArgKind::Int},
        {"levelselection1",
         {"Play", "backlevl", "next1", "back1", "stop", "stop1", "stop2", "starting", "wait"},
         ArgKind::None},
        {"levelselection1", {"select"}, ArgKind::Int},
        {"boatmove",
         {"second", "third", "four", "five", "six", "eight", "nine", "ten", "elaven", "thirteen", "fiveteen"},
         ArgKind::None},
        {"SelectionScene",
         {"nextB", "backb", "LoadNextlevel", "backlevel", "finalss", "finalsss", "finals", "final", "arrowmethod"},
         ArgKind::None},
        {"MainMenu",
         {"PlayBtnUp", "RateBtnUp", "FunBtnUp", "backBUtton", "car1", "car2", "car3", "car4", "rightArrow", "leftArrow",
          "quit_Yes", "quit_No", "wait"},
         ArgKind::None},
        {"MainMenu1", {"LoadLevel"}, ArgKind::String},
        {"MainMenu1", {"Exit"}, ArgKind::None},
        {"textfield", {"Play", "menu", "wait"}, ArgKind::None},
        {"BOARD", {"SetData"}, ArgKind::None},
        {"PanelSwitch", {"Show", "Hide"}, ArgKind::None},
        {"Testscript", {"animation"}, ArgKind::None},
        {"MobAdsNetwork", {"InitializeAds", "showBanner", "HideBanner", "ShowInterstitial"}, ArgKind::None},
        {"ConcentAndPolicy", {"Accept", "Decline", "ShowPrivacy", "PrivacyOkay"}, ArgKind::None},
    };
    for (const Case& c : cases) {
        const TypeDesc* desc = registry().find(c.type);
        ASSERT_NE(desc, nullptr) << c.type;
        for (const char* m : c.methods) {
            const MethodDesc* method = desc->method(m);
            // Stops before method is dereferenced. The message joins type and method, for example
            // "BOARD.SetData", because the loop sets no trace.
            ASSERT_NE(method, nullptr) << c.type << "." << m;
            // Not fatal, so one run reports each wrong kind up to the first missing method. If
            // OnMainMenu were registered without an argument, it would fail here against Bool.
            EXPECT_EQ(method->arg, c.arg) << c.type << "." << m;
        }
    }
}

} // namespace
} // namespace th::test
