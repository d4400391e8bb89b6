// The outcome dialogs and the per-frame outcome checks
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"

#include "game/gameplay/game_controller.h"
#include "game/levels/level_table.h"
#include "game/services/ads_facade.h"
#include "game/services/analytics_unity.h"
#include "game/state/bool_prefs.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/driving_widgets.h"
#include "game/state/game_manager.h"
#include "game/state/outcome.h"
#include "game/state/sounds_manager.h"

namespace th {

void GameController::hide_controls_for_outcome() {
    GameManager& gm = GameManager::Instance();
    bool ship_only = level_row(gm.i_CurrentLevel).ship_only;
    switch (gm.i) {
    case 1:
        if (ship_only) checked::set_active(*this, &GameController::shipbtn, false);
        checked::set_active(*this, &GameController::toopbtn, false);
        widgets::hide(*this, &GameController::controls);
        break;
    case 2:
        checked::set_active(*this, &GameController::shipbtn, false);
        if (ship_only) {
            checked::set_active(*this, &GameController::toopbtn, false);
        } else {
            checked::set_active(*this, &GameController::topocontrol, false);
        }
        break;
    case 3: widgets::hide_third_stage(*this, &GameController::controls); break;
    default: break;
    }
}

void GameController::update() {
    GameManager& gm = GameManager::Instance();
    // Back (Escape, B) and pause (Pause, Start) both pause a running level and resume a paused one
    if (input().back_pressed() || input().pause_pressed()) back_key();
    // 1: a win claimed while stopped opens once the level is not paused. The dialog is asked for only until it
    // has been shown, so its reports and advert requests are not repeated every frame.
    if (!gm.pause && gm.gamewin && gm.check1 == 2 && !win) {
        if (OutcomeDialogs* d = director(*this)) d->ShowLevelCompleteDialog();
    }
    // 2
    if (!(gm.timer < 1.0f) || !gm.b_IsTimeEnable) return;
    // The countdown ran out. Under the pause popup that waits, armed, for the first frame after resuming:
    // taking it now would disarm the countdown with no dialog to show for it.
    if (gm.pause) return;
    // 3: a level that already failed shows no time over, and time over is shown once (a second showing in the
    // same frame would report the failure twice)
    if (!gm.gameover) {
        if (OutcomeDialogs* d = director(*this)) d->ShowTimeOver();
        if (!gm.gamewin && !gm.gameover) {
            gm.time = true;
            checked::set_button(*this, checked::find(*this, "PauseBtn"), false);
        } else if (gm.check1 == 2) {
            if (OutcomeDialogs* d = director(*this)) d->ShowLevelCompleteDialog();
        } else {
            gm.check1 = 1;
        }
    }
    gm.blink = false;
    gm.b_IsTimeEnable = false;
}

void GameController::quiet_for_dialog(Ref<AudioSource> SoundsManager::*cue) {
    clock().set_time_scale(0.0f);
    offSounds();
    if (SoundsManager* sm = sound_manager()) onSpecificSound(checked::ref(*this, *sm, cue));
}

void GameController::play_outcome_cue(SoundsLocation cue, bool only_with_sound) {
    SoundsManager* sm = sound_manager();
    if (!sm) return;
    if (!only_with_sound || sound_on()) sm->Play_Sound(cue);
    if (vibration_on()) device().vibrate();
}

void GameController::freeze_for_failure(bool hide_indicator) {
    checked::set_active(*this, &GameController::map, false);
    if (hide_indicator) checked::set_active(*this, &GameController::indicate, false);
    checked::set_active(*this, &GameController::cam1, false);
    checked::set_scale(*this, &GameController::ta, widgets::kScaleHidden);
    checked::set_kinematic(*this, &GameController::position, true);
    checked::set_kinematic(*this, &GameController::truck, true);
    checked::set_active(*this, &GameController::playerbar, false);
    hide_controls_for_outcome();
}

void GameController::ShowLevelCompleteDialog() {
    GameManager& gm = GameManager::Instance();
    int level = gm.i_CurrentLevel;
    // Reports and the advert request go out with the first call only
    bool first_call = !win;
    // 1
    quiet_for_dialog(&SoundsManager::LevelComplete_DS);
    // 2
    if (!win && !gm.b_IsGameOver) {
        checked::set_active(*this, &GameController::cam1, false);
        hide_controls_for_outcome();
        const LevelRow& row = level_row(level);
        if (row.dialog_camera > 0) checked::set_active(*this, GameManager::level_camera(row.dialog_camera), false);
        if (row.dialog_shows_main_camera) checked::set_active(*this, &GameManager::go_MainCamera, true);
        checked::set_active(*this, &GameManager::go_OverlayCamera, true);
        if (level == kCampaignLevels) {
            play_outcome_cue(SoundsLocation::LevelComplete, false);
            onPopup(3);
        } else {
            clock().set_time_scale(0.0f);
            onPopup(2);
            BoolPrefs::SetBool("LEVEL_" + std::to_string(level + 1) + "_LOCKED", false);
            log::debug("Level complete: " + std::to_string(level));
            play_outcome_cue(SoundsLocation::LevelComplete, false);
        }
        // Progress counts as soon as the dialog opens, so leaving it by Menu or Replay keeps it
        if (prefs().get_int("LevelsUnlocked", 0) == level - 1) prefs().set_int("LevelsUnlocked", level);
    }
    // 3
    win = true;
    if (!first_call) return;
    // 4
    AnalyticsUnity::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::Interstitial, "Level Complete");
    // 5
    if (AdsFacade* ads = ads_facade()) {
        log::debug("inters ADs");
        AnalyticsUnity::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::Interstitial, "Level Complete");
        ads->ShowInterstitial();
    }
}

