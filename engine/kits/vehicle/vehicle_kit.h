#pragma once
// The vehicle kit: controller, pedals and steering controls, follow camera and its alternative views, and the
// AI driver.
#include "engine/kits/vehicle/ai_driver.h"
#include "engine/kits/vehicle/vehicle_camera.h"
#include "engine/kits/vehicle/vehicle_controller.h"
#include "engine/kits/vehicle/vehicle_controls.h"

namespace th {

class TypeRegistry;

// VehicleController, PedalControl, SteerControl, FollowCamera, CameraConfiguration, AiDriver
void register_vehicle_kit_types(TypeRegistry& registry);

} // namespace th
