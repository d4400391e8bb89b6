// The overlay camera's UI: the frame's UI draw list (engine/render/ui_frame.h) batched by texture and clip
// rectangle, with the top-down map views it asks for drawn first and text rendered from the font.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gles3/gl_renderer.h"
#include "engine/render/resources.h"
#include "engine/render/water_surface.h"

namespace th {

void GlesRenderer::render_map_view(const UiMapView& map, size_t index) {
    if (map_views_.size() <= index) map_views_.resize(index + 1);
    MapView& slot = map_views_[index];
    // The map changes slowly; drawing the world a second time every frame would halve the frame rate on
    // software renderers
    if (++slot.age < 4 && slot.target.framebuffer) return;
    slot.age = 0;
    constexpr int kSize = 256;
    if (!slot.target.ensure(kSize, kSize, true)) return;
    float heading = glm::radians(map.heading);
    // North (+Z) up, or the heading up when the map turns
    Vec3 map_up(std::sin(heading), 0, std::cos(heading));
    View view;
    view.eye = map.centre + Vec3(0, 500, 0);
    view.view = glm::lookAtLH(view.eye, map.centre, map_up);
    float half = map.half_extent;
    view.projection = glm::orthoLH_NO(-half, half, -half, half, 1.0f, 1500.0f);
    view.view_projection = view.projection * view.view;
    view.orthographic = true;
    view.fog = false;
    // The sea is the background colour; what is smaller than a map pixel is left out
    view.water = false;
    view.min_radius = half / static_cast<float>(kSize);
    glBindFramebuffer(GL_FRAMEBUFFER, slot.target.framebuffer);
    glViewport(0, 0, kSize, kSize);
    Color sea = scene_.waters.empty() ? Color{0.1f, 0.3f, 0.45f, 1} : scene_.waters.front()->deep_color;
    glClearColor(sea.r, sea.g, sea.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_world(view);
}

void GlesRenderer::draw_ui_text(const UiTextRun& run, const Color& colour) {
    if (!text_.ready()) return;
    int h_align = static_cast<int>(run.alignment) % 3, v_align = static_cast<int>(run.alignment) / 3;
    Vec2 mn = run.rect.min, mx = run.rect.max;
    Vec2 scale = ui_.scale();
    int pixels = std::max(1, static_cast<int>(std::lround(run.font_size * scale.y)));
    int wrap_px = run.wrap ? std::max(0, static_cast<int>((mx.x - mn.x) * scale.x)) : 0;
    const gl::TextCache::Image* img = text_.get(run.text, pixels, false, wrap_px, h_align);
    if (!img) return;
    Vec2 size(static_cast<float>(img->width) / scale.x, static_cast<float>(img->height) / scale.y);
    float x = h_align == 0 ? mn.x : h_align == 1 ? (mn.x + mx.x - size.x) / 2 : mx.x - size.x;
    float y = v_align == 0 ? mx.y - size.y : v_align == 1 ? (mn.y + mx.y - size.y) / 2 : mn.y;
    // Whole pixels keep glyphs crisp
    x = std::round(x * scale.x) / scale.x;
    y = std::round(y * scale.y) / scale.y;
    // The text image's first row is its top
    ui_.quad(Vec2(x, y), Vec2(x + size.x, y + size.y), Vec4(0, 1, 1, 0), colour, img->texture);
}

void GlesRenderer::draw_ui(const gl::RenderTarget& target, Vec4 vp) {
    if (!ui_program_ || !world_) return;
    const UiDrawList& list = ui_frame_.build(*world_);
    if (!list.map_views.empty()) {
        for (size_t i = 0; i < list.map_views.size(); ++i)
            render_map_view(list.map_views[i], i);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.z),
                   static_cast<GLsizei>(vp.w));
    }

    // Every texture the list names, once
    GLuint white = white_texture(), atlas = atlas_texture();
    ui_images_.clear();
    for (const std::string& name : list.images)
        ui_images_.push_back(textures_.get(resources::load_texture(name)));
    auto texture = [&](UiTexture t) -> GLuint {
        auto i = static_cast<size_t>(t.index);
        switch (t.kind) {
        case UiTextureKind::White: return white;
        case UiTextureKind::Atlas: return atlas;
        case UiTextureKind::Image: return i < ui_images_.size() ? ui_images_[i] : 0;
        case UiTextureKind::MapView: return i < map_views_.size() ? map_views_[i].target.colour : 0;
        }
        return 0;
    };

    ui_.begin(ui_program_, Vec2(vp.z, vp.w), screen_size(), Vec2(vp.x, vp.y));
    for (const UiPrimitive& p : list.primitives) {
        if (p.clip < 0) {
            ui_.set_clip(std::nullopt);
        } else {
            const Rect& c = list.clips[static_cast<size_t>(p.clip)];
            ui_.set_clip(Vec4(c.min.x, c.min.y, c.max.x - c.min.x, c.max.y - c.min.y));
        }
        if (p.kind == UiPrimitive::Kind::Text) {
            draw_ui_text(list.texts[static_cast<size_t>(p.text)], p.colour);
            continue;
        }
        // A picture that is not there (a map view the driver could not make) is left out
        GLuint id = texture(p.texture);
        if (!id) continue;
        if (p.kind == UiPrimitive::Kind::Triangle) {
            ui_.triangle(p.corners.data(), p.uvs.data(), p.colour, id);
        } else {
            ui_.quad(p.corners.data(), p.uvs.data(), p.colour, id);
        }
    }
    ui_.end();
    stats_.ui_triangles += ui_.triangles();
}

} // namespace th
