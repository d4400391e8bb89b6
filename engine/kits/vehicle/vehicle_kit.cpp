/*
 * Registers the kit's component types by name; VehicleController goes in first and marks the rest
 * as done, so a repeated call changes nothing.
 */
#include "engine/kits/vehicle/vehicle_kit.h"

#include "engine/core/registry.h"

namespace th {

void register_vehicle_kit_types(TypeRegistry& r) {
    if (r.find("VehicleController")) {
        return;
    }
    r.add<VehicleController>("VehicleController");
    r.add<PedalControl>("PedalControl");
    r.add<SteerControl>("SteerControl");
    r.add<FollowCamera>("FollowCamera");
    r.add<CameraConfiguration>("CameraConfiguration");
    r.add<AiDriver>("AiDriver");
}

} // namespace th
