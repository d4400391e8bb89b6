/*
 * Reads the current level's goal arrow on each call, so a change of level takes effect on the next
 * frame; without an arrow, the empty Drive leaves the base class idle.
 */
#include "game/motion/move.h"

#include <optional>

#include "engine/core/registry.h"

#include "game/levels/level_table.h"
#include "game/state/game_manager.h"

namespace th {

void move::describe(TypeInfo<move>&) {}

LoopingDrive::Drive move::drive() const {
    const std::optional<GoalArrow>& arrow = level_row(GameManager::Instance().i_CurrentLevel).motion.arrow;
    if (!arrow) return {};
    return {arrow->object, arrow->z, 1.0f, Loop::PingPong};
}

} // namespace th
