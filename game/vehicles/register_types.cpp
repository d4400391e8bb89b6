/*
 * Enters the game's vehicle, camera and cannon behaviours into a type registry, each under a fixed
 * string, and connects the bike kit's falling flag to the game state along the way. The first name
 * added doubles as the mark that the whole batch is in, so a repeated call on the same registry
 * changes nothing.
 */
#include "game/vehicles/register_types.h"

#include "engine/core/registry.h"

#include "game/vehicles/bicycle_p_control.h"
#include "game/vehicles/cameffect.h"
#include "game/vehicles/cameractive.h"
#include "game/vehicles/camermovementt.h"
#include "game/vehicles/cannaeffect.h"
#include "game/vehicles/capsule_man_controller1.h"
#include "game/vehicles/character_collider.h"
#include "game/vehicles/container.h"
#include "game/vehicles/controller_bike_vok.h"
#include "game/vehicles/controlshide.h"
#include "game/vehicles/controlshift.h"
#include "game/vehicles/falling_source.h"
#include "game/vehicles/jointed.h"
#include "game/vehicles/key_driving.h"
#include "game/vehicles/liftercontroller.h"
#include "game/vehicles/load.h"
#include "game/vehicles/moneybox.h"
#include "game/vehicles/pedal_straight.h"
#include "game/vehicles/remainshoot.h"
#include "game/vehicles/shipconrols.h"
#include "game/vehicles/shoot_from_mouse.h"
#include "game/vehicles/shoot_from_mouse1.h"
#include "game/vehicles/toopcontrol.h"

namespace th {

void register_vehicles_types(TypeRegistry& registry) {
    // "controlshide" is the first name added below, so finding it means an earlier call went
    // through this list. Whoever renames or removes that entry has to change this test with it.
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
    // Not a registration: it gives the bike kit the flag object that reads GameManager's falling.
    // Sitting behind the early return, it is skipped when the names are already there.
    install_falling_source();
    registry.add<ShootFromMouse>("ShootFromMouse");
    registry.add<toopcontrol>("toopcontrol");
    registry.add<remainshoot>("remainshoot");
    registry.add<ShootFromMouse1>("ShootFromMouse1");
    registry.add<KeyDriving>("KeyDriving");
    registry.add<cameffect>("cameffect");
    registry.add<cannaeffect>("cannaeffect");
    registry.add<cameractive>("cameractive");
    registry.add<camermovementt>("camermovementt");
}

} // namespace th
