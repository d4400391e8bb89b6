/*
 * Does nothing until the game mode is 1, the arrow is shown and the countdown is on. Then the
 * level table gives two object names for the current level and stage, both are looked up in the
 * world, and the pointer turns toward the target. The `arrow` field is only a gate: what turns is
 * the object found by name.
 */
#include "game/missions/arrow_handler.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

#include "game/levels/level_table.h"
#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

// The first matching row wins, so a stage 0 row must come after the staged ones. On false both
// strings keep what they held.
bool ArrowHandler::target_names(int level, int stage, std::string& pointer, std::string& target) {
    for (const ArrowTarget& row : level_row(level).missions.arrow) {
        if (row.stage != 0 && row.stage != stage) continue;
        pointer = row.pointer;
        target = row.target;
        return true;
    }
    return false;
}

void ArrowHandler::describe(TypeInfo<ArrowHandler>& t) {
    t.field("arrow", &ArrowHandler::arrow);
}

void ArrowHandler::update() {
    GameManager& gm = GameManager::Instance();
    SceneObject* a = arrow.get();
    if (gm.i_GameMode != 1 || !a || !a->active_self()) return;
    // The two lines are written when the arrow starts to wait for the countdown and when it starts turning,
    // not every frame
    bool turning = gm.b_IsTimeEnable;
    if (turning != turning_ || !logged_) {
        logged_ = true;
        turning_ = turning;
        log::debug(turning ? "mission arrow turns toward the goal" : "mission arrow waits for the countdown");
    }
    if (!turning) return;
    std::string pointer_name;
    std::string target_name;
    if (!target_names(gm.i_CurrentLevel, gm.i, pointer_name, target_name)) return;
    SceneObject* pointer = world().find(pointer_name);
    SceneObject* target = world().find(target_name);
    // With both missing, the pointer is the one reported.
    if (!pointer || !target) {
        const std::string& missing = pointer ? target_name : pointer_name;
        if (reported_ != missing) {
            reported_ = missing;
            checked::report_missing(*this, "active object '" + missing + "'");
        }
        return;
    }
    pointer->transform().look_at(target->transform());
}

} // namespace th
