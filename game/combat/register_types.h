#pragma once
namespace th {
class TypeRegistry;
// Registers the combat and hazard behaviours under their own names
void register_combat_types(TypeRegistry& registry);
} // namespace th
