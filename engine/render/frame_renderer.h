#pragma once
// Draws a world's frame. The desktop app uses the GLES3 renderer; headless runs and tests use NullRenderer,
// which walks the same cameras and draw lists and records what it would have drawn.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/frame_scene.h"
#include "engine/render/image_effect.h"

namespace th {

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void render(World& world) = 0;
};

class NullRenderer : public FrameRenderer, public GraphicsBackend {
public:
    struct CameraPass {
        std::string camera; // object name
        float depth = 0;
        int meshes = 0;  // mesh renderers inside its view
        int effects = 0; // image effects that ran
    };
    struct Blit {
        int source = 0;
        int destination = 0;
        std::string shader; // empty for a copy
    };

    void render(World& world) override;
    void blit(const RenderImage& source, RenderImage& destination, const Material* material) override;

    int frames() const { return frames_; }
    // The last frame
    const std::vector<CameraPass>& passes() const { return passes_; }
    const std::vector<Blit>& blits() const { return blits_; }
    const FrameScene& scene() const { return scene_; }

private:
    FrameScene scene_;
    int frames_ = 0;
    std::vector<CameraPass> passes_;
    std::vector<Blit> blits_;
};

} // namespace th
