/*
 * Registers nothing, since target, distance and time are fixed in code.
 */
#include "game/motion/cyclemove.h"

#include "engine/core/registry.h"

namespace th {

void CYCLEMOVE::describe(TypeInfo<CYCLEMOVE>&) {}

} // namespace th
