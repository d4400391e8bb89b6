/*
 * Gives the registry an empty description, as the marker exposes nothing.
 */
#include "game/gameplay/level_handler.h"

#include "engine/core/registry.h"

namespace th {

void LevelHandler::describe(TypeInfo<LevelHandler>&) {}

} // namespace th
