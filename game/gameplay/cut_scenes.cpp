// The director's level-end cut scenes: a cut to a fixed camera while a scripted prop plays, then, a few
// seconds later, the level-complete dialog (or, on level 8, the start of the next delivery stage).
#include <string>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/animation/animation.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"
#include "engine/ui/canvas.h"

#include "game/gameplay/game_controller.h"
#include "game/levels/level_table.h"
#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

namespace {
// Returns the first row of the level's cut list whose stage is 0, which fits every stage, or
// equals the given stage. A stage 0 row therefore hides any row listed after it. With rows for
// stages 1 and 2 only, stage 3 gives null and no cut is played.
const CutShot* cut_shot(int level, int stage) {
    for (const CutShot& shot : level_row(level).missions.cut) {
        if (shot.stage == 0 || shot.stage == stage) return &shot;
    }
    return nullptr;
}
} // namespace

// Stages the cut for the current level and stage, then hands over to DialogTimer, which waits and
// decides what follows. Without a matching row it returns before the timer starts, so no ending
// comes from this call.
void GameController::ShowAnimation() {
    GameManager& gm = GameManager::Instance();
    const CutShot* row = cut_shot(gm.i_CurrentLevel, gm.i);
    if (!row) return;
    if (row->log_line) log::debug("cut scene of level " + std::to_string(gm.i_CurrentLevel));
    // A camera number of 0 or less keeps the present view.
    if (row->camera > 0) {
        checked::set_active(*this, GameManager::level_camera(row->camera), true);
        checked::set_active(*this, &GameManager::go_MainCamera, false);
    }
    if (row->time_scale_one) clock().set_time_scale(1.0f);
    if (row->animation) {
        SceneObject* prop = checked::find(*this, row->animation);
        if (auto* a = checked::component<Animation>(*this, prop)) a->play();
    }
    // The timer starts even when the prop or its animation is not found, so the ending does not
    // depend on the prop.
    scheduler().start_routine(*this, DialogTimer());
}

// Gives driving back between two stages: canvas, countdown, arrow, truck physics and overlay.
// DialogTimer restores the main camera and raises gm.i before calling this.
void GameController::release_next_stage() {
    GameManager& gm = GameManager::Instance();
    if (SceneObject* canvas = checked::find(*this, "VehCanvas")) {
        if (auto* c = checked::component<Canvas>(*this, canvas)) c->set_enabled(true);
    }
    gm.b_IsTimeEnable = true;
    SceneObject* truck = checked::find(*this, "Model_Truck");
    checked::set_behaviour_enabled(*this, truck, "ArrowHandler", true);
    checked::set_kinematic(*this, truck, false);
    checked::set_active(*this, &GameManager::go_OverlayCamera, true);
}

void GameController::open_dialog_after_cut() {
    GameManager& gm = GameManager::Instance();
    // A failure or a time over that came first stands; a pause only defers the dialog until play resumes
    if (gm.gameover || gm.time) return;
    if (gm.pause) {
        // These two values record the win that is still owed. ReplayBtnUp clears both, so a
        // restart does not inherit it.
        gm.check1 = 2;
        gm.gamewin = true;
        return;
    }
    ShowLevelCompleteDialog();
}

// The ending is chosen from the level current before the wait, while gm.i and the outcome flags
// are read after it. A level without an ending finishes the routine at once.
Routine GameController::DialogTimer() {
    log::debug("I am Dialouge delay timer");
    GameManager& gm = GameManager::Instance();
    const std::optional<CutEnding>& ending = level_row(gm.i_CurrentLevel).missions.cut_ending;
    if (!ending) co_return;
    const CutEnding* row = &*ending;
    co_await wait_seconds(row->wait);
    if (row->time_scale_one) clock().set_time_scale(1.0f);
    if (row->log_line) log::debug(row->log_line);
    switch (row->kind) {
    case CutEnding::dialog:
        checked::set_active(*this, &GameManager::go_OverlayCamera, true);
        open_dialog_after_cut();
        break;
    case CutEnding::next_stage:
        // Each finished cut moves the delivery on by one: stage 1 becomes 2, 2 becomes 3, and only
        // the cut of stage 3 leads to the dialog. The else branches matter, because gm.i has just
        // been raised and separate tests would run the next stage's branch in the same pass.
        if (gm.i == 1) {
            checked::set_active(*this, &GameManager::go_Level6Camera, false);
            checked::set_active(*this, &GameManager::go_MainCamera, true);
            checked::set_active(*this, &GameManager::go_Level8, false);
            gm.i = 2;
            release_next_stage();
        } else if (gm.i == 2) {
            checked::set_active(*this, &GameManager::go_Level4Camera, false);
            checked::set_active(*this, &GameManager::go_MainCamera, true);
            gm.i = 3;
            release_next_stage();
        } else if (gm.i == 3) {
            checked::set_active(*this, &GameManager::go_OverlayCamera, true);
            open_dialog_after_cut();
        }
        break;
    case CutEnding::driving_view:
        // The row names the cut camera to switch off, which returns the view to the main camera
        // before the dialog is considered.
        checked::set_active(*this, GameManager::level_camera(row->hidden_camera), false);
        checked::set_active(*this, &GameManager::go_MainCamera, true);
        if (row->released) checked::set_kinematic_by_name(*this, row->released, false);
        if (row->overlay) checked::set_active(*this, &GameManager::go_OverlayCamera, true);
        open_dialog_after_cut();
        break;
    }
}

void GameController::camer() {
    scheduler().invoke(*this, "waitg", 1.5f);
}

void GameController::camer11() {
    scheduler().invoke(*this, "waitg", 1.5f);
}

void GameController::waitg() {
    ShowLevelCompleteDialog();
}

} // namespace th
