/*
 * Keeps the type description empty, as the drive's values are constants.
 */
#include "game/motion/carsmove1.h"

#include "engine/core/registry.h"

namespace th {

void carsmove1::describe(TypeInfo<carsmove1>&) {}

} // namespace th
