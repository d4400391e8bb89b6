/*
 * Turns a glTF file into one flat mesh and remembers the result by name. load_model() finds the
 * bytes and hands them to parse_model(), which lets the parser build its node tree and then walks
 * that tree with a Flattener, appending each triangle primitive to the same vertex and index
 * lists. Errors travel back as text in `why`, gaining the file label and model name on the way up,
 * and are logged once at the top.
 */
#include "engine/render/model_loader.h"

#include <cstring>
#include <map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/log/log.h"
#include "engine/render/resources.h"

// The one translation unit with the glTF parser. Our models carry no images, so no image decoder is wired in.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

namespace th {
namespace {

// Keyed by the name exactly as the caller wrote it, so "vessel" and "vessel.gltf" are two entries
// even though they read the same file. A null value records a model that failed to load.
std::map<std::string, std::shared_ptr<const MeshData>>& cache() {
    static std::map<std::string, std::shared_ptr<const MeshData>> c;
    return c;
}

// Reports success without decoding anything, so a file that does contain images still loads for
// its geometry.
bool ignore_images(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                   void*) {
    return true;
}

// Reads `components` floats per element of an accessor, whatever its storage type
bool read_floats(const tinygltf::Model& m, int accessor_index, int components, std::vector<float>& out,
                 std::string& why) {
    if (accessor_index < 0 || accessor_index >= static_cast<int>(m.accessors.size())) {
        why = "accessor " + std::to_string(accessor_index) + " out of range";
        return false;
    }
    const auto& a = m.accessors[static_cast<size_t>(accessor_index)];
    int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    // One missing component is allowed, so an RGB colour passes where RGBA is wanted; the gap is
    // filled with 1 below.
    if (have < components - 1 || have <= 0) {
        why = "accessor " + std::to_string(accessor_index) + " has " + std::to_string(have) + " components";
        return false;
    }
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) {
        why = "accessor " + std::to_string(accessor_index) + " has no buffer view";
        return false;
    }
    const auto& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) {
        why = "buffer view " + std::to_string(a.bufferView) + " has no buffer";
        return false;
    }
    const auto& buffer = m.buffers[static_cast<size_t>(view.buffer)].data;
    int comp_size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (comp_size <= 0) {
        why = "accessor " + std::to_string(accessor_index) + " has an unknown component type";
        return false;
    }
    // A stride of zero means the elements are tightly packed, so three floats step by 4 * 3 = 12
    // bytes. Interleaved data gives its own, larger stride.
    size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(comp_size * have);
    size_t start = view.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a full stride. Ten elements of 12 bytes with
    // stride 32 need 32 * 9 + 12 = 300 bytes from `start`, not 320. The count is tested first
    // because count - 1 would wrap around at zero.
    if (a.count > 0 && start + stride * (a.count - 1) + static_cast<size_t>(comp_size * have) > buffer.size()) {
        why = "accessor " + std::to_string(accessor_index) + " reads past its buffer";
        return false;
    }
    out.resize(a.count * static_cast<size_t>(components));
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buffer.data() + start + stride * i;
        for (int c = 0; c < components; ++c) {
            float v = 1.0f; // a missing alpha is opaque
            if (c < have) {
                const unsigned char* q = p + c * comp_size;
                switch (a.componentType) {
                // Copied bytewise because the data may sit at an address that is not aligned for a
                // float.
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, q, 4); break;
                // A normalized byte maps 0..255 onto 0..1, so 255 becomes 1.0; otherwise it keeps
                // its plain value, 255.0.
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = a.normalized ? *q / 255.0f : *q; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s;
                    std::memcpy(&s, q, 2);
                    v = a.normalized ? s / 65535.0f : s;
                    break;
                }
                default:
                    why = "accessor " + std::to_string(accessor_index) + ": unsupported component type";
                    return false;
                }
            }
            out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = v;
        }
    }
    return true;
}

