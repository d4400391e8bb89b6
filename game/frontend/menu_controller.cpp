/*
 * Runs the menu around one flag, isMainMenu, which opening the exit panel or reopening the policy
 * clears and which answering those panels sets again. awake settles which instance is the live one
 * before start seeds the preferences, asks for the menu sound, shows the menu and brings up the
 * ads. Showing the menu's elements and setting the flag are separate steps, so each method that
 * returns to the menu does both.
 */
#include "game/frontend/menu_controller.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "engine/time/clock.h"

#include "game/frontend/front_end.h"
#include "game/services/analytics_unity.h"
#include "game/services/app_settings.h"
#include "game/services/mob_ads_network.h"
#include "game/state/checked_audio.h"
#include "game/state/checked_objects.h"

namespace th {

Ref<MenuController> MenuController::instance;

void MenuController::describe(TypeInfo<MenuController>& t) {
    t.field("MainMenu", &MenuController::MainMenu); // the title, the buttons: hidden while a panel has the screen
    t.field("Policy_Panel", &MenuController::Policy_Panel); // shown at start until "Privacy" is 1
    t.field("Exit_Panel", &MenuController::Exit_Panel);     // drawn above every other panel

    t.method("PlayBtn", &MenuController::PlayBtn);
    t.method("RateUSBtn", &MenuController::RateUSBtn);
    t.method("MainToSettings", &MenuController::MainToSettings);
    t.method("settings_Ok", &MenuController::settings_Ok);
    t.method("PolicyBtn", &MenuController::PolicyBtn);
    t.method("PolicyAcceptBtn", &MenuController::PolicyAcceptBtn);
    t.method("OpenPrivacyBtn", &MenuController::OpenPrivacyBtn);
    t.method("ExitYes", &MenuController::ExitYes);
    t.method("ExitNo", &MenuController::ExitNo);
    t.method("ExitBtn", &MenuController::ExitBtn);
    t.method("OnMainMenu", &MenuController::OnMainMenu);
    t.method("OnStartPolicyPanel", &MenuController::OnStartPolicyPanel);
    t.method("buttonClick", &MenuController::buttonClick);
}

void MenuController::awake() {
    // The time scale outlives a scene that set it to 0, as the rate-us popup does, so it is put
    // back before anything else here, even by a duplicate.
    clock().set_time_scale(1.0f);
    // The first live instance stays and a later one destroys its own object. The flag makes start
    // return at once should it still run on that object.
    if (instance && instance.get() != this) {
        duplicate_ = true;
        world().destroy(&object());
        return;
    }
    instance = Ref<MenuController>(this);
}

void MenuController::start() {
    if (duplicate_) return;
    isMainMenu = true;
    PreferenceStore& store = prefs();
    // A missing "FirstTime" reads as 0, so the three settings are switched on once only; a setting
    // the player later turns off keeps its 0 at the next start.
    if (store.get_int("FirstTime", 0) == 0) {
        store.set_int("Music", 1);
        store.set_int("Sound", 1);
        store.set_int("Vibration", 1);
        store.set_int("FirstTime", 1);
    }
    // With no sound manager, or with sound off, the listener's volume and pause state are left as
    // they were.
    if (SoundsManager* sm = SoundsManager::instance.get(); sm && front_end::sound_on()) {
        checked::set_listener_volume(1.0f);
        checked::set_listener_paused(false);
        sm->Play_Sound(SoundsLocation::MainMenu);
    }
    OnMainMenu(true);
    OnStartPolicyPanel();
    device().set_keep_awake(true);
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) {
        // Initialisation is skipped when the facade already reports it as done; the banner is
        // asked for either way.
        if (!ads->initialized) ads->InitializeAds();
        ads->showBanner();
    }
}

void MenuController::update() {
    // A press, not a hold: the press that left the selection screen must not also open this panel
    if (input().back_pressed() && isMainMenu) open_exit_panel();
}

// With the flag cleared, further back presses do nothing until ExitNo sets it. The menu's elements
// stay shown beneath the panel.
void MenuController::open_exit_panel() {
    checked::set_active(*this, &MenuController::Exit_Panel, true);
    isMainMenu = false;
}

// An empty list is fine and does nothing. The flag isMainMenu is not touched here, so callers set
// it themselves.
void MenuController::OnMainMenu(bool IsActive) {
    for (int k = 0; k < static_cast<int>(MainMenu.size()); ++k) {
        checked::set_active(*this, &MenuController::MainMenu, k, IsActive);
    }
}

// Only 0 and 1 are acted on: any other stored value leaves the panel as the scene has it.
void MenuController::OnStartPolicyPanel() {
    int privacy = prefs().get_int("Privacy", 0);
    if (privacy == 0) {
        checked::set_active(*this, &MenuController::Policy_Panel, true);
    } else if (privacy == 1) {
        checked::set_active(*this, &MenuController::Policy_Panel, false);
    }
}

void MenuController::buttonClick() {
    front_end::cue(SoundsLocation::ButtonSound);
}

void MenuController::PlayBtn() {
    front_end::cue(SoundsLocation::PlayBtnSoun);
    AnalyticsUnity::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::PlayButtonClicked);
    // The standard screen is the next scene in build order; a build may name another one in its settings
    std::string screen = app_settings::selection_screen();
    // "Selection" is not loaded by name: it stands for one step forward in build order. Any other
    // text goes to load_scene as it is.
    if (screen == "Selection") {
        front_end::load_next_in_build_order(world(), 1);
    } else {
        world().load_scene(screen);
    }
}

void MenuController::RateUSBtn() {
    buttonClick();
    device().open_url(app_settings::store_page_address());
}

void MenuController::MainToSettings() {
    buttonClick();
    if (SoundsManager* sm = SoundsManager::instance.get()) sm->SettingsPanel();
}

void MenuController::settings_Ok() {
    if (SoundsManager* sm = SoundsManager::instance.get()) {
        buttonClick();
        sm->SettingsPanelOk();
    }
}

// Clearing the flag keeps the back key from opening the exit panel over the policy.
void MenuController::PolicyBtn() {
    checked::set_active(*this, &MenuController::Policy_Panel, true);
    OnMainMenu(false);
    isMainMenu = false;
    buttonClick();
}

void MenuController::PolicyAcceptBtn() {
    prefs().set_int("Privacy", 1);
    checked::set_active(*this, &MenuController::Policy_Panel, false);
    isMainMenu = true;
    OnMainMenu(true);
    buttonClick();
}

// Opening the policy stores the same 1 as accepting it, so the panel is hidden at later starts as
// well.
void MenuController::OpenPrivacyBtn() {
    device().open_url(app_settings::privacy_policy_address());
    prefs().set_int("Privacy", 1);
    checked::set_active(*this, &MenuController::Policy_Panel, false);
    OnMainMenu(true);
    isMainMenu = true;
    buttonClick();
}

void MenuController::ExitYes() {
    buttonClick();
    // Reported before the quit call, while the app is certain to be running.
    AnalyticsUnity::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::QuitedGame);
    device().quit();
}

void MenuController::ExitNo() {
    buttonClick();
    checked::set_active(*this, &MenuController::Exit_Panel, false);
    OnMainMenu(true);
    isMainMenu = true;
}

// The click sounds even while a panel is in front; only the opening depends on the flag.
void MenuController::ExitBtn() {
    buttonClick();
    if (isMainMenu) open_exit_panel();
}

} // namespace th
