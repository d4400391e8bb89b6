#pragma once
namespace th {
class TypeRegistry;
// Registers MeshRenderer, SkinnedMeshRenderer, Light, Skybox, RenderSettings and WaterSurface, and lets
// MeshFilter load glTF models by name
void register_render_types(TypeRegistry& registry);
} // namespace th
