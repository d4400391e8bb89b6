#pragma once
// Batches screen-space triangles (the UI draw list's quads, triangles and text images) by texture and clip
// rectangle. Positions come in logical screen units (origin bottom-left) and are scaled to the target's pixels.
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gles3/gl.h"
#include "engine/render/gles3/gl_program.h"

namespace th::gl {

class UiBatch {
public:
    ~UiBatch();
    void init();
    // Starts drawing into the bound framebuffer's viewport (`origin`, `target` pixels) showing `logical` units
    void begin(Program* program, Vec2 target, Vec2 logical, Vec2 origin = Vec2(0));
    void end();

    // An axis-aligned quad from `min` to `max` (logical units) with atlas or image uv (u0, v0, u1, v1)
    void quad(Vec2 min, Vec2 max, Vec4 uv, const Color& colour, GLuint texture);
    // Any quad, corners counter-clockwise from bottom-left
    void quad(const Vec2 corners[4], const Vec2 uvs[4], const Color& colour, GLuint texture);
    void triangle(const Vec2 p[3], const Vec2 uv[3], const Color& colour, GLuint texture);
    // Limits drawing to a rectangle (logical units); nullopt: the whole target
    void set_clip(std::optional<Vec4> rect);
    void flush();

    int triangles() const { return triangles_; }
    Vec2 scale() const { return scale_; }

private:
    void vertex(Vec2 p, Vec2 uv, const Color& c);
    void use_texture(GLuint texture);

    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    Program* program_ = nullptr;
    std::vector<float> data_;
    GLuint texture_ = 0;
    Vec2 target_{1, 1};
    Vec2 origin_{0, 0};
    Vec2 scale_{1, 1};
    std::optional<Vec4> clip_;
    int triangles_ = 0;
    size_t capacity_ = 0;
};

} // namespace th::gl
