#pragma once
namespace th {
class TypeRegistry;
// Every engine component type (core, UI, audio, physics, kits, rendering); app/all_types.h adds the game's
void register_engine_types(TypeRegistry& registry);
} // namespace th
