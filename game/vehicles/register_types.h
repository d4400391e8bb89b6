#pragma once
namespace th {
class TypeRegistry;
// Registers the game's vehicles classes under their game names (idempotent)
void register_vehicles_types(TypeRegistry& registry);
} // namespace th
