#pragma once
// Registers every game class, and gives the game's part of the end-of-run state summary.
#include <nlohmann/json.hpp>

namespace th {

class TypeRegistry;

void register_game_types(TypeRegistry& registry);

// Adds "game_manager" (every field of the shared state) and "popups" (indices of the director's active popups,
// empty without a director) to an end-of-run summary
void write_game_state(nlohmann::json& summary);

} // namespace th
