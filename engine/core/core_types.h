#pragma once
namespace th {
class TypeRegistry;
// Registers the object-model components (Transform, Camera)
void register_core_types(TypeRegistry& registry);
} // namespace th
