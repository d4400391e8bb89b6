/*
 * Describes a traffic drive that registers no fields or methods.
 */
#include "game/motion/carmove2.h"

#include "engine/core/registry.h"

namespace th {

void carmove2::describe(TypeInfo<carmove2>&) {}

} // namespace th
