/*
 * Registers the behaviour with an empty description: no fields and no methods.
 */
#include "game/frontend/cams_handler.h"

#include "engine/core/registry.h"

namespace th {

void CamsHandler::describe(TypeInfo<CamsHandler>&) {}

} // namespace th
