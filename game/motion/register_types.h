#pragma once
namespace th {
class TypeRegistry;
// Registers the game's AI and scripted-motion classes under their game names (idempotent)
void register_motion_types(TypeRegistry& registry);
} // namespace th