// Widens 8, 16 or 32 bit indices to 32 bits. Only the buffer's bounds are checked here; whether an
// index names an existing vertex is checked in primitive(), which knows the vertex count.
bool read_indices(const tinygltf::Model& m, int accessor_index, std::vector<uint32_t>& out, std::string& why) {
    if (accessor_index < 0 || accessor_index >= static_cast<int>(m.accessors.size())) {
        why = "index accessor out of range";
        return false;
    }
    const auto& a = m.accessors[static_cast<size_t>(accessor_index)];
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) {
        why = "index accessor has no buffer view";
        return false;
    }
    const auto& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) {
        why = "index buffer view has no buffer";
        return false;
    }
    const auto& buffer = m.buffers[static_cast<size_t>(view.buffer)].data;
    int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(size);
    size_t start = view.byteOffset + a.byteOffset;
    // An unknown component type gives a size of zero or less and is turned away first, before the
    // stride and start worked out from it matter.
    if (size <= 0 || (a.count > 0 && start + stride * (a.count - 1) + static_cast<size_t>(size) > buffer.size())) {
        why = "index accessor reads past its buffer";
        return false;
    }
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buffer.data() + start + stride * i;
        switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[i] = *p; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p, 2);
            out[i] = s;
            break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&out[i], p, 4); break;
        default: why = "unsupported index type"; return false;
        }
    }
    return true;
}

// A node's transform relative to its parent. A full matrix wins over separate translation,
// rotation and scale, and absent parts count as identity.
Mat4 node_matrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        // Both glTF and glm store matrices column by column, so the values copy straight across
        // without a transpose.
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        return m;
    }
    // Built as translation * rotation * scale, so a vertex is scaled first and moved last: x = 1
    // with scale 2 and translation 5 ends at 7. Another order would scale or rotate the
    // translation as well.
    Mat4 m(1.0f);
    if (n.translation.size() == 3) {
        m = glm::translate(m, Vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                   static_cast<float>(n.translation[2])));
    }
    if (n.rotation.size() == 4) {
        // glTF stores a quaternion as x, y, z, w, while this constructor takes w first.
        Quat q(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
               static_cast<float>(n.rotation[2]));
        m = m * glm::mat4_cast(q);
    }
    if (n.scale.size() == 3) {
        m = glm::scale(
            m, Vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])));
    }
    return m;
}

// Walks the node tree depth first and appends what it finds to `out`. It keeps references, so the
// model and the mesh must outlive it. A failure can leave the mesh partly filled, and the caller
// must then discard it. A mesh named by two nodes is written twice, once under each transform.
class Flattener {
public:
    Flattener(const tinygltf::Model& model, MeshData& out) : m_(model), out_(out) {}

