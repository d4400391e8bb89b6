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
#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

namespace {

const char* const kCycle = "Ice cream Cycle With Baby";
const char* const kMilk = "Milk Animation";

// The cut of each level (level 8 by its stage; stage 0 matches any other stage)
struct CutRow {
    int level;
    int stage = 0;
    int camera = 0;              // "CameraLevel<n>" shown; 0: the driving camera stays
    bool time_scale_one = false; // the time scale is set to 1
    const char* animation = nullptr;
    bool log_line = false;
};

const CutRow kCuts[] = {
    {.level = 1, .camera = 1, .time_scale_one = true, .animation = kCycle, .log_line = true},
    {.level = 2, .camera = 2, .time_scale_one = true, .animation = kCycle},
    {.level = 3, .camera = 3, .time_scale_one = true, .animation = kCycle},
    {.level = 4, .camera = 4, .animation = kCycle, .log_line = true},
    {.level = 5, .camera = 5, .animation = kCycle, .log_line = true},
    {.level = 6, .camera = 6, .time_scale_one = true, .animation = kCycle, .log_line = true},
    {.level = 7, .camera = 2, .time_scale_one = true, .animation = kCycle},
    {.level = 8, .stage = 1, .camera = 6, .time_scale_one = true, .animation = kCycle},
    {.level = 8, .stage = 2, .camera = 4, .time_scale_one = true, .animation = kCycle},
    {.level = 8, .stage = 3, .camera = 3, .time_scale_one = true, .animation = kCycle},
    {.level = 8},
    {.level = 9, .camera = 6, .time_scale_one = true, .animation = kMilk},
    {.level = 10, .camera = 5, .time_scale_one = true, .animation = kMilk},
};

// How each level's cut ends
enum class CutEnd {
    Dialog,      // the level-complete dialog
    NextStage,   // level 8: the next delivery stage, or the dialog after the last
    DrivingView, // back to the driving camera, then the dialog
};

struct CutEndRow {
    int level;
    float wait;
    bool time_scale_one = true;
    CutEnd end = CutEnd::Dialog;
    int hide_camera = 0;             // the cut-scene camera hidden again (driving view)
    const char* release = nullptr;   // the vehicle set moving again (driving view)
    bool overlay = true;             // the overlay camera is shown
    const char* log_line = nullptr;
};

const CutEndRow kCutEnds[] = {
    {.level = 1, .wait = 4.0f, .time_scale_one = false},
    {.level = 2, .wait = 5.0f, .log_line = "I am animation Timer"},
    {.level = 3, .wait = 4.0f},
    {.level = 4, .wait = 4.0f},
    {.level = 5, .wait = 4.0f},
    {.level = 6, .wait = 4.0f},
    {.level = 7, .wait = 4.0f},
    {.level = 8, .wait = 4.0f, .end = CutEnd::NextStage},
    {.level = 9,
     .wait = 6.5f,
     .end = CutEnd::DrivingView,
     .hide_camera = 6,
     .release = "Model_Trucks_Flatbed"},
    {.level = 10, .wait = 6.5f, .end = CutEnd::DrivingView, .hide_camera = 5, .overlay = false},
};

const CutRow* cut_row(int level, int stage) {
    for (const CutRow& row : kCuts) {
        if (row.level == level && (row.stage == 0 || row.stage == stage)) return &row;
    }
    return nullptr;
}

const CutEndRow* cut_end_row(int level) {
    for (const CutEndRow& row : kCutEnds) {
        if (row.level == level) return &row;
    }
    return nullptr;
}

} // namespace

void GameController::ShowAnimation() {
    GameManager& gm = GameManager::Instance();
    const CutRow* row = cut_row(gm.i_CurrentLevel, gm.i);
    if (!row) return;
    if (row->log_line) log::debug("cut scene of level " + std::to_string(gm.i_CurrentLevel));
    if (row->camera > 0) {
        checked::set_active(*this, GameManager::level_camera(row->camera),
                            true);
        checked::set_active(*this, &GameManager::go_MainCamera, false);
    }
    if (row->time_scale_one) clock().set_time_scale(1.0f);
    if (row->animation) {
        SceneObject* prop = checked::find(*this, row->animation);
        if (auto* a = checked::component<Animation>(*this, prop)) a->play();
    }
    scheduler().start_routine(*this, DialogTimer());
}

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
        gm.check1 = 2;
        gm.gamewin = true;
        return;
    }
    ShowLevelCompleteDialog();
}

Routine GameController::DialogTimer() {
    log::debug("I am Dialouge delay timer");
    GameManager& gm = GameManager::Instance();
    const CutEndRow* row = cut_end_row(gm.i_CurrentLevel);
    if (!row) co_return;
    co_await wait_seconds(row->wait);
    if (row->time_scale_one) clock().set_time_scale(1.0f);
    if (row->log_line) log::debug(row->log_line);
    switch (row->end) {
    case CutEnd::Dialog:
        checked::set_active(*this, &GameManager::go_OverlayCamera, true);
        open_dialog_after_cut();
        break;
    case CutEnd::NextStage:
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
    case CutEnd::DrivingView:
        checked::set_active(*this, GameManager::level_camera(row->hide_camera), false);
        checked::set_active(*this, &GameManager::go_MainCamera, true);
        if (row->release) checked::set_kinematic_by_name(*this, row->release, false);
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
