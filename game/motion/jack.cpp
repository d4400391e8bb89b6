/*
 * Supplies the shared two-leg mover with the jack legs of the current level's row, read at each
 * call.
 */
#include "game/motion/jack.h"

#include "engine/core/registry.h"

#include "game/levels/level_table.h"
#include "game/state/game_manager.h"

namespace th {

void jack::describe(TypeInfo<jack>& t) {
    describe_two_leg(t);
}

const JackLegs& jack::legs() const {
    return level_row(GameManager::Instance().i_CurrentLevel).motion.jack;
}

} // namespace th
