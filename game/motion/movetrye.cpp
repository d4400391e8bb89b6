/*
 * Registers no fields or methods; the spin itself comes from cartrye.
 */
#include "game/motion/movetrye.h"

#include "engine/core/registry.h"

namespace th {

void MOVETRYE::describe(TypeInfo<MOVETRYE>&) {}

} // namespace th
