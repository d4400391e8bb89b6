#pragma once
// Registers every game class
namespace th {

class TypeRegistry;

void register_game_types(TypeRegistry& registry);

} // namespace th
