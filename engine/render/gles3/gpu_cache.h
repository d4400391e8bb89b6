#pragma once
// GPU copies of meshes and textures, made on first use and dropped once their CPU object is gone; and
// off-screen render targets.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/mesh.h"
#include "engine/render/gles3/gl.h"
#include "engine/render/texture.h"

namespace th::gl {

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei index_count = 0;
};

class MeshCache {
public:
    ~MeshCache();
    const GpuMesh* get(const std::shared_ptr<const MeshData>& mesh);
    // Frees copies whose mesh no longer exists
    void collect();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const MeshData> source;
        GpuMesh gpu;
    };
    std::unordered_map<const MeshData*, Entry> entries_;
};

class TextureCache {
public:
    ~TextureCache();
    // Uploads (again when the texture's version changed); 0 for a null or invalid texture
    GLuint get(const std::shared_ptr<Texture>& texture);
    void collect();

private:
    struct Entry {
        std::weak_ptr<Texture> source;
        GLuint id = 0;
        uint64_t version = 0;
    };
    std::unordered_map<const Texture*, Entry> entries_;
};

// An off-screen colour image with an optional depth buffer
struct RenderTarget {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    // (Re)creates at this size; false when the driver refuses the framebuffer
    bool ensure(int w, int h, bool with_depth);
    void release();
};

// Interleaved vertex layout shared by every mesh shader: position, normal, uv, colour (locations 0..3)
constexpr GLsizei kVertexFloats = 12;
void bind_vertex_layout();

} // namespace th::gl