    bool node(int index, const Mat4& parent, int depth, std::string& why) {
        if (index < 0 || index >= static_cast<int>(m_.nodes.size())) {
            why = "node " + std::to_string(index) + " out of range";
            return false;
        }
        // Bounds the recursion, and so also ends a node chain that loops back on itself with an
        // error instead of overflowing the stack.
        if (depth > 32) {
            why = "nodes nest deeper than 32";
            return false;
        }
        const auto& n = m_.nodes[static_cast<size_t>(index)];
        // The parent goes on the left, so the node's own transform applies first and those of its
        // ancestors after it.
        Mat4 world = parent * node_matrix(n);
        if (n.mesh >= 0) {
            if (n.mesh >= static_cast<int>(m_.meshes.size())) {
                why = "node " + std::to_string(index) + " names mesh " + std::to_string(n.mesh) + ", out of range";
                return false;
            }
            for (const auto& prim : m_.meshes[static_cast<size_t>(n.mesh)].primitives) {
                if (!primitive(prim, world, why)) return false;
            }
        }
        for (int child : n.children) {
            if (!node(child, world, depth + 1, why)) return false;
        }
        return true;
    }

private:
    // Appends one primitive's vertices, then its triangles. All attributes are read before the
    // mesh is touched. Only positions are required: an attribute that is absent, or whose element
    // count differs from the positions, falls back on a default or, for normals, is computed.
    bool primitive(const tinygltf::Primitive& p, const Mat4& world, std::string& why) {
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return true; // lines and points are not drawn
        auto pos_it = p.attributes.find("POSITION");
        if (pos_it == p.attributes.end()) {
            why = "a primitive has no POSITION";
            return false;
        }
        std::vector<float> pos, nrm, uv, col;
        if (!read_floats(m_, pos_it->second, 3, pos, why)) return false;
        size_t count = pos.size() / 3;
        if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end()) {
            if (!read_floats(m_, it->second, 3, nrm, why)) return false;
        }
        if (auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end()) {
            if (!read_floats(m_, it->second, 2, uv, why)) return false;
        }
        if (auto it = p.attributes.find("COLOR_0"); it != p.attributes.end()) {
            if (!read_floats(m_, it->second, 4, col, why)) return false;
        }
        // Stays white when the primitive names no valid material, which leaves vertex colours
        // unchanged. Otherwise the two multiply: a red factor of 0.5 with a vertex red of 0.8
        // stores 0.4.
        Color base{1, 1, 1, 1};
        if (p.material >= 0 && p.material < static_cast<int>(m_.materials.size())) {
            const auto& f = m_.materials[static_cast<size_t>(p.material)].pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4) {
                base = Color{static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                             static_cast<float>(f[3])};
            }
        }
        std::vector<uint32_t> idx;
        if (p.indices >= 0) {
            if (!read_indices(m_, p.indices, idx, why)) return false;
        } else {
            // Without an index list the vertices are used in file order, every three making a
            // triangle.
            idx.resize(count);
            for (size_t i = 0; i < count; ++i)
                idx[i] = static_cast<uint32_t>(i);
        }
        // Must be taken before the vertices are appended. The primitive's indices count from its
        // own first vertex, so with 24 vertices already in the mesh its index 2 becomes 26.
        auto first = static_cast<uint32_t>(out_.positions.size());
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
        // where the plain matrix would tilt them.
        glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(world)));
        for (size_t i = 0; i < count; ++i) {
            Vec3 v = Vec3(world * Vec4(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2], 1.0f));
            // Right-handed glTF into our left-handed world: mirror X
            out_.positions.push_back({-v.x, v.y, v.z});
            // Up is a placeholder; when the file has no usable normals, the triangle pass further
            // down overwrites it.
            Vec3 n(0, 1, 0);
            if (nrm.size() == count * 3) {
                // The tiny offset keeps a zero-length normal from dividing by zero.
                n = glm::normalize(normal_matrix * Vec3(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]) + Vec3(1e-9f));
            }
            out_.normals.push_back({-n.x, n.y, n.z});
            out_.uvs.push_back(uv.size() == count * 2 ? Vec2(uv[i * 2], uv[i * 2 + 1]) : Vec2(0));
            Color c = base;
            if (col.size() == count * 4) {
                c = Color{c.r * col[i * 4], c.g * col[i * 4 + 1], c.b * col[i * 4 + 2], c.a * col[i * 4 + 3]};
            }
            out_.colours.push_back(c);
        }
        if (idx.size() % 3 != 0) {
            why = "a triangle list has " + std::to_string(idx.size()) + " indices";
            return false;
        }
        // Indices are compared with this primitive's own count before `first` is added, since
        // afterwards a bad one could silently land on another primitive's vertex. With `first` at
        // 24, corners 0, 1, 2 are stored as 24, 26, 25.
        for (size_t t = 0; t < idx.size(); t += 3) {
            if (idx[t] >= count || idx[t + 1] >= count || idx[t + 2] >= count) {
                why = "an index points past the vertices";
                return false;
            }
            // Mirroring turns the winding around; swap two corners to keep faces outward
            out_.indices.insert(out_.indices.end(), {first + idx[t], first + idx[t + 2], first + idx[t + 1]});
        }
        bool computed_normals = nrm.size() != count * 3;
        if (computed_normals) {
            for (size_t t = 0; t < idx.size(); t += 3) {
                // The corners follow the swapped order stored above, and the positions are already
                // mirrored, so the cross product faces outward with no further sign change.
                uint32_t a = first + idx[t], b = first + idx[t + 2], c = first + idx[t + 1];
                Vec3 fn = glm::cross(out_.positions[b] - out_.positions[a], out_.positions[c] - out_.positions[a]);
                float len = glm::length(fn);
                // A triangle without area has no direction and leaves its corners as they were.
                // Where triangles share a vertex the last one written wins; normals are not
                // averaged.
                if (len > 0) {
                    out_.normals[a] = out_.normals[b] = out_.normals[c] = fn / len;
                }
            }
        }
        return true;
    }

    const tinygltf::Model& m_;
    MeshData& out_;
};

