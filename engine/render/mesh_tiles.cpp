/*
 * Copies a mesh's vertices unchanged and regroups its triangles by XZ grid cell, so each occupied
 * cell becomes one contiguous run of indices with its own bounding sphere. Vertices shared between
 * cells are not duplicated, since only the order of the triangles changes.
 */
#include "engine/render/mesh_tiles.h"

#include <algorithm>
#include <cmath>

namespace th {

MeshTiles tile_mesh(const MeshData& source, int per_side) {
    MeshTiles out;
    out.mesh = std::make_shared<MeshData>();
    MeshData& m = *out.mesh;
    m.name = source.name;
    m.positions = source.positions;
    m.normals = source.normals;
    m.uvs = source.uvs;
    m.colours = source.colours;
    m.compute_bounds();
    per_side = std::max(per_side, 1);
    size_t n = source.positions.size();
    if (n == 0) return out;
    Vec3 lo = m.bounds_min, hi = m.bounds_max;
    float sx = std::max(hi.x - lo.x, 1e-6f), sz = std::max(hi.z - lo.z, 1e-6f);
    auto cell = [&](float v, float origin, float span) {
        // The far edge would land one cell too far, so it is clamped: with 4 per side over 0 to
        // 100, 60 gives cell 2, while 100 gives 4 and is held to 3.
        return std::clamp(static_cast<int>((v - origin) / span * static_cast<float>(per_side)), 0, per_side - 1);
    };
    std::vector<std::vector<uint32_t>> buckets(static_cast<size_t>(per_side * per_side));
    for (size_t k = 0; k + 2 < source.indices.size(); k += 3) {
        uint32_t t[3];
        for (int j = 0; j < 3; ++j) {
            uint32_t i = source.indices[k + static_cast<size_t>(j)];
            // An index past the vertices becomes 0, which keeps the position lookups in range.
            t[j] = i < n ? i : 0;
        }
        Vec3 c = (m.positions[t[0]] + m.positions[t[1]] + m.positions[t[2]]) / 3.0f;
        auto& b = buckets[static_cast<size_t>(cell(c.z, lo.z, sz) * per_side + cell(c.x, lo.x, sx))];
        b.insert(b.end(), t, t + 3);
    }
    m.indices.reserve(source.indices.size());
    for (const auto& b : buckets) {
        if (b.empty()) continue;
        MeshTiles::Tile tile;
        tile.first = static_cast<uint32_t>(m.indices.size());
        tile.count = static_cast<uint32_t>(b.size());
        Vec3 tlo(INFINITY), thi(-INFINITY);
        // The sphere encloses whole triangles, including parts that hang over the cell's edge.
        for (uint32_t i : b) {
            tlo = glm::min(tlo, m.positions[i]);
            thi = glm::max(thi, m.positions[i]);
        }
        tile.centre = (tlo + thi) * 0.5f;
        tile.radius = glm::length(thi - tlo) * 0.5f;
        m.indices.insert(m.indices.end(), b.begin(), b.end());
        out.tiles.push_back(tile);
    }
    return out;
}

} // namespace th
