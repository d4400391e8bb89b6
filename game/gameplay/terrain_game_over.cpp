/*
 * Gives the registry an empty description, as the marker exposes nothing.
 */
#include "game/gameplay/terrain_game_over.h"

#include "engine/core/registry.h"

namespace th {

void terrainGameOver::describe(TypeInfo<terrainGameOver>&) {}

} // namespace th
