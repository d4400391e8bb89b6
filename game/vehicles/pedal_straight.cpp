/*
 * Describes a component that registers no fields or methods.
 */
#include "game/vehicles/pedal_straight.h"

#include "engine/core/registry.h"

namespace th {

void pedal_straight::describe(TypeInfo<pedal_straight>&) {}

} // namespace th
