/*
 * Adds no fields of its own, as LightFacing does the turning.
 */
#include "game/visuals/intellider_covenx.h"

#include "engine/core/registry.h"

namespace th {

void IntelliderCovenx::describe(TypeInfo<IntelliderCovenx>&) {}

} // namespace th
