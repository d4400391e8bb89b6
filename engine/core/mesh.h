#pragma once
// Mesh data shared by the renderer (GPU buffers) and physics (mesh colliders).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace th {

template <class T> class TypeInfo;

struct MeshData {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colours;    // optional, per vertex
    std::vector<uint32_t> indices; // triangles, counter-clockwise seen from outside (left-handed world)
    Vec3 bounds_min{0}, bounds_max{0};
    void compute_bounds();
};

// Unit primitives centred on the origin: "box" (1x1x1), "plane" (10x10 on XZ, facing +Y), "quad" (1x1 on XY,
// facing -Z), "sphere" (diameter 1), "cylinder" (diameter 1, height 2), "capsule" (diameter 1, height 2).
// Null for an unknown name.
std::shared_ptr<const MeshData> primitive_mesh(const std::string& name);
// A flat square of `size` on XZ facing +Y, split into cells x cells quads (the plane primitive, the water)
std::shared_ptr<MeshData> grid_plane_mesh(float size, int cells);

// Names the mesh an object draws and collides with: a primitive name, or a model file under content/models
class MeshFilter : public Component {
public:
    std::string mesh = "box";
    // Built from `mesh` on first use; code may also assign generated meshes (water, props)
    std::shared_ptr<const MeshData> data() const;
    void set_data(std::shared_ptr<const MeshData> data) { data_ = std::move(data); }
    static void describe(TypeInfo<MeshFilter>& t);

    // Loads model files (set by the renderer module, which knows glTF); primitives need no loader
    using ModelLoader = std::shared_ptr<const MeshData> (*)(const std::string& name);
    static void set_model_loader(ModelLoader loader);

private:
    mutable std::shared_ptr<const MeshData> data_;
    mutable std::string built_for_;
};

} // namespace th
