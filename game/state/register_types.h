#pragma once
namespace th {
class TypeRegistry;
// Registers the game's state classes under their game names (idempotent)
void register_state_types(TypeRegistry& registry);
} // namespace th
