#include "game/vehicles/register_types.h"

#include "engine/core/registry.h"

#include "game/vehicles/controlshide.h"
#include "game/vehicles/controlshift.h"
#include "game/vehicles/shipconrols.h"

namespace th {

void register_vehicles_types(TypeRegistry& registry) {
    if (registry.find("controlshide")) return;
    registry.add<controlshide>("controlshide");
    registry.add<controlshift>("controlshift");
    registry.add<shipconrols>("shipconrols");
}

} // namespace th
