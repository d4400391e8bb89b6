// The main menu on the real scene: the first-run flow (settings, privacy policy, consent), the back key, the
// buttons that leave or open panels, and the sound manager's settings panel across scene changes.
#include "engine/ui/toggle.h"

#include "game/frontend/menu_controller.h"
#include "game/services/mob_ads_network.h"
#include "game/state/sounds_manager.h"

#include "tests/game/frontend/front_end_fixture.h"

namespace th::test {
namespace {

class MenuTest : public FrontEndTest {
protected:
    // The buttons and the title are separate objects, so the menu counts as shown only when both
    // are.
    bool menu_shown() { return shown("MenuUI/MenuButtons") && shown("MenuUI/Title"); }
    bool policy_shown() { return shown("MenuDialogs/PolicyPanel"); }
    bool consent_shown() { return shown("MenuDialogs/ConsentPanel"); }
    bool exit_shown() { return shown("MenuDialogs/ExitPanel"); }
};

TEST_F(MenuTest, FirstLaunchAsksForThePolicyThenConsentAndLaterLaunchesAskNothing) {
    launch();
    frames(2);
    // The fallback -1 differs from both 0 and 1, so a missing key cannot pass for a stored value.
    // The two answers, in contrast, must have no key at all until the player gives them.
    for (const char* k : {"FirstTime", "Music", "Sound", "Vibration"})
        EXPECT_EQ(store().get_int(k, -1), 1) << k;
    EXPECT_FALSE(store().has_key("Privacy"));
    EXPECT_FALSE(store().has_key("ConsentSet"));
    // One flow: the policy is on top, the consent question waits under it, the menu under both
    EXPECT_TRUE(policy_shown());
    EXPECT_TRUE(consent_shown());
    EXPECT_TRUE(menu_shown());
    // Something must receive a press at the centre of the Yes button, and it must not be the
    // button itself. The first check rules out an empty spot, which would satisfy the second one
    // without anything covering the button.
    ASSERT_NE(ui().receiver_at(UiSystem::screen_center(*at("MenuDialogs/ConsentPanel/Panel/ConsentYes"))), nullptr);
    EXPECT_NE(ui().receiver_at(UiSystem::screen_center(*at("MenuDialogs/ConsentPanel/Panel/ConsentYes"))),
              at("MenuDialogs/ConsentPanel/Panel/ConsentYes"))
        << "the consent answer must wait until the policy is accepted";

    tap("MenuDialogs/PolicyPanel/Panel/PolicyAccept");
    EXPECT_EQ(store().get_int("Privacy", 0), 1);
    EXPECT_FALSE(policy_shown());
    EXPECT_TRUE(consent_shown());
    tap("MenuDialogs/ConsentPanel/Panel/ConsentYes");
    EXPECT_EQ(store().get_int("ConsentSet", -1), 1);
    EXPECT_FALSE(consent_shown());
    EXPECT_TRUE(menu_shown());

    // The relaunch builds a new engine over the same data folder, so only the stored answers can
    // keep the panels closed.
    relaunch();
    frames(2);
    EXPECT_FALSE(policy_shown());
    EXPECT_FALSE(consent_shown());
    EXPECT_TRUE(menu_shown());
    // The stored answer starts the facade at the consent panel's start, with consent
    MobAdsNetwork* facade = MobAdsNetwork::instance.get();
    ASSERT_NE(facade, nullptr);
    EXPECT_TRUE(facade->initializedCalled);
    EXPECT_TRUE(facade->consentSet);
    EXPECT_TRUE(ads().consent());
}

TEST_F(MenuTest, DeclinedConsentIsStoredAndNotAskedAgain) {
    launch();
    frames(2);
    tap("MenuDialogs/PolicyPanel/Panel/PolicyAccept");
    tap("MenuDialogs/ConsentPanel/Panel/ConsentAbout");
    EXPECT_TRUE(shown("MenuDialogs/ConsentPrivacy"));
    tap("MenuDialogs/ConsentPrivacy/Panel/ConsentPrivacyOk");
    EXPECT_FALSE(shown("MenuDialogs/ConsentPrivacy"));
    tap("MenuDialogs/ConsentPanel/Panel/ConsentNo");
    // A refusal is stored as 0 and an open question as no key. With -1 as the fallback the two
    // stay apart, and the next launch has to look for the key and not for a value other than 0.
    EXPECT_EQ(store().get_int("ConsentSet", -1), 0);

    relaunch();
    frames(5);
    EXPECT_FALSE(consent_shown());
    EXPECT_FALSE(MobAdsNetwork::instance->consentSet);
    EXPECT_GT(logged("extras {npa=1}"), 0);
}

// The link to the policy text stores the same answer as the accept button and closes the panel.
// The device keeps a record of the address it was asked to open, and the test counts that.
TEST_F(MenuTest, OpeningThePolicyPageCountsAsAcceptance) {
    launch();
    frames(2);
    tap("MenuDialogs/PolicyPanel/Panel/PolicyRead");
    EXPECT_EQ(store().get_int("Privacy", 0), 1);
    EXPECT_FALSE(policy_shown());
    EXPECT_EQ(dev().count("open_url https://tidehaul.example.com/privacy"), 1);
}

TEST_F(MenuTest, BackKeyOpensTheExitPanelOnlyOverTheBareMenu) {
    store_first_run_answers();
    launch();
    frames(2);
    ASSERT_FALSE(policy_shown());
    key("escape");
    EXPECT_TRUE(exit_shown());
    EXPECT_TRUE(menu_shown()) << "the menu stays underneath";
    // Pressing again does nothing more; No returns to the menu and the key works again
    key("escape");
    // The second press must neither close the panel nor leave the app; only the panel's own
    // buttons do that.
    EXPECT_TRUE(exit_shown());
    tap("MenuDialogs/ExitPanel/Panel/ExitNo");
    EXPECT_FALSE(exit_shown());
    key("escape");
    EXPECT_TRUE(exit_shown());
    tap("MenuDialogs/ExitPanel/Panel/ExitYes");
    EXPECT_TRUE(dev().quit_requested());
    EXPECT_EQ(analytics_->count("MainMenu QuitedGame=None"), 1);
}

TEST_F(MenuTest, TheBackKeyIsIgnoredWhileThePolicyIsOpenedFromTheMenu) {
    store_first_run_answers();
    launch();
    frames(2);
    tap("MenuUI/MenuButtons/PrivacyBtn");
    EXPECT_TRUE(policy_shown());
    // Opened from its button, the policy replaces the menu, while on a first launch it lies over a
    // menu that stays shown. The back key finds no bare menu here, so the exit panel must stay
    // closed.
    EXPECT_FALSE(menu_shown());
    key("escape");
    EXPECT_FALSE(exit_shown());
    tap("MenuDialogs/PolicyPanel/Panel/PolicyAccept");
    EXPECT_TRUE(menu_shown());
    // The on-screen exit button does what the back key does
    tap("MenuUI/MenuButtons/ExitBtn");
    EXPECT_TRUE(exit_shown());
}

TEST_F(MenuTest, PlayReportsAndLoadsTheSelectionScreen) {
    store_first_run_answers();
    launch();
    frames(2);
    tap("MenuUI/MenuButtons/PlayBtn");
    // The name is checked with no further frames, so the change of scene has to be complete within
    // the two frames of the tap.
    EXPECT_EQ(scene_name(), "Selection");
    EXPECT_EQ(analytics_->count("MainMenu PlayButtonClicked=None"), 1);
}

TEST_F(MenuTest, RateOpensTheStorePageWithThePackage) {
    store_first_run_answers();
    launch();
    frames(2);
    tap("MenuUI/MenuButtons/RateBtn");
    EXPECT_EQ(dev().count("open_url https://store.example.com/apps/details?id=com.tidehaul.game"), 1);
}

TEST_F(MenuTest, TheSettingsPanelKeepsWorkingAfterTheMenuIsLoadedAgain) {
    store_first_run_answers();
    launch();
    frames(2);
    // Out to the selection and back: the menu scene is loaded again and its sound manager copy removes itself
    tap("MenuUI/MenuButtons/PlayBtn");
    ASSERT_EQ(scene_name(), "Selection");
    // Leaving the selection with the back key loads the menu scene a second time, which is the
    // case under test: the panel has to work through the sound manager that survived and not
    // through the copy the scene brought along.
    key("escape");
    ASSERT_EQ(scene_name(), "MainMenu");
    frames(2);
    tap("MenuUI/MenuButtons/SettingsBtn");
    ASSERT_TRUE(shown("SoundsManager/SettingsCanvas/Settings"));
    // The instance is fetched after the reload, so it is the manager that is in charge now.
    SoundsManager* sm = SoundsManager::instance.get();
    ASSERT_NE(sm, nullptr);
    ASSERT_TRUE(sm->MusicToggle);
    EXPECT_TRUE(sm->MusicToggle->is_on());
    tap("SoundsManager/SettingsCanvas/Settings/Panel/Music/Switch");
    // Switching off stores 0 at once, before the panel is closed with its OK button. The toggle is
    // checked as well, so that the picture and the stored value cannot drift apart.
    EXPECT_EQ(store().get_int("Music", -1), 0);
    EXPECT_FALSE(sm->MusicToggle->is_on());
    tap("SoundsManager/SettingsCanvas/Settings/Panel/Sound/Switch");
    EXPECT_EQ(store().get_int("Sound", -1), 0);
    tap("SoundsManager/SettingsCanvas/Settings/Panel/SettingsOk");
    EXPECT_FALSE(shown("SoundsManager/SettingsCanvas/Settings"));
    EXPECT_TRUE(menu_shown());
}

} // namespace
} // namespace th::test
