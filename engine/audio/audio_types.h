#pragma once
namespace th {
class TypeRegistry;
// Registers AudioSource and AudioListener
void register_audio_types(TypeRegistry& registry);
} // namespace th
