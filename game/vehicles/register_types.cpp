#include "game/vehicles/register_types.h"

#include "engine/core/registry.h"

#include "game/vehicles/container.h"
#include "game/vehicles/controlshide.h"
#include "game/vehicles/controlshift.h"
#include "game/vehicles/jointed.h"
#include "game/vehicles/liftercontroller.h"
#include "game/vehicles/load.h"
#include "game/vehicles/moneybox.h"
#include "game/vehicles/rider_controls.h"
#include "game/vehicles/shipconrols.h"

namespace th {

void register_vehicles_types(TypeRegistry& registry) {
    if (registry.find("controlshide")) return;
    registry.add<controlshide>("controlshide");
    registry.add<controlshift>("controlshift");
    registry.add<shipconrols>("shipconrols");
    registry.add<liftercontroller>("liftercontroller");
    registry.add<load>("load");
    registry.add<jointed>("jointed");
    registry.add<container>("container");
    registry.add<moneybox>("moneybox");
    registry.add<Controller_bike_vok>("Controller_bike_vok");
    registry.add<CapsuleManController1>("CapsuleManController1");
    registry.add<bicycle_p_control>("bicycle_p_control");
    registry.add<pedal_straight>("pedal_straight");
    registry.add<characterCollider>("characterCollider");
    install_falling_source();
}

} // namespace th
