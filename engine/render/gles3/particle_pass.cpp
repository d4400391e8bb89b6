// Particle emitters (the kits') drawn in the world as camera-facing quads, back to front.
#include <algorithm>
#include <cmath>

#include "engine/kits/particles/particle_emitter.h"
#include "engine/render/gles3/gl_renderer.h"
#include "engine/render/resources.h"

namespace th {

// Gathers the live particles of every emitter in the scene, sorts them by distance from the eye
// and draws them in one call as quads turned to the camera. The quads are built on the CPU in
// world space with the shared mesh vertex layout, then streamed into one buffer. Without a
// particle program or visible particles it returns before touching GL state.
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
            // This is below one step of an 8-bit channel (1/255 is about 0.0039), so nothing would
            // show.
            if (col.a <= 0.003f) continue;
            quads.push_back({c, e->size_of(p), col, glm::length(c - view.eye)});
        }
    }
    if (quads.empty()) return;
    // Back to front, so soft edges blend over what lies behind
    std::sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.distance > b.distance; });
    // The first two rows of the view rotation are the camera's right and up axes in world space;
    // glm indexes the column first.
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
    // The unit is chosen before the lookup because textures_.get() may bind while uploading.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.get(resources::load_texture("particle")));
    glEnable(GL_DEPTH_TEST);
    // Particles are hidden by the scene but do not hide each other. Writing is turned back on
    // below, since depth clears obey this mask too.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so coverage adds up: 0.5 over 0.5 gives 0.75, not 0.5.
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

} // namespace th
