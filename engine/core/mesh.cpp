/*
 * Builds the built-in primitives and the flat grid from code, and picks the mesh that a filter's
 * name stands for. Faces, rings and caps append to one MeshData, and their indices count on from
 * the vertices already in it. A primitive asked for by name is built once, named, given its bounds
 * and then shared from a cache. A filter tries that lookup first and a model loader second, so a
 * loader has to be set before model names can resolve.
 */
#include "engine/core/mesh.h"

#include <cmath>
#include <map>
#include <numbers>

#include "engine/core/registry.h"

namespace th {
namespace {

// Null until set_model_loader runs; until then a name that is not a primitive finds no mesh.
MeshFilter::ModelLoader g_model_loader = nullptr;

// Adds four vertices of its own even where faces meet, because a shared corner could carry only
// one normal and one uv. u and v are edges starting at origin; the sign of n against their cross
// product picks the winding, so callers may pass the edges in either order.
void add_quad(MeshData& m, Vec3 origin, Vec3 u, Vec3 v, Vec3 n) {
    auto base = static_cast<uint32_t>(m.positions.size());
    Vec3 corners[4] = {origin, origin + u, origin + u + v, origin + v};
    Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(n);
        m.uvs.push_back(uv[i]);
    }
    // Wind so that the face is counter-clockwise seen from the side the normal points to
    if (glm::dot(glm::cross(u, v), n) > 0) {
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

// Edges are 2 * h = 1 long. On the four sides u x v points along the normal, on top and bottom
// against it, and add_quad winds both outwards.
std::shared_ptr<MeshData> make_box() {
    auto m = std::make_shared<MeshData>();
    float h = 0.5f;
    add_quad(*m, {-h, -h, h}, {2 * h, 0, 0}, {0, 2 * h, 0}, {0, 0, 1});
    add_quad(*m, {h, -h, -h}, {-2 * h, 0, 0}, {0, 2 * h, 0}, {0, 0, -1});
    add_quad(*m, {h, -h, h}, {0, 0, -2 * h}, {0, 2 * h, 0}, {1, 0, 0});
    add_quad(*m, {-h, -h, -h}, {0, 0, 2 * h}, {0, 2 * h, 0}, {-1, 0, 0});
    add_quad(*m, {-h, h, -h}, {2 * h, 0, 0}, {0, 0, 2 * h}, {0, 1, 0});
    add_quad(*m, {-h, -h, h}, {2 * h, 0, 0}, {0, 0, -2 * h}, {0, -1, 0});
    return m;
}

} // namespace

// cells must be above zero, as the step and the uvs divide by it. Size 10 with 10 cells gives 11 x
// 11 = 121 vertices one unit apart and 600 indices. Name and bounds are left unset, so a caller
// that needs them fills them in.
std::shared_ptr<MeshData> grid_plane_mesh(float size, int cells) {
    auto m = std::make_shared<MeshData>();
    float step = size / static_cast<float>(cells);
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            m->positions.push_back(
                {-size / 2 + step * static_cast<float>(x), 0, -size / 2 + step * static_cast<float>(z)});
            m->normals.push_back({0, 1, 0});
            m->uvs.push_back(
                {static_cast<float>(x) / static_cast<float>(cells), static_cast<float>(z) / static_cast<float>(cells)});
        }
    }
    // Vertices lie in rows along x, so with 10 cells idx(3, 2) is 2 * 11 + 3 = 25.
    auto idx = [cells](int x, int z) { return static_cast<uint32_t>(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            m->indices.insert(m->indices.end(), {idx(x, z), idx(x, z + 1), idx(x + 1, z + 1), idx(x, z),
                                                 idx(x + 1, z + 1), idx(x + 1, z)});
        }
    }
    return m;
}

namespace {

std::shared_ptr<MeshData> make_quad() {
    auto m = std::make_shared<MeshData>();
    add_quad(*m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    return m;
}

// Sphere, capsule and cylinder share a lathe: a profile of (radius, y) rings turned about Y
std::shared_ptr<MeshData> lathe(const std::vector<std::pair<float, float>>& profile, const std::vector<Vec3>& normals,
                                int segments) {
    // Needs at least two rings, one normal per ring, and rings ordered from low y to high y; the
    // reverse order would turn the triangles inwards.
    auto m = std::make_shared<MeshData>();
    for (size_t r = 0; r < profile.size(); ++r) {
        // The last vertex of a ring repeats the first position but has u = 1 instead of 0, so the
        // texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
            float c = std::cos(a), sn = std::sin(a);
            m->positions.push_back({profile[r].first * c, profile[r].second, profile[r].first * sn});
            Vec3 n = normals[r];
            // The tiny offset lets a zero normal still normalize to a finite vector.
            m->normals.push_back(glm::normalize(Vec3(n.x * c, n.y, n.x * sn) + Vec3(1e-6f)));
            m->uvs.push_back({static_cast<float>(s) / static_cast<float>(segments),
                              static_cast<float>(r) / static_cast<float>(profile.size() - 1)});
        }
    }
    auto idx = [segments](size_t r, int s) {
        return static_cast<uint32_t>(r * static_cast<size_t>(segments + 1) + static_cast<size_t>(s));
    };
    for (size_t r = 0; r + 1 < profile.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
            m->indices.insert(m->indices.end(), {idx(r, s), idx(r + 1, s), idx(r + 1, s + 1), idx(r, s),
                                                 idx(r + 1, s + 1), idx(r, s + 1)});
        }
    }
    return m;
}