void GameController::ShowTimeOver() {
    // 1
    quiet_for_dialog(&SoundsManager::LevelFail_DS);
    // 2, 3
    freeze_for_failure(false);
    checked::set_hud(*this, false);
    // 4
    play_outcome_cue(SoundsLocation::LevelFail, true);
    // 5
    onPopup(1);
    // 6
    if (AdsFacade* ads = ads_facade()) {
        log::debug("inters ADs");
        ads->ShowInterstitial();
    }
    // 7
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed,
                                level_text(GameManager::Instance().i_CurrentLevel));
}

void GameController::ShowGameOverDialog() {
    // 1
    quiet_for_dialog(&SoundsManager::LevelFail_DS);
    // 2, 3
    freeze_for_failure(true);
    checked::set_hud(*this, false);
    // 4
    onPopup(4);
    // 5: whatever "Sound" holds
    play_outcome_cue(SoundsLocation::LevelFail, false);
    // 6
    scheduler().start_routine(*this, "ISAdDelay");
}

void GameController::ShowLevelOverDialog() {
    quiet_for_dialog(&SoundsManager::LevelFail_DS);
    freeze_for_failure(false);
    log::debug("1");
    checked::set_hud(*this, false);
    play_outcome_cue(SoundsLocation::LevelFail, false);
    onPopup(4);
    scheduler().start_routine(*this, "ISAdDelay");
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed,
                                level_text(GameManager::Instance().i_CurrentLevel));
}

void GameController::startAdDelay() {
    scheduler().start_routine(*this, "ISAdDelay");
}

Routine GameController::ISAdDelay() {
    co_await wait_seconds(0.2f);
    if (AdsFacade* ads = ads_facade()) {
        AnalyticsUnity::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::Interstitial, "Level_Failed");
        ads->ShowInterstitial();
    }
    co_await wait_seconds(0.2f);
}

void GameController::ads() {
    if (adscheck) return;
    adscheck = true;
    clock().set_time_scale(0.0f);
    log::debug("ok");
}

void GameController::ads1() {
    if (adscheck) return;
    adscheck = true;
    clock().set_time_scale(0.0f);
}

} // namespace th
