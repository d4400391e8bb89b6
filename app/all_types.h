#pragma once
// Every type a scene file may name: the engine's components and the game's own. The game, the lint tool and
// the tests that load real content register these.
namespace th {
class TypeRegistry;
void register_all_types(TypeRegistry& registry);
} // namespace th
