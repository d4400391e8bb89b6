#include "game/register_game_types.h"

#include "engine/core/registry.h"

#include "game/combat/register_types.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/register_types.h"
#include "game/services/register_types.h"
#include "game/state/game_manager.h"
#include "game/state/register_types.h"
#include "game/vehicles/register_types.h"

namespace th {

void register_game_types(TypeRegistry& registry) {
    register_state_types(registry);
    register_services_types(registry);
    register_vehicles_types(registry);
    register_gameplay_types(registry);
    register_combat_types(registry);
}

void write_game_state(nlohmann::json& summary) {
    summary["game_manager"] = GameManager::Instance().to_json();
    nlohmann::json popups = nlohmann::json::array();
    if (GameController* d = GameController::instance) {
        for (int k : d->active_popup_indices())
            popups.push_back(k);
    }
    summary["popups"] = popups;
}

} // namespace th
