#pragma once
// A large mesh cut into square tiles on its XZ plane, so a view draws only the tiles in front of it (the sea is
// one grid of tens of thousands of vertices, most of them behind the camera or off to the sides).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/mesh.h"

namespace th {

struct MeshTiles {
    // Object space: a tile's bounding sphere and its run of indices in `mesh`
    struct Tile {
        Vec3 centre{0};
        float radius = 0;
        uint32_t first = 0;
        uint32_t count = 0;
    };
    std::shared_ptr<MeshData> mesh; // the source's vertices; its triangles reordered tile by tile
    std::vector<Tile> tiles;        // non-empty tiles, row by row along Z, then X
};

// Each triangle goes to the tile under its centre; `per_side` tiles along X and Z over the mesh's bounds
MeshTiles tile_mesh(const MeshData& source, int per_side);

} // namespace th
