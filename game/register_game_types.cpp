/*
 * Passes one registry through the registration function of each game module, in a fixed order. A
 * class added to a module belongs in that module's own function; a new module needs both its
 * include and its call here.
 */
#include "game/register_game_types.h"

#include "engine/core/registry.h"

#include "game/combat/register_types.h"
#include "game/frontend/register_types.h"
#include "game/gameplay/register_types.h"
#include "game/missions/register_types.h"
#include "game/motion/register_types.h"
#include "game/services/register_types.h"
#include "game/state/register_types.h"
#include "game/vehicles/register_types.h"
#include "game/visuals/register_types.h"

namespace th {

void register_game_types(TypeRegistry& registry) {
    register_state_types(registry);
    register_services_types(registry);
    register_vehicles_types(registry);
    register_gameplay_types(registry);
    register_missions_types(registry);
    register_frontend_types(registry);
    register_motion_types(registry);
    register_visuals_types(registry);
    register_combat_types(registry);
}

} // namespace th
