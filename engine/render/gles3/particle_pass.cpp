// Kit components that draw themselves: particles as camera-facing quads in the world, and the minimap as a
// top-down view of the world with its icons, inside the UI.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gles3/gl_renderer.h"
#include "engine/render/resources.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/water_surface.h"

#ifdef TIDEHAUL_HAS_KITS
#include "engine/kits/minimap/minimap.h"
#include "engine/kits/particles/particle_emitter.h"
#endif
#ifdef TIDEHAUL_HAS_UI
#include "engine/ui/ui_rect.h"
#endif

namespace th {

#ifdef TIDEHAUL_HAS_KITS

void GlesRenderer::draw_particles(const View& view) {
    if (!particles_) return;
    struct Quad {
        Vec3 centre;
        float size;
        Color colour;
        float distance;
    };
    std::vector<Quad> quads;
    for (Behaviour* b : scene_.behaviours) {
        auto* e = dynamic_cast<ParticleEmitter*>(b);
        if (!e) continue;
        for (const Particle& p : e->particles()) {
            Vec3 c = e->world_position(p);
            Color col = e->color_of(p);
            if (col.a <= 0.003f) continue;
            quads.push_back({c, e->size_of(p), col, glm::length(c - view.eye)});
        }
    }
    if (quads.empty()) return;
    // Back to front, so soft edges blend over what lies behind
    std::sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.distance > b.distance; });
    Vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
    Vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
    particle_data_.clear();
    particle_data_.reserve(quads.size() * 6 * gl::kVertexFloats);
    auto vertex = [&](Vec3 p, Vec2 uv, const Color& c) {
        particle_data_.insert(particle_data_.end(), {p.x, p.y, p.z, 0, 0, 0, uv.x, uv.y, c.r, c.g, c.b, c.a});
    };
    for (const Quad& q : quads) {
        Vec3 r = right * (q.size * 0.5f), u = up * (q.size * 0.5f);
        Vec3 a = q.centre - r - u, b = q.centre + r - u, c = q.centre + r + u, d = q.centre - r + u;
        vertex(a, {0, 0}, q.colour);
        vertex(b, {1, 0}, q.colour);
        vertex(c, {1, 1}, q.colour);
        vertex(a, {0, 0}, q.colour);
        vertex(c, {1, 1}, q.colour);
        vertex(d, {0, 1}, q.colour);
    }
    glUseProgram(particles_->id());
    particles_->set("u_view_proj", view.view_projection);
    particles_->set("_MainTex", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.get(resources::load_texture("particle")));
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(particle_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particle_data_.size() * sizeof(float)), particle_data_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particle_data_.size() / gl::kVertexFloats));
    ++stats_.draw_calls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlesRenderer::render_minimap_view() {
    // The map changes slowly; drawing the world a second time every frame would halve the frame rate on
    // software renderers
    if (++minimap_age_ < 4 && minimap_.framebuffer) return;
    minimap_age_ = 0;
    const Minimap& m = *minimap_owner_;
    constexpr int kSize = 256;
    if (!minimap_.ensure(kSize, kSize, true)) return;
    float half = std::max(m.world_size / std::max(m.zoom, 0.01f), 1.0f) * 0.5f;
    Vec3 centre = m.centre();
    float heading = glm::radians(m.heading());
    // North (+Z) up, or the target's heading up when the map turns with it
    Vec3 map_up(std::sin(heading), 0, std::cos(heading));
    View view;
    view.eye = centre + Vec3(0, 500, 0);
    view.view = glm::lookAtLH(view.eye, centre, map_up);
    view.projection = glm::orthoLH_NO(-half, half, -half, half, 1.0f, 1500.0f);
    view.view_projection = view.projection * view.view;
    view.orthographic = true;
    view.fog = false;
    // The sea is the background colour; what is smaller than a map pixel is left out
    view.water = false;
    view.min_radius = half / static_cast<float>(kSize);
    glBindFramebuffer(GL_FRAMEBUFFER, minimap_.framebuffer);
    glViewport(0, 0, kSize, kSize);
    Color sea = scene_.waters.empty() ? Color{0.1f, 0.3f, 0.45f, 1} : scene_.waters.front()->deep_color;
    glClearColor(sea.r, sea.g, sea.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_world(view);
}

void GlesRenderer::draw_minimap(const Minimap& m, const Rect& rect) {
    const SpriteAtlas& atlas = SpriteAtlas::ui();
    GLuint atlas_id = atlas_texture();
    Vec2 mn = rect.min, mx = rect.max;
    const SpriteFrame* rounded = atlas.find("rounded");
    ui_.sliced(mn - Vec2(4), mx + Vec2(4), *rounded, 0.75f, Color{0.05f, 0.08f, 0.12f, 0.85f}, atlas_id);
    if (&m == minimap_owner_ && minimap_.colour) {
        ui_.quad(mn, mx, Vec4(0, 0, 1, 1), Color{1, 1, 1, 1}, minimap_.colour);
    }
    ui_.sliced(mn - Vec2(4), mx + Vec2(4), *atlas.find("rounded_outline"), 0.75f, Color{1, 1, 1, 0.9f}, atlas_id);
    // The map's sprite sheet: icon sprite numbers name these atlas sprites
    static const char* const kSheet[] = {"map_dot", "map_player", "ship", "truck", "flag", "star", "ring", "diamond",
                                         "anchor", "crosshair", "coin", "heart"};
    Vec2 c = (mn + mx) * 0.5f, half = (mx - mn) * 0.5f;
    float base = std::clamp(std::min(half.x, half.y) * 0.16f, 10.0f, 28.0f);
    const Transform* target = m.get_target();
    // Icons beyond the map edge sit just inside it
    ui_.set_clip(Vec4(mn.x, mn.y, mx.x - mn.x, mx.y - mn.y));
    for (const MinimapEntry& e : m.entries()) {
        if (!e.visible || !e.icon) continue;
        int index = std::clamp(e.icon->sprite, 0, static_cast<int>(std::size(kSheet)) - 1);
        const SpriteFrame* f = atlas.find(kSheet[index]);
        float s = base * e.icon->size * 0.5f;
        Vec2 p = c + glm::clamp(e.map_position, Vec2(-1), Vec2(1)) * (half - Vec2(s));
        // The followed object's icon turns with its heading
        float turn = 0.0f;
        if (target && &e.icon->object() == &target->object()) turn = glm::radians(target->euler_angles().y - m.heading());
        float cs = std::cos(-turn), sn = std::sin(-turn);
        auto corner = [&](float x, float y) { return p + Vec2(x * cs - y * sn, x * sn + y * cs) * s; };
        Vec2 pts[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
        Vec2 uvs[4] = {{f->uv.x, f->uv.y}, {f->uv.z, f->uv.y}, {f->uv.z, f->uv.w}, {f->uv.x, f->uv.w}};
        ui_.quad(pts, uvs, e.icon->color, atlas_id);
    }
    ui_.set_clip(std::nullopt);
}

#else

void GlesRenderer::draw_particles(const View&) {}
void GlesRenderer::render_minimap_view() {}
void GlesRenderer::draw_minimap(const Minimap&, const Rect&) {}

#endif

}  // namespace th
