#pragma once
// Full-screen image effects. A camera with effects draws into an image first; then each active effect, in
// the order added, redraws the previous image into the next one, the last into the screen. An effect asks
// the GPU for that through graphics::blit (through a material, or a plain copy).
//
//   add_image_effect(camera, *this, [this](const RenderImage& src, RenderImage& dst) {
//       if (!shader_) { graphics::blit(src, dst); return; }
//       material_->set_float("_TimeX", time_x_);
//       graphics::blit(src, dst, material_.get());
//   });
#include <cstdint>
#include <functional>

#include "engine/core/camera.h"
#include "engine/core/math.h"

namespace th {

class Material;

// An image a camera drew, or one an effect draws into. The handles belong to the backend.
struct RenderImage {
    int width = 0;
    int height = 0;
    uint32_t texture = 0;      // colour image the next effect samples (0 for the screen)
    uint32_t framebuffer = 0;  // target to draw into
    Vec4 viewport{0, 0, 0, 0}; // pixels inside the framebuffer: x, y, width, height
    int id = 0;                // for logs and tests
};

// What effects may ask of the GPU
class GraphicsBackend {
public:
    virtual ~GraphicsBackend() = default;
    // Draws `source` over the whole of `destination` through `material` (the source image is its "_MainTex");
    // a null material copies
    virtual void blit(const RenderImage& source, RenderImage& destination, const Material* material) = 0;
};

namespace graphics {
// The renderer sets itself while it runs effects (null outside: blits then do nothing)
void set_backend(GraphicsBackend* backend);
GraphicsBackend* backend();
void blit(const RenderImage& source, RenderImage& destination, const Material* material = nullptr);
} // namespace graphics

using ImageEffectFn = std::function<void(const RenderImage& source, RenderImage& destination)>;

// Adds the effect of `owner` (replacing one it added before); it runs while the owner is active and enabled
// and is dropped once the owner is destroyed
void add_image_effect(Camera& camera, Behaviour& owner, ImageEffectFn effect);
void remove_image_effects(Camera& camera, const Behaviour& owner);
// Effects that would run this frame (drops those whose owner is gone)
int active_image_effects(Camera& camera);

// Runs the camera's active effects from `source` into `destination`. `scratch(i)` gives the i-th
// intermediate image when there are several effects. Without active effects it copies.
void run_image_effects(Camera& camera, const RenderImage& source, RenderImage& destination,
                       const std::function<RenderImage&(int index)>& scratch);

} // namespace th
