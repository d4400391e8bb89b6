#include "game/state/outcome.h"

#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"

namespace th {

OutcomeDialogs* director(const Component& who) {
    SceneObject* gp = checked::find(who, "GamePlay");
    if (!gp) return nullptr;
    auto* d = gp->get_component<OutcomeDialogs>();
    if (!d) checked::report_missing(who, "GameController on 'GamePlay'");
    return d;
}

void outcome_step(const Component& who) {
    GameManager& gm = GameManager::Instance();
    if (gm.gameover) return;
    OutcomeDialogs* d = director(who);
    if (!d) return;
    if (gm.time || gm.pause) {
        if (gm.check1 == 1) {
            d->ShowTimeOver();
            return;
        }
        gm.check1 = 2;
        // Under the pause popup only the claim is made; the director opens the dialog once the pause is over
        if (gm.pause) return;
    }
    d->ShowLevelCompleteDialog();
}

} // namespace th
