/*
 * Sorts a world's behaviours into the lists a backend draws from, and supplies the geometry
 * helpers for culling and viewports. Gathering culls nothing: each mesh gets a world-space centre
 * and radius that sphere_visible can test against a camera's matrix. Apart from the shared mesh
 * data, the scene holds raw pointers it does not own, so they are good only while those behaviours
 * live.
 */
#include "engine/render/frame_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/water_surface.h"

namespace th {

// Vectors keep their capacity when cleared, so reusing one scene saves allocations; the mesh
// references are released here.
void FrameScene::clear() {
    cameras.clear();
    meshes.clear();
    waters.clear();
    graphics.clear();
    behaviours.clear();
    sun = nullptr;
    sky = nullptr;
    settings = nullptr;
}

void collect_frame(World& world, FrameScene& out) {
    out.clear();
    world.for_each_behaviour([&](Behaviour& b) {
        out.behaviours.push_back(&b);
        if (auto* r = dynamic_cast<Renderer*>(&b)) {
            if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
                auto mesh = mr->mesh();
                // Returning here also keeps a renderer without geometry out of graphics, though it
                // is already in behaviours.
                if (!mesh || mesh->indices.empty()) return;
                MeshDraw d;
                d.renderer = mr;
                d.model = mr->transform().local_to_world();
                Vec3 lc = (mesh->bounds_min + mesh->bounds_max) * 0.5f;
                Vec3 half = (mesh->bounds_max - mesh->bounds_min) * 0.5f;
                Vec3 sx = Vec3(d.model[0]), sy = Vec3(d.model[1]), sz = Vec3(d.model[2]);
                // The longest axis scales the whole sphere: a half diagonal of 2 under scale (1,
                // 3, 2) gives radius 6.
                float scale = std::max({glm::length(sx), glm::length(sy), glm::length(sz)});
                d.centre = Vec3(d.model * Vec4(lc, 1.0f));
                d.radius = glm::length(half) * scale;
                d.order = mr->object().id();
                d.mesh = std::move(mesh);
                out.meshes.push_back(std::move(d));
            } else {
                out.graphics.push_back(r);
            }
            return;
        }
        if (auto* cam = dynamic_cast<Camera*>(&b)) {
            out.cameras.push_back(cam);
        } else if (auto* w = dynamic_cast<WaterSurface*>(&b)) {
            out.waters.push_back(w);
        } else if (auto* l = dynamic_cast<Light*>(&b)) {
            if (!out.sun && l->type == Light::Directional) out.sun = l;
        } else if (auto* s = dynamic_cast<Skybox*>(&b)) {
            if (!out.sky) out.sky = s;
        } else if (auto* rs = dynamic_cast<RenderSettings*>(&b)) {
            if (!out.settings) out.settings = rs;
        }
    });
    // A stable sort leaves cameras of equal depth in the order the world visited them.
    std::stable_sort(out.cameras.begin(), out.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

bool sphere_visible(const Mat4& m, const Vec3& c, float r) {
    // Gribb-Hartmann planes from the rows of the matrix
    Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const Vec4 planes[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (const Vec4& p : planes) {
        float len = glm::length(Vec3(p));
        // A plane with no normal cannot reject anything, and dividing by its length would fail.
        if (len <= 0) continue;
        // The planes are not normalised, so dividing by len turns the result into a distance
        // comparable with r.
        if ((glm::dot(Vec3(p), c) + p.w) / len < -r) return false;
    }
    return true;
}

Vec4 fit_rect(Vec2 outer, float aspect) {
    if (outer.x <= 0 || outer.y <= 0 || aspect <= 0)
        return Vec4(0, 0, std::max(outer.x, 0.0f), std::max(outer.y, 0.0f));
    // Tries full width first: 1920x1200 at 16:9 gives 1920x1080 at y 60. If that is too tall,
    // height decides instead.
    float w = outer.x, h = std::round(outer.x / aspect);
    if (h > outer.y) {
        h = outer.y;
        w = std::round(outer.y * aspect);
    }
    return Vec4(std::floor((outer.x - w) / 2), std::floor((outer.y - h) / 2), w, h);
}

Vec4 viewport_pixels(const Camera& camera, Vec2 target) {
    Vec4 v = glm::clamp(camera.viewport, Vec4(0), Vec4(1));
    float x = std::round(v.x * target.x), y = std::round(v.y * target.y);
    // Size is cut at the target's edge: x 0.75 with width 0.5 on 800 pixels starts at 600 and
    // spans 200.
    float w = std::round(std::min(v.z, 1.0f - v.x) * target.x), h = std::round(std::min(v.w, 1.0f - v.y) * target.y);
    return Vec4(x, y, std::max(w, 0.0f), std::max(h, 0.0f));
}

} // namespace th
