/*
 * Gathers triangles as plain floats in data_ and draws them with one call for as long as texture
 * and clip stay the same. Quads and triangles go through use_texture and vertex; a new texture or
 * clip flushes what is pending first, so primitives are painted in the order they were added. Call
 * init once with a GL context, then for each frame begin, the draws and clips, and end. The scale
 * worked out in begin serves both the vertices and the scissor rectangle.
 */
#include "engine/render/gles3/ui_batch.h"

#include <algorithm>
#include <cmath>

namespace th::gl {
namespace {
constexpr int kFloats = 8; // x, y, u, v, r, g, b, a
}

UiBatch::~UiBatch() {
    // The names stay 0 until init, so a batch that was not initialised makes no GL call here.
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void UiBatch::init() {
    if (vao_) return;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = kFloats * sizeof(float);
    // Locations 0, 2 and 3 must match the shader's inputs. In the 32-byte vertex the position
    // starts at byte 0, uv at 8 and colour at 16.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
}

void UiBatch::begin(Program* program, Vec2 target, Vec2 logical, Vec2 origin) {
    program_ = program;
    target_ = target;
    origin_ = origin;
    // A 1920-pixel target showing 1280 logical units gives 1.5. A size of zero or less falls back
    // to 1 rather than dividing by it.
    scale_ = Vec2(logical.x > 0 ? target.x / logical.x : 1.0f, logical.y > 0 ? target.y / logical.y : 1.0f);
    texture_ = 0;
    clip_.reset();
    data_.clear();
    triangles_ = 0;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that an opaque target stays opaque: 0.5 drawn over 1
    // gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (program_) {
        glUseProgram(program_->id());
        program_->set("u_target", target_);
        program_->set("_MainTex", 0);
    }
}

void UiBatch::end() {
    // Must come before the state changes below, or the last batch would be drawn without blending
    // and outside its clip.
    flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void UiBatch::use_texture(GLuint texture) {
    if (texture != texture_) {
        flush();
        texture_ = texture;
    }
}

void UiBatch::vertex(Vec2 p, Vec2 uv, const Color& c) {
    data_.insert(data_.end(), {p.x * scale_.x, p.y * scale_.y, uv.x, uv.y, c.r, c.g, c.b, c.a});
}

void UiBatch::quad(Vec2 mn, Vec2 mx, Vec4 uv, const Color& colour, GLuint texture) {
    Vec2 corners[4] = {{mn.x, mn.y}, {mx.x, mn.y}, {mx.x, mx.y}, {mn.x, mx.y}};
    Vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    quad(corners, uvs, colour, texture);
}

void UiBatch::quad(const Vec2 c[4], const Vec2 uv[4], const Color& colour, GLuint texture) {
    // Returns before use_texture, so an invisible shape neither splits the batch nor counts as
    // triangles.
    if (colour.a <= 0.0f) return;
    use_texture(texture);
    // Two triangles sharing the diagonal from corner 0 to corner 2: 0-1-2 and 0-2-3.
    vertex(c[0], uv[0], colour);
    vertex(c[1], uv[1], colour);
    vertex(c[2], uv[2], colour);
    vertex(c[0], uv[0], colour);
    vertex(c[2], uv[2], colour);
    vertex(c[3], uv[3], colour);
    triangles_ += 2;
}

void UiBatch::triangle(const Vec2 p[3], const Vec2 uv[3], const Color& colour, GLuint texture) {
    if (colour.a <= 0.0f) return;
    use_texture(texture);
    for (int i = 0; i < 3; ++i)
        vertex(p[i], uv[i], colour);
    ++triangles_;
}

void UiBatch::set_clip(std::optional<Vec4> rect) {
    if (rect == clip_) return;
    // Pending vertices belong to the old rectangle, so they are drawn before it is replaced.
    flush();
    clip_ = rect;
}

void UiBatch::flush() {
    if (data_.empty() || !program_) {
        data_.clear();
        return;
    }
    if (clip_) {
        glEnable(GL_SCISSOR_TEST);
        int x = static_cast<int>(std::floor(clip_->x * scale_.x)),
            y = static_cast<int>(std::floor(clip_->y * scale_.y));
        int w = static_cast<int>(std::ceil(clip_->z * scale_.x)), h = static_cast<int>(std::ceil(clip_->w * scale_.y));
        // glScissor counts from the framebuffer's corner, while vertices are relative to the
        // viewport, hence the added origin. A negative size is a GL error; 0 clips everything
        // away.
        glScissor(x + static_cast<int>(origin_.x), y + static_cast<int>(origin_.y), std::max(w, 0), std::max(h, 0));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = data_.size() * sizeof(float);
    // At least doubles when it grows, so slowly rising batches seldom resize: with 1000 bytes held
    // and 1200 needed it becomes 2000.
    if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
    // Orphan the old storage so the driver need not wait for the previous draw
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data_.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data_.size() / kFloats));
    glBindVertexArray(0);
    data_.clear();
}

} // namespace th::gl
