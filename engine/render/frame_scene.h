#pragma once
// What a frame draws, gathered once per frame for any backend: cameras by depth, visible mesh renderers,
// water, the sun, sky and air settings, and the other graphics (UI, sprites) for the backend to interpret.
#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/mesh.h"
#include "engine/core/renderer.h"
#include "engine/core/world.h"

namespace th {

class MeshRenderer;
class WaterSurface;
class Light;
class Skybox;
class RenderSettings;

struct MeshDraw {
    MeshRenderer* renderer = nullptr;
    std::shared_ptr<const MeshData> mesh;
    Mat4 model{1.0f};
    Vec3 centre{0}; // world bounding sphere
    float radius = 0.0f;
    uint64_t order = 0;   // creation order, for stable sorting
    bool batched = false; // drawn as part of a merged batch this frame (see static_batch.h)
};

struct FrameScene {
    std::vector<Camera*> cameras; // enabled, on active objects; lowest depth first, ties in creation order
    std::vector<MeshDraw> meshes; // enabled mesh renderers that have a mesh
    std::vector<WaterSurface*> waters;
    std::vector<Renderer*> graphics;    // every other enabled Renderer (UI, sprites, text)
    std::vector<Behaviour*> behaviours; // every started, active, enabled behaviour (for kit lookups)
    Light* sun = nullptr;               // first enabled directional light
    Skybox* sky = nullptr;
    RenderSettings* settings = nullptr;
    void clear();
};

void collect_frame(World& world, FrameScene& out);

// A world-space sphere against the view-projection's frustum
bool sphere_visible(const Mat4& view_projection, const Vec3& centre, float radius);
// The largest rectangle of `aspect` (width / height) centred in `outer`: x, y, width, height in whole pixels
Vec4 fit_rect(Vec2 outer, float aspect);
// Viewport of a camera in pixels of a target of `target` size: x, y, width, height (origin bottom-left)
Vec4 viewport_pixels(const Camera& camera, Vec2 target);

} // namespace th
