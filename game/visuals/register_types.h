#pragma once
namespace th {
class TypeRegistry;
// Registers the game's visual behaviours under their game names (idempotent)
void register_visuals_types(TypeRegistry& registry);
} // namespace th
