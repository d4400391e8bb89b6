#pragma once
// A navigation mesh built from triangles with blocked volumes cut out, and the path queries on it.
// The navigation library stays behind this header. Points go in and come out at floor height: the
// voxel builder puts its surface up to one cell height above the geometry, and the queries undo that.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace th {

struct NavBuildSettings {
    // Voxel size across and up, units (defaults 0.2 and 0.1); cell_size grows on big areas (see max_cells)
    float cell_size = 0.2f;
    float cell_height = 0.1f;
    // The walking agent: radius, height, highest step and steepest slope in degrees
    float agent_radius = 0.4f;
    float agent_height = 1.8f;
    float agent_max_climb = 0.4f;
    float agent_max_slope = 45.0f;
    // Largest voxel grid (width x depth) before the cell size is raised to fit (default 4 million)
    int max_cells = 4'000'000;
};

// Triangles to walk on (their slope decides) and volumes that no path may enter
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> triangles; // three vertex indices each
    struct Blocked {
        std::vector<Vec2> footprint; // convex, (x, z)
        float min_y = 0.0f;
        float max_y = 0.0f;
    };
    std::vector<Blocked> blocked;

    // A flat rectangle of size.x by size.z around `centre`, in the space of `to_world`
    void add_plane(const Mat4& to_world, const Vec3& centre, const Vec2& size);
    // A closed box in the space of `to_world`
    void add_box(const Mat4& to_world, const Vec3& centre, const Vec3& size);
    // A box that is solid to the builder and cut out of the mesh (floor under it, its top)
    void add_blocked_box(const Mat4& to_world, const Vec3& centre, const Vec3& size);
    bool empty() const { return triangles.empty(); }
};

enum class NavPathResult { None, Partial, Complete };

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh; false with `error` set when the geometry gives no walkable area
    bool build(const NavGeometry& geometry, const NavBuildSettings& settings, std::string& error);
    void clear();
    bool ready() const;
    int polygon_count() const;
    // The cell size used (raised from the settings' on big areas)
    float cell_size() const;

    // Nearest point on the mesh no farther than `max_distance` from p
    bool nearest_point(const Vec3& p, float max_distance, Vec3& out) const;
    // Corners of the path from `from` to `to` (both within `max_snap` of the mesh), start and end
    // included. Partial: `to` is unreachable and the path ends at the closest reachable point.
    NavPathResult find_path(const Vec3& from, const Vec3& to, float max_snap, std::vector<Vec3>& corners) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace th
