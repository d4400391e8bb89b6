#include "game/missions/outcome_step.h"

#include "engine/core/registry.h"

#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

namespace {
Component* director(const Component& who) {
    return checked::component_by_type(who, checked::find(who, "GamePlay"), "GameController");
}
} // namespace

void run_outcome_step(const Component& who, OutcomeOptions options) {
    GameManager& gm = GameManager::Instance();
    if (gm.gameover) return;
    Component* d = director(who);
    if (!d) return;
    if (gm.time || gm.pause) {
        if (gm.check1 == 1) {
            if (options.set_time_before_time_over) gm.time = true;
            call_method(*d, "ShowTimeOver");
            return;
        }
        gm.check1 = 2;
    }
    if (options.set_gamewin) gm.gamewin = true;
    call_method(*d, "ShowLevelCompleteDialog");
}

void run_outcome_unless_stopped(const Component& who) {
    GameManager& gm = GameManager::Instance();
    if (gm.gameover || gm.time || gm.pause) return;
    Component* d = director(who);
    if (!d) return;
    gm.gamewin = true;
    call_method(*d, "ShowLevelCompleteDialog");
}

} // namespace th
