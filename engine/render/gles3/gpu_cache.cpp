/*
 * Turns CPU meshes and textures into GL objects on first request and builds off-screen
 * framebuffers. Both caches key entries by raw address with a weak pointer beside it, so an entry
 * does not keep its source alive and a reused address is told apart from its old owner. A texture
 * is uploaded again when its version changes, while a mesh is uploaded once and kept as long as
 * its source lives. Creating and freeing, destructors included, need the GL context to be current.
 */
#include "engine/render/gles3/gpu_cache.h"

#include <algorithm>
#include <vector>

namespace th::gl {

// Records the layout in the bound vertex array, reading from the buffer bound to GL_ARRAY_BUFFER,
// so both must be bound first. A vertex is 12 floats, or 48 bytes: the normal starts at byte 12,
// the uv at 24 and the colour at 32.
void bind_vertex_layout() {
    const GLsizei stride = kVertexFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8 * sizeof(float)));
}

MeshCache::~MeshCache() {
    for (auto& [k, e] : entries_) {
        glDeleteVertexArrays(1, &e.gpu.vao);
        glDeleteBuffers(1, &e.gpu.vbo);
        glDeleteBuffers(1, &e.gpu.ibo);
    }
}

// Returns null for a missing mesh or one without vertices or indices. The pointer leads into the
// map, whose elements do not move on a rehash, so it holds until collect() or a later lookup
// erases the entry.
const GpuMesh* MeshCache::get(const std::shared_ptr<const MeshData>& mesh) {
    if (!mesh) return nullptr;
    auto it = entries_.find(mesh.get());
    if (it != entries_.end()) {
        // The same address may belong to a new mesh once the old one is gone
        if (!it->second.source.expired()) return &it->second.gpu;
        glDeleteVertexArrays(1, &it->second.gpu.vao);
        glDeleteBuffers(1, &it->second.gpu.vbo);
        glDeleteBuffers(1, &it->second.gpu.ibo);
        entries_.erase(it);
    }
    const MeshData& m = *mesh;
    size_t n = m.positions.size();
    if (n == 0 || m.indices.empty()) return nullptr;
    std::vector<float> v(n * kVertexFloats);
    for (size_t i = 0; i < n; ++i) {
        float* d = &v[i * kVertexFloats];
        Vec3 p = m.positions[i];
        // Attribute arrays shorter than the positions are made up with an upward normal, zero uv
        // and opaque white.
        Vec3 nr = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
        Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
        Color c = i < m.colours.size() ? m.colours[i] : Color{1, 1, 1, 1};
        d[0] = p.x;
        d[1] = p.y;
        d[2] = p.z;
        d[3] = nr.x;
        d[4] = nr.y;
        d[5] = nr.z;
        d[6] = uv.x;
        d[7] = uv.y;
        d[8] = c.r;
        d[9] = c.g;
        d[10] = c.b;
        d[11] = c.a;
    }
    std::vector<uint32_t> idx;
    idx.reserve(m.indices.size());
    // An index past the last vertex becomes 0, so draws stay inside the vertex buffer: with 4
    // vertices, 7 turns into 0. The count is unchanged, which keeps later triangles in step.
    for (uint32_t i : m.indices)
        idx.push_back(i < n ? i : 0);
    Entry e;
    e.source = mesh;
    glGenVertexArrays(1, &e.gpu.vao);
    glBindVertexArray(e.gpu.vao);
    glGenBuffers(1, &e.gpu.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &e.gpu.ibo);
    // The vertex array stores this binding, so it is made while the array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    bind_vertex_layout();
    glBindVertexArray(0);
    e.gpu.index_count = static_cast<GLsizei>(idx.size());
    auto [pos, inserted] = entries_.emplace(mesh.get(), e);
    return &pos->second.gpu;
}

void MeshCache::collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.gpu.vao);
            glDeleteBuffers(1, &it->second.gpu.vbo);
            glDeleteBuffers(1, &it->second.gpu.ibo);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

TextureCache::~TextureCache() {
    for (auto& [k, e] : entries_)
        glDeleteTextures(1, &e.id);
}

// An upload leaves the texture bound to the active unit but a cache hit binds nothing, so callers
// bind the returned id themselves.
GLuint TextureCache::get(const std::shared_ptr<Texture>& texture) {
    if (!texture || !texture->valid()) return 0;
    auto it = entries_.find(texture.get());
    if (it != entries_.end() && it->second.source.expired()) {
        glDeleteTextures(1, &it->second.id);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it != entries_.end() && it->second.version == texture->version) return it->second.id;
    // A changed texture keeps its GL name and gets new storage, so ids handed out earlier still
    // refer to it.
    GLuint id = it != entries_.end() ? it->second.id : 0;
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels.data());
    GLint wrap = texture->wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    bool nearest = texture->filter == Texture::Filter::Nearest;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    if (texture->mipmaps) {
        // Smaller levels are averaged here: the driver's own mipmap generation costs a shader compile on
        // software renderers (over 100 ms the first time)
        std::vector<uint8_t> level = texture->pixels;
        int w = texture->width, h = texture->height;
        // Each level halves the one before, never below 1, until both sides are 1; mipmap filters
        // need that full chain. A 4x1 image gives 2x1, then 1x1; with a height of 1 both sample
        // rows clamp to row 0. The + 2 rounds to nearest: 10, 11, 11 and 11 average to 11, where
        // plain division gives 10.
        for (int l = 1; w > 1 || h > 1; ++l) {
            int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
            std::vector<uint8_t> next(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
            for (int y = 0; y < nh; ++y) {
                for (int x = 0; x < nw; ++x) {
                    int x0 = std::min(x * 2, w - 1), x1 = std::min(x * 2 + 1, w - 1);
                    int y0 = std::min(y * 2, h - 1), y1 = std::min(y * 2 + 1, h - 1);
                    for (int c = 0; c < 4; ++c) {
                        auto px = [&](int xx, int yy) {
                            return static_cast<int>(
                                level[(static_cast<size_t>(yy) * static_cast<size_t>(w) + static_cast<size_t>(xx)) * 4 +
                                      static_cast<size_t>(c)]);
                        };
                        next[(static_cast<size_t>(y) * static_cast<size_t>(nw) + static_cast<size_t>(x)) * 4 +
                             static_cast<size_t>(c)] =
                            static_cast<uint8_t>((px(x0, y0) + px(x1, y0) + px(x0, y1) + px(x1, y1) + 2) / 4);
                    }
                }
            }
            glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
            level.swap(next);
            w = nw;
            h = nh;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    }
    Entry e{texture, id, texture->version};
    entries_[texture.get()] = e;
    return id;
}

void TextureCache::collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// Does nothing when size and depth choice already match; otherwise the old objects go first,
// contents included. Leaves framebuffer 0 bound after a rebuild, so the caller must bind the
// target before drawing. After a failure all fields are zero and the next call tries again.
bool RenderTarget::ensure(int w, int h, bool with_depth) {
    if (framebuffer && width == w && height == h && (depth != 0) == with_depth) return true;
    release();
    if (w <= 0 || h <= 0) return false;
    width = w;
    height = h;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, and the default minifying filter expects mipmaps, so the image could
    // not be sampled without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    if (with_depth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) release();
    return ok;
}

// Zeroing the names makes a second call harmless and forces ensure() to build anew.
void RenderTarget::release() {
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (colour) glDeleteTextures(1, &colour);
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    depth = colour = framebuffer = 0;
    width = height = 0;
}

} // namespace th::gl
