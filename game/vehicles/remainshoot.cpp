/*
 * Copies GameManager's shot count into a text each frame and colours it while the count isn't
 * zero. At exactly zero it turns to the outcome flags and returns before the colouring, so the
 * text keeps its last colour.
 */
#include "game/vehicles/remainshoot.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/registry.h"
#include "engine/ui/text.h"

#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"

namespace th {

void remainshoot::describe(TypeInfo<remainshoot>& t) {
    t.field("shoot", &remainshoot::shoot);
}

std::string remainshoot::format_count(int n) {
    char buf[16];
    // The sign is dropped first so that the width of two counts digits only: 7 gives "07", -3
    // gives "-03" and 120 stays "120".
    std::snprintf(buf, sizeof buf, "%02d", std::abs(n));
    return (n < 0 ? "-" : "") + std::string(buf);
}

void remainshoot::update() {
    GameManager& gm = GameManager::Instance();
    TextMesh* text = checked::ref(*this, &remainshoot::shoot);
    // 1
    if (text) text->text = format_count(gm.shoot);
    // 2: out of shots fails the level once; a level already won or timed out keeps its outcome
    if (gm.shoot == 0) {
        // popcheck is set inside, so later frames at zero don't ask for the dialog again.
        if (gm.popcheck == 0 && !gm.gamewin && !gm.time) {
            gm.popcheck = 1;
            gm.gameover = true;
            checked::call(*this, checked::find(*this, "GamePlay"), "GameController", "ShowGameOverDialog");
        }
        return;
    }
    // 3
    if (text) text->color = gm.shoot > 3 ? Color{1.0f, 1.0f, 1.0f, 1.0f} : Color{1.0f, 0.0f, 0.0f, 1.0f};
}

} // namespace th
