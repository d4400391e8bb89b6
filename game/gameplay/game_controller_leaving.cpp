// The buttons that leave the level, the store page and the switch to the next level inside the scene
#include <cctype>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/time/clock.h"
#include "engine/tween/tween_service.h"

#include "game/gameplay/game_controller.h"
#include "game/services/analytics_unity.h"
#include "game/services/app_settings.h"
#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"
#include "game/state/sounds_manager.h"

namespace th {

std::string GameController::store_page_address() {
    return app_settings::store_page_address();
}

// Only slides the dialog; the change of level happens in NextBtnActive, which is named as the
// completion of the 0.2 second move to local x 0.
void GameController::NextLevelBtnUp() {
    buttonclick();
    if (SceneObject* dialog = checked::find(*this, "LevelCompleteDialog")) {
        TweenRequest r;
        r.x = 0.0f;
        r.duration = 0.2f;
        r.ease = Ease::InCubic;
        r.local = true;
        // The completion is addressed to the director's own object, not to the dialog that moves.
        r.complete_target = ObjectRef(&object());
        r.on_complete = "NextBtnActive";
        tweens().move(*dialog, r);
    }
    // The outcome dialogs stop time, so it is set running again here.
    clock().set_time_scale(1.0f);
}

void GameController::NextBtnActive() {
    GameManager& gm = GameManager::Instance();
    buttonclick();
    onSounds();
    gameover = false;
    // The shared game state outlives the scene, so stage, outcome flags and countdown are put back
    // before the next level loads.
    gm.i = 1;
    gm.a = 1;
    gm.gameover = false;
    gm.gamewin = false;
    gm.pause = false;
    gm.time = false;
    gm.b_IsTimeEnable = false;
    clock().set_time_scale(1.0f);
    int level = gm.i_CurrentLevel;
    int unlocked = prefs().get_int("LevelsUnlocked", 0);
    // Progress rises only when the first locked level is finished. With 3 unlocked, finishing
    // level 4 stores 4, while replaying level 2 leaves 3. The test needs the finished level's
    // number, so it comes before the increment.
    if (level == unlocked + 1) prefs().set_int("LevelsUnlocked", level);
    gm.i_CurrentLevel = level + 1;
    // The standard selection screen is build index 1; a build may name another one in its settings
    std::string screen = app_settings::selection_screen();
    if (screen == "Selection") {
        world().load_scene(1);
    } else {
        world().load_scene(screen);
    }
}

// Reloads the gameplay scene with i_CurrentLevel untouched, so the same level starts again from
// stage 1.
void GameController::ReplayBtnUp() {
    GameManager& gm = GameManager::Instance();
    buttonclick();
    onSounds();
    gm.i = 1;
    gm.gameover = false;
    gm.gamewin = false;
    gm.pause = false;
    gm.time = false;
    gm.a = 1;
    gm.b_IsTimeEnable = false;
    // Drops a dialog that open_dialog_after_cut deferred during a pause.
    gm.check1 = 0;
    gameover = false;
    levelcomplet = false;
    clock().set_time_scale(1.0f);
    world().load_scene(2);
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelRestarted,
                                level_text(gm.i_CurrentLevel));
    log::debug("Player is Replaying the level number=" + std::to_string(gm.i_CurrentLevel));
}

void GameController::MenuBtnUp() {
    GameManager& gm = GameManager::Instance();
    // Without a sound manager the click and cues are skipped, but the reset and the return to the
    // menu still take place.
    if (SoundsManager* sm = sound_manager()) {
        buttonclick();
        onSounds();
        sm->Play_Sound(SoundsLocation::Resume);
        sm->Play_Sound(SoundsLocation::MainMenu);
    }
    gm.i = 1;
    gm.gameover = false;
    gm.gamewin = false;
    gm.pause = false;
    gm.time = false;
    gm.b_IsDialogOpened = false;
    gm.a = 1;
    clock().set_time_scale(1.0f);
    gm.b_IsTimeEnable = false;
    world().load_scene(0);
}

void GameController::rateus() {
    device().open_url(store_page_address());
}

// Swaps level roots without loading a scene. From level 3 it hides root 3, shows root 4 and sets
// the number to 4. Level 10 has no following root, so its own is only hidden.
void GameController::ShowNewLevelInstructions() {
    GameManager& gm = GameManager::Instance();
    int level = gm.i_CurrentLevel;
    if (level >= 1 && level <= 9) {
        checked::set_active(*this, GameManager::level_root(level), false);
        checked::set_active(*this, GameManager::level_root(level + 1), true);
    } else if (level == 10) {
        checked::set_active(*this, &GameManager::go_Level10, false);
    }
    gm.i_CurrentLevel = level + 1;
}

} // namespace th
