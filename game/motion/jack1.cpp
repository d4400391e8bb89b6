/*
 * Picks the jack1 legs from the current level's row at each call, for the shared mover to run.
 */
#include "game/motion/jack1.h"

#include "engine/core/registry.h"

#include "game/levels/level_table.h"
#include "game/state/game_manager.h"

namespace th {

void jack1::describe(TypeInfo<jack1>& t) {
    describe_two_leg(t);
}

const JackLegs& jack1::legs() const {
    return level_row(GameManager::Instance().i_CurrentLevel).motion.jack1;
}

} // namespace th
