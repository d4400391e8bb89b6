/*
 * Fills one registry with the engine's types, then the game's.
 */
#include "app/all_types.h"

#include "engine/runtime/all_types.h"

#include "game/register_game_types.h"

namespace th {

void register_all_types(TypeRegistry& r) {
    register_engine_types(r);
    register_game_types(r);
}

} // namespace th
