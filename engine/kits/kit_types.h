#pragma once
namespace th {
class TypeRegistry;
// Registers the platform kits' components: animation, path mover and pulse, minimap, navigation,
// damage senders, particles and the bike kit (the vehicle kit registers its own)
void register_kit_types(TypeRegistry& registry);
} // namespace th
