/*
 * Entering a trigger counts only when it carries the mission tag and its number matches the
 * current level. Levels 3 to 7 then start an animation through the "GamePlay" object, while level
 * 8 leads to the win, and the level's marker is hidden.
 */
#include "game/vehicles/character_collider.h"

#include <string>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"

#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"
#include "game/state/outcome.h"

namespace th {

void characterCollider::describe(TypeInfo<characterCollider>&) {}

void characterCollider::on_trigger_enter(Collider& other) {
    GameManager& gm = GameManager::Instance();
    const SceneObject& o = other.object();
    log::debug("BEFORE CONDITIOn" + o.name());
    // Done before the tag test, so entering an untagged trigger clears the dialog flag too.
    gm.b_IsDialogOpened = false;
    if (o.tag() != "MissionCollider") return;
    log::debug("Arrowhandler is false>>");
    int level = gm.i_CurrentLevel;
    static ObjectRef GameManager::*const kMarkers[] = {&GameManager::go_Level3, &GameManager::go_Level4,
                                                       &GameManager::go_Level5, &GameManager::go_Level6,
                                                       &GameManager::go_Level7, &GameManager::go_Level8};
    // On level 5 only "Collider5" passes, and 5 - 3 = 2 picks `go_Level5`; the range test also
    // keeps that index inside the array.
    if (level >= 3 && level <= 7 && o.name() == "Collider" + std::to_string(level)) {
        checked::call(*this, checked::find(*this, "GamePlay"), "GameController", "ShowAnimation");
        checked::set_active(*this, kMarkers[level - 3], false);
    } else if (level == 8 && o.name() == "Collider8") {
        // Never over a failure or time over; while paused the win is claimed, and the director opens the dialog
        // once play resumes
        if (!gm.gameover && !gm.time) {
            if (gm.pause) {
                gm.check1 = 2;
                gm.gamewin = true;
            } else if (OutcomeDialogs* d = director(*this)) {
                d->ShowLevelCompleteDialog();
            }
        }
        // The level 8 marker goes even when a failure or time over kept the win from being
        // claimed.
        checked::set_active(*this, kMarkers[5], false);
    }
}

} // namespace th
