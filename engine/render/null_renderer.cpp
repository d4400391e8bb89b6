/*
 * Draws nothing and records what each camera would have drawn: its visible mesh count, its image
 * effect count and the blits this object receives. render gathers the scene, then makes this
 * object the graphics backend while the camera loop runs, and puts the previous one back. The
 * records describe the latest frame, since they are cleared at the start of each one.
 */
#include "engine/device/device.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace th {

void NullRenderer::render(World& world) {
    ++frames_;
    passes_.clear();
    blits_.clear();
    collect_frame(world, scene_);
    GraphicsBackend* previous = graphics::backend();
    graphics::set_backend(this);
    Vec2 screen = screen_size();
    // Image ids restart every frame: the screen is 0, the first camera with effects gets source 1
    // and scratch 2 and 3, the next one 4 to 6.
    int next_image = 1;
    for (Camera* cam : scene_.cameras) {
        CameraPass pass;
        pass.camera = cam->name();
        pass.depth = cam->depth;
        if (cam->draws_world) {
            Mat4 vp = cam->projection_matrix() * cam->view_matrix();
            for (const MeshDraw& d : scene_.meshes) {
                if (sphere_visible(vp, d.centre, d.radius)) ++pass.meshes;
            }
        }
        if (device().supports_image_effects() && active_image_effects(*cam) > 0) {
            Vec4 vp = viewport_pixels(*cam, screen);
            RenderImage source{
                static_cast<int>(vp.z), static_cast<int>(vp.w), 0, 0, Vec4(0, 0, vp.z, vp.w), next_image++};
            RenderImage screen_image{static_cast<int>(screen.x), static_cast<int>(screen.y), 0, 0, vp, 0};
            RenderImage scratch[2] = {source, source};
            scratch[0].id = next_image++;
            scratch[1].id = next_image++;
            pass.effects = active_image_effects(*cam);
            run_image_effects(*cam, source, screen_image, [&](int i) -> RenderImage& { return scratch[i]; });
        }
        passes_.push_back(pass);
    }
    graphics::set_backend(previous);
}

void NullRenderer::blit(const RenderImage& source, RenderImage& destination, const Material* material) {
    blits_.push_back({source.id, destination.id, material ? material->shader_name() : std::string()});
}

} // namespace th
