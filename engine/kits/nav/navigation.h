#pragma once
// Navigation: static geometry marked walkable, obstacle boxes, the surface that builds a navigation
// mesh from them when the scene has loaded, and the agent that walks its object along mesh paths.
//
//   { "name": "Ground", "components": [ { "type": "NavWalkable", "shape": "plane", "size": [40, 0, 40] } ] }
//   { "name": "Crate", "components": [ { "type": "NavObstacle", "size": [4, 2, 4] } ] }
//   { "name": "Navigation", "components": [ { "type": "NavMeshSurface", "agent_radius": 0.4 } ] }
//   { "name": "Dog", "components": [ { "type": "NavMeshAgent", "speed": 3.5 } ] }
//
// The surface builds at scene load (and on first use if nothing built it yet) from every NavWalkable and
// NavObstacle on an active object of its world, in their world poses at that moment. Objects that move
// later do not change the mesh until rebuild().
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/kits/nav/nav_mesh.h"

namespace th {

// Marks its object as ground to walk on: a plane (size x by z) or a box whose top is walked on
class NavWalkable : public Component {
public:
    // "plane" (default) or "box"
    std::string shape = "plane";
    // Units in the object's space (default 10 x 1 x 10; y is ignored for a plane)
    Vec3 size{10, 1, 10};
    // Offset from the object's origin in its space (default none)
    Vec3 center{0, 0, 0};

    static void describe(TypeInfo<NavWalkable>& t);
};

// A box no path may enter (walls, crates, buildings); the agent keeps its radius clear of it
class NavObstacle : public Component {
public:
    // Units in the object's space (default 1 x 1 x 1)
    Vec3 size{1, 1, 1};
    Vec3 center{0, 0, 0};

    static void describe(TypeInfo<NavObstacle>& t);
};

class NavMeshSurface : public Behaviour {
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    // Voxel size across and up, units (defaults 0.2, 0.1); raised automatically on very big areas
    float cell_size = 0.2f;
    float cell_height = 0.1f;
    // The agent the mesh is built for: radius, height, step height (units) and slope (degrees)
    float agent_radius = 0.4f;
    float agent_height = 1.8f;
    float agent_max_climb = 0.4f;
    float agent_max_slope = 45.0f;

    // Builds from the world's walkables and obstacles now; false with a warning naming the object
    bool rebuild();
    // Builds once if nothing has
    bool ensure_built();
    bool built() const { return mesh_.ready(); }
    const NavMesh& mesh() const { return mesh_; }
    NavBuildSettings settings() const;

    void on_attached() override;
    void on_scene_loaded(Scene&) override;

    // The first active surface of the world, else any surface of it; null when the world has none
    static NavMeshSurface* find_for(const World& world);

    static void describe(TypeInfo<NavMeshSurface>& t);

private:
    void rebuild_method() { rebuild(); }
    NavMesh mesh_;
    bool tried_ = false;
    const World* world_ = nullptr;
};

// Walks its object along a mesh path to the destination at `speed`, turning to face where it goes
class NavMeshAgent : public Behaviour {
public:
    // Units per second (default 3.5)
    float speed = 3.5f;
    // Degrees per second of turning toward the direction of travel (default 360)
    float angular_speed = 360.0f;
    // Stops this far short of the destination, units (default 0)
    float stopping_distance = 0.0f;
    // Turn the object to face along the path (default true)
    bool update_rotation = true;
    // How far the agent and its destination may be from the mesh and still count as on it (default 2)
    float snap_distance = 2.0f;

    // Plans a path; false (with a debug line) when the agent or the destination is off the mesh or
    // there is no surface. A destination it cannot reach gives a path to the nearest reachable point.
    bool set_destination(const Vec3& target);
    Vec3 destination() const { return destination_; }
    bool has_path() const { return !corners_.empty(); }
    bool path_partial() const { return partial_; }
    // Distance left along the path (0 without one)
    float remaining_distance() const;
    // Within stopping_distance of the path's end, or no path
    bool reached() const;
    bool is_stopped = false;
    void reset_path();
    // Moves the agent at once (the path is dropped)
    void warp(const Vec3& position);
    const std::vector<Vec3>& path_corners() const { return corners_; }

    void update() override;
    void advance(float dt);

    static void describe(TypeInfo<NavMeshAgent>& t);

private:
    NavMeshSurface* surface();
    Vec3 destination_{0, 0, 0};
    bool have_destination_ = false;
    bool partial_ = false;
    bool warned_no_surface_ = false;
    bool warned_no_path_ = false;
    // Corners still ahead; the first is the next one to reach
    std::vector<Vec3> corners_;
};

// Collects the geometry a surface builds from (every NavWalkable and NavObstacle on an active object)
NavGeometry collect_nav_geometry(const World& world);

} // namespace th
