#pragma once
namespace th {
class TypeRegistry;
// Every engine component type (core, UI, audio, physics, kits, rendering)
void register_engine_types(TypeRegistry& registry);
// Engine types and the game's own: what scene files may name (app/all_types.cpp)
void register_all_types(TypeRegistry& registry);
}  // namespace th
