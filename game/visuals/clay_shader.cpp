/*
 * Redraws a camera's image through a clay material. Enabling the component hooks OnRenderImage()
 * onto the camera; update() refreshes the parameters from two static values shared by all
 * instances, and the hook hands them to the material at each draw. The material is built on the
 * first draw and dropped on disable.
 */
#include "game/visuals/clay_shader.h"

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/registry.h"
#include "engine/device/device.h"
#include "engine/render/image_effect.h"
#include "engine/render/material.h"
#include "engine/render/resources.h"
#include "engine/render/shader.h"
#include "engine/time/clock.h"

namespace th {

float Clay_Shader::ChangeDotSize = 1.0f;
float Clay_Shader::ChangeThreshold = 0.0f;

// Defined here because the unique_ptr member needs the complete Material type, which the header
// only forward-declares.
Clay_Shader::Clay_Shader() = default;
Clay_Shader::~Clay_Shader() = default;

void Clay_Shader::awake() {
    // update() copies the shared values back over the fields, so they must be seeded here or the
    // configured settings would be lost. The latest effect to awake sets them for all.
    ChangeThreshold = Threshold;
    ChangeDotSize = DotSize;
    Texture2 = resources::load_texture("ClayShader");
    SCShader = Shader::find("ClayShader/Clay");
    if (!device().supports_image_effects()) set_enabled(false);
}

void Clay_Shader::on_enable() {
    if (auto* camera = object().get_component<Camera>()) {
        add_image_effect(*camera, *this, [this](const RenderImage& source, RenderImage& destination) {
            OnRenderImage(source, destination);
        });
    }
}

void Clay_Shader::update() {
    Threshold = ChangeThreshold;
    DotSize = ChangeDotSize;
    // Halves go to the even neighbour (the default rounding mode)
    Background = std::nearbyint(Background);
    Inverse = std::nearbyint(Inverse);
}

// Cells are a quarter of the texture wide: 1 to 4 fill the row at y 0.25 and 5 to 8 the row at y
// 0, so 6 gives (0.25, 0). The exact comparison relies on update() having rounded the number;
// anything unmatched gets (0, 0), the same corner as cell 5.
Vec2 Clay_Shader::background_cell(float background) {
    static constexpr float kX[9] = {0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f};
    static constexpr float kY[9] = {0.5f, 0.25f, 0.25f, 0.25f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 9; ++k) {
        if (background == static_cast<float>(k)) return Vec2(kX[k], kY[k]);
    }
    return Vec2(0.0f, 0.0f);
}

void Clay_Shader::OnRenderImage(const RenderImage& source, RenderImage& destination) {
    if (!SCShader) {
        graphics::blit(source, destination);
        return;
    }
    TimeX += clock().delta_time();
    if (TimeX > 100.0f) TimeX = 0.0f;
    // on_disable() releases the material, so this also rebuilds it after the effect is enabled
    // again.
    if (!SCMaterial) {
        SCMaterial = std::make_unique<Material>(SCShader);
        SCMaterial->hidden = true;
    }
    Material& m = *SCMaterial;
    m.set_float("_TimeX", TimeX);
    m.set_float("_Distortion", Threshold);
    m.set_float("_DotSize", DotSize);
    Vec2 cell = background_cell(Background);
    m.set_float("_BackGroundX", cell.x);
    m.set_float("_BackGroundY", cell.y);
    m.set_texture("_MainTex2", Texture2);
    m.set_float("_Inverse", Inverse);
    graphics::blit(source, destination, &m);
}

void Clay_Shader::on_disable() {
    SCMaterial.reset();
}

void Clay_Shader::describe(TypeInfo<Clay_Shader>& t) {
    t.field("Background", &Clay_Shader::Background);
    t.field("DotSize", &Clay_Shader::DotSize);
    t.field("Inverse", &Clay_Shader::Inverse);
    t.field("Threshold", &Clay_Shader::Threshold);
}

} // namespace th
