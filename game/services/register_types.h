#pragma once
namespace th {
class TypeRegistry;
// Registers the game's services classes under their game names (idempotent)
void register_services_types(TypeRegistry& registry);
} // namespace th