// Runs from the bottom pole up to the top pole, as lathe needs. Both caps include their widest
// ring: with half_cylinder 0.5 these lie at y = -0.5 and 0.5 and the band between them is the
// straight side, while with 0 they coincide and the band has no area.
std::shared_ptr<MeshData> make_round(float half_cylinder, int rings) {
    std::vector<std::pair<float, float>> profile;
    std::vector<Vec3> normals;
    auto cap = [&](bool top) {
        for (int i = 0; i <= rings / 2; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(rings / 2);
            float a = top ? t * std::numbers::pi_v<float> / 2 : std::numbers::pi_v<float> / 2 * (1 - t);
            float y = std::sin(a) * 0.5f, r = std::cos(a) * 0.5f;
            if (top) {
                profile.push_back({r, half_cylinder + y});
                normals.push_back({std::cos(a), std::sin(a), 0});
            } else {
                profile.push_back({r, -half_cylinder - y});
                normals.push_back({std::cos(a), -std::sin(a), 0});
            }
        }
    };
    cap(false);
    cap(true);
    return lathe(profile, normals, 24);
}

std::shared_ptr<MeshData> make_cylinder() {
    auto m = lathe({{0.5f, -1}, {0.5f, 1}}, {{1, 0, 0}, {1, 0, 0}}, 24);
    // Caps
    for (int side = 0; side < 2; ++side) {
        float y = side ? 1.0f : -1.0f;
        // The caps get their own vertices, since the side's rim normals point outwards and not up
        // or down.
        auto centre = static_cast<uint32_t>(m->positions.size());
        m->positions.push_back({0, y, 0});
        m->normals.push_back({0, y, 0});
        m->uvs.push_back({0.5f, 0.5f});
        for (int s = 0; s <= 24; ++s) {
            float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / 24.0f;
            m->positions.push_back({0.5f * std::cos(a), y, 0.5f * std::sin(a)});
            m->normals.push_back({0, y, 0});
            m->uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        // The top runs round the rim the opposite way to the bottom, so that both face out. The
        // last triangle uses rim vertex 24, which repeats vertex 0.
        for (uint32_t s = 0; s < 24; ++s) {
            if (side) {
                m->indices.insert(m->indices.end(), {centre, centre + 2 + s, centre + 1 + s});
            } else {
                m->indices.insert(m->indices.end(), {centre, centre + 1 + s, centre + 2 + s});
            }
        }
    }
    return m;
}

} // namespace

void MeshData::compute_bounds() {
    if (positions.empty()) {
        bounds_min = bounds_max = Vec3(0);
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    bounds_min = bounds_max = positions[0];
    for (const Vec3& p : positions) {
        bounds_min = glm::min(bounds_min, p);
        bounds_max = glm::max(bounds_max, p);
    }
}

std::shared_ptr<const MeshData> primitive_mesh(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const MeshData>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<MeshData> m;
    if (name == "box")
        m = make_box();
    else if (name == "plane")
        m = grid_plane_mesh(10.0f, 10);
    else if (name == "quad")
        m = make_quad();
    else if (name == "sphere")
        m = make_round(0.0f, 16);
    else if (name == "capsule")
        m = make_round(0.5f, 16);
    else if (name == "cylinder")
        m = make_cylinder();
    // An unknown name returns before the cache is touched, so no null entries are stored.
    if (!m) return nullptr;
    m->name = name;
    m->compute_bounds();
    cache[name] = m;
    return m;
}

// Only the name is a registered field; a mesh given through set_data is not written or copied by
// it.
void MeshFilter::describe(TypeInfo<MeshFilter>& t) {
    t.field("mesh", &MeshFilter::mesh);
}

void MeshFilter::set_model_loader(ModelLoader loader) {
    g_model_loader = loader;
}

// A mesh from set_data is kept while built_for_ is empty, whatever the name says. Once a build has
// recorded a name, changing `mesh` triggers a new build that replaces the data. While the result
// is null, each call tries again, so a loader set later still takes effect.
std::shared_ptr<const MeshData> MeshFilter::data() const {
    if (data_ && built_for_ == mesh) return data_;
    if (data_ && built_for_.empty()) return data_; // assigned by code
    built_for_ = mesh;
    data_ = primitive_mesh(mesh);
    if (!data_ && g_model_loader) data_ = g_model_loader(mesh);
    return data_;
}

} // namespace th
