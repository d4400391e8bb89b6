/*
 * Adds no fields of its own, as the turning is inherited from LightFacing.
 */
#include "game/visuals/intellider_circle.h"

#include "engine/core/registry.h"

namespace th {

void IntelliderCircle::describe(TypeInfo<IntelliderCircle>&) {}

} // namespace th