// Maps a model name to a content path: "vessel" becomes "models/vessel.gltf", while
// "models/vessel.glb" stays as it is. The extension test is case-sensitive.
std::string model_file(const std::string& name) {
    std::string file = name;
    if (file.rfind("models/", 0) != 0) file = "models/" + file;
    auto ends_with = [&](const std::string& ext) {
        return file.size() >= ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0;
    };
    if (!ends_with(".gltf") && !ends_with(".glb")) file += ".gltf";
    return file;
}

} // namespace

// Returns null with the reason in `why` on any failure, so a partly filled mesh never reaches the
// caller. It does not touch the cache or set the mesh's name; load_model() does both.
std::shared_ptr<MeshData> parse_model(const std::string& bytes, const std::string& label, std::string& why) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(ignore_images, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    bool ok = false;
    // The format is chosen by the four bytes that open every GLB file, not by the extension.
    bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
    if (binary) {
        ok = loader.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                         static_cast<unsigned int>(bytes.size()), "");
    } else {
        ok = loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), "");
    }
    if (!ok) {
        why = label + ": not a glTF model: " + (err.empty() ? "parse error" : err);
        // Parser messages can end in line breaks, which are trimmed so the reason can be joined
        // into a longer message.
        while (!why.empty() && (why.back() == '\n' || why.back() == '\r'))
            why.pop_back();
        return nullptr;
    }
    auto mesh = std::make_shared<MeshData>();
    Flattener f(model, *mesh);
    std::vector<int> roots;
    // Starts from the default scene's nodes, else from the first scene's, and only when the file
    // has no scenes from each node in turn. Nodes outside the chosen scene are left out.
    if (model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size())) {
        roots = model.scenes[static_cast<size_t>(model.defaultScene)].nodes;
    } else if (!model.scenes.empty()) {
        roots = model.scenes[0].nodes;
    } else {
        for (int i = 0; i < static_cast<int>(model.nodes.size()); ++i)
            roots.push_back(i);
    }
    std::string inner;
    for (int r : roots) {
        if (!f.node(r, Mat4(1.0f), 0, inner)) {
            why = label + ": " + inner;
            return nullptr;
        }
    }
    // Reached without an error when, for example, the file holds only lines and points, which are
    // skipped.
    if (mesh->indices.empty()) {
        why = label + ": the model has no triangles";
        return nullptr;
    }
    // Has to wait until all nodes have been added, because the bounds cover the final vertices.
    mesh->compute_bounds();
    return mesh;
}

std::shared_ptr<const MeshData> load_model(const std::string& name) {
    auto& c = cache();
    // A remembered null counts as a hit, so a failed model is not read again until clear_models()
    // is called.
    if (auto it = c.find(name); it != c.end()) return it->second;
    std::string file = model_file(name);
    std::string bytes;
    std::string why;
    std::shared_ptr<MeshData> mesh;
    if (!resources::read_file(file, bytes)) {
        why = "no model '" + name + "' (" + resources::path(file) + " not found)";
    } else {
        mesh = parse_model(bytes, resources::path(file), why);
        if (!mesh) why = "model '" + name + "': " + why;
    }
    if (!mesh) {
        // Another content folder falls back on the installed model of that name
        std::string unused;
        // This attempt reports into `unused`, so `why` keeps the reason the first one failed. The
        // error is logged even when the installed model loads, because the requested one did not.
        if (resources::read_installed_file(file, bytes)) mesh = parse_model(bytes, file, unused);
        if (mesh) why += "; using the installed " + file;
        log::error("render", why);
    }
    // Named as requested, not by file, and before it is shared through the cache, which hands it
    // out as const.
    if (mesh) mesh->name = name;
    // Failures are remembered too, so a bad model is reported once
    c[name] = mesh;
    return mesh;
}

void clear_models() {
    // Drops only the cache's references: a mesh still held elsewhere lives on, and the next
    // load_model() reads the file again.
    cache().clear();
}

} // namespace th
