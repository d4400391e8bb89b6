/*
 * Chooses between the time-over and level-complete dialogs from the flags in GameManager. Both
 * functions stop on a game over and reach the dialogs through the caller's director. Without
 * options the choice is left to the plain outcome step.
 */
#include "game/missions/outcome_step.h"

#include "game/state/game_manager.h"
#include "game/state/outcome.h"

namespace th {

void run_outcome_step(const Component& who, OutcomeOptions options) {
    if (!options.set_time_before_time_over && !options.set_gamewin) {
        outcome_step(who);
        return;
    }
    GameManager& gm = GameManager::Instance();
    if (gm.gameover) return;
    OutcomeDialogs* d = director(who);
    if (!d) return;
    if (gm.time || gm.pause) {
        // A check1 of 1 keeps the time-over result; other values become 2. If time is up but the
        // game is not paused, the level-complete dialog then opens at once.
        if (gm.check1 == 1) {
            if (options.set_time_before_time_over) gm.time = true;
            d->ShowTimeOver();
            return;
        }
        gm.check1 = 2;
        if (options.set_gamewin) gm.gamewin = true;
        // Under the pause popup only the claim is made; the director opens the dialog once the pause is over
        if (gm.pause) return;
    }
    if (options.set_gamewin) gm.gamewin = true;
    d->ShowLevelCompleteDialog();
}

void run_outcome_unless_stopped(const Component& who) {
    GameManager& gm = GameManager::Instance();
    if (gm.gameover || gm.time || gm.pause) return;
    OutcomeDialogs* d = director(who);
    if (!d) return;
    gm.gamewin = true;
    d->ShowLevelCompleteDialog();
}

} // namespace th
