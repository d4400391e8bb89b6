#pragma once
namespace th {
class TypeRegistry;
// Registers the game's gameplay classes under their game names (idempotent)
void register_gameplay_types(TypeRegistry& registry);
} // namespace th
