/*
 * Adds the render component types to a registry, once per registry, and gives MeshFilter its model
 * loader.
 */
#include "engine/render/render_types.h"

#include "engine/core/core_types.h"
#include "engine/core/registry.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_loader.h"
#include "engine/render/water_surface.h"

namespace th {

void register_render_types(TypeRegistry& r) {
    MeshFilter::set_model_loader(&load_model);
    // MeshRenderer stands for the whole set here. The loader above is set even when the types are
    // already registered.
    if (r.find("MeshRenderer")) return;
    register_core_types(r);
    r.add<MeshRenderer>("MeshRenderer");
    r.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    r.add<Light>("Light");
    r.add<Skybox>("Skybox");
    r.add<RenderSettings>("RenderSettings");
    r.add<WaterSurface>("WaterSurface");
}

} // namespace th
