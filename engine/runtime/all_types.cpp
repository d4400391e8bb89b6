/*
 * Passes one registry to the registration function of each engine module in turn, so that a single
 * call makes the component types of all of them known to it. A new module joins by adding its
 * header and its call here.
 */
#include "engine/runtime/all_types.h"

#include "engine/ads/ads_types.h"
#include "engine/audio/audio_types.h"
#include "engine/core/core_types.h"
#include "engine/kits/kit_types.h"
#include "engine/kits/nav/nav_types.h"
#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/physics/physics.h"
#include "engine/render/render_types.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/ui_types.h"

namespace th {

void register_engine_types(TypeRegistry& r) {
    register_core_types(r);
    register_tween_types(r);
    register_ui_types(r);
    register_audio_types(r);
    register_ads_types(r);
    register_physics_types(r);
    register_render_types(r);
    register_kit_types(r);
    register_kit_nav_types(r);
    register_vehicle_kit_types(r);
}

} // namespace th
