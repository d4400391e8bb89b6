/*
 * Gathers walkable and obstacle components into geometry, lets a surface build a mesh from it, and
 * walks agents along paths on that mesh. Surfaces enter a shared list when attached and leave it
 * when destroyed, which is how an agent finds the one for its world. Planning and moving are
 * separate: setting a destination fills the agent's list of corners, and each update uses them up
 * from the front. The corners are copies, so a rebuilt mesh does not alter a path already being
 * walked.
 */
#include "engine/kits/nav/navigation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"

namespace th {
namespace {
// Created on first use, so it does not depend on the order of static initialisation. The pointers
// are not owned.
std::vector<NavMeshSurface*>& surface_list() {
    static std::vector<NavMeshSurface*> list;
    return list;
}
} // namespace

void NavWalkable::describe(TypeInfo<NavWalkable>& t) {
    t.field("shape", &NavWalkable::shape);
    t.field("size", &NavWalkable::size);
    t.field("center", &NavWalkable::center);
}

void NavObstacle::describe(TypeInfo<NavObstacle>& t) {
    t.field("size", &NavObstacle::size);
    t.field("center", &NavObstacle::center);
}

// Poses are baked in through local_to_world. An object carrying several of these components
// contributes each one.
NavGeometry collect_nav_geometry(const World& world) {
    NavGeometry g;
    world.for_each_object([&g](SceneObject& o) {
        if (!o.active_in_hierarchy() || o.destroy_pending()) return;
        for (const auto& c : o.components()) {
            if (c->destroyed()) continue;
            if (auto* w = dynamic_cast<NavWalkable*>(c.get())) {
                const Mat4& m = o.transform().local_to_world();
                if (w->shape == "box") {
                    g.add_box(m, w->center, w->size);
                } else {
                    if (w->shape != "plane") {
                        log::warning("nav", "object '" + o.path() +
                                                "': NavWalkable.shape: expected \"plane\" or \"box\", got '" +
                                                w->shape + "'; using a plane");
                    }
                    g.add_plane(m, w->center, Vec2(w->size.x, w->size.z));
                }
            } else if (auto* b = dynamic_cast<NavObstacle*>(c.get())) {
                g.add_blocked_box(o.transform().local_to_world(), b->center, b->size);
            }
        }
    });
    return g;
}

// -- NavMeshSurface ---------------------------------------------------------------------------------------

NavMeshSurface::NavMeshSurface() = default;

NavMeshSurface::~NavMeshSurface() {
    std::erase(surface_list(), this);
}

void NavMeshSurface::on_attached() {
    // A null world_ means the surface is not listed yet, so attaching again updates the world
    // without adding a second entry.
    if (!world_) surface_list().push_back(this);
    world_ = &object().world();
}

// An active surface wins in order of attachment. A disabled one is only the fallback, so its mesh
// can still serve agents.
NavMeshSurface* NavMeshSurface::find_for(const World& world) {
    NavMeshSurface* fallback = nullptr;
    for (NavMeshSurface* s : surface_list()) {
        if (s->world_ != &world || s->destroyed()) continue;
        if (s->is_active_and_enabled()) return s;
        if (!fallback) fallback = s;
    }
    return fallback;
}

// max_cells is not copied, so its default limit applies to every surface.
NavBuildSettings NavMeshSurface::settings() const {
    NavBuildSettings s;
    s.cell_size = cell_size;
    s.cell_height = cell_height;
    s.agent_radius = agent_radius;
    s.agent_height = agent_height;
    s.agent_max_climb = agent_max_climb;
    s.agent_max_slope = agent_max_slope;
    return s;
}

bool NavMeshSurface::rebuild() {
    // Set before anything can fail, so a failed build counts as an attempt and ensure_built() does
    // not repeat the work and the warning at each request.
    tried_ = true;
    NavGeometry g = collect_nav_geometry(world());
    if (g.empty()) {
        // The early return skips build(), which would otherwise have dropped the old mesh.
        mesh_.clear();
        log::warning("nav", "object '" + object().path() +
                                "': NavMeshSurface: no active NavWalkable in the scene; agents stay put");
        return false;
    }
    std::string error;
    if (!mesh_.build(g, settings(), error)) {
        log::warning("nav", "object '" + object().path() + "': NavMeshSurface: no navigation mesh: " + error);
        return false;
    }
    // The smallest raise is a factor of 1.25, so this margin cleanly separates raised from
    // unchanged.
    if (mesh_.cell_size() > cell_size * 1.001f) {
        log::debug("nav", "object '" + object().path() + "': NavMeshSurface: cell size raised to " +
                              std::to_string(mesh_.cell_size()) + " for the size of the area");
    }
    return true;
}

bool NavMeshSurface::ensure_built() {
    // After a failure only a direct rebuild() or a scene load tries again.
    if (!built() && !tried_) rebuild();
    return built();
}

void NavMeshSurface::on_scene_loaded(Scene&) {
    rebuild();
}

void NavMeshSurface::describe(TypeInfo<NavMeshSurface>& t) {
    t.field("cell_size", &NavMeshSurface::cell_size);
    t.field("cell_height", &NavMeshSurface::cell_height);
    t.field("agent_radius", &NavMeshSurface::agent_radius);
    t.field("agent_height", &NavMeshSurface::agent_height);
    t.field("agent_max_climb", &NavMeshSurface::agent_max_climb);
    t.field("agent_max_slope", &NavMeshSurface::agent_max_slope);
    t.method("rebuild", &NavMeshSurface::rebuild_method);
}

// -- NavMeshAgent -----------------------------------------------------------------------------------------

NavMeshSurface* NavMeshAgent::surface() {
    // The first request may run the whole mesh build, so it can cost far more than later ones.
    NavMeshSurface* s = NavMeshSurface::find_for(world());
    if (!s) {
        if (!warned_no_surface_) {
            log::warning("nav", "object '" + object().path() + "': NavMeshAgent: the scene has no NavMeshSurface");
            warned_no_surface_ = true;
        }
        return nullptr;
    }
    // A surface whose build failed counts as no surface, without a further message here.
    return s->ensure_built() ? s : nullptr;
}

bool NavMeshAgent::set_destination(const Vec3& target) {
    // The same destination again (a follower sets it every frame): keep the path
    if (have_destination_ && has_path() && glm::length(target - destination_) < 1e-3f) return true;
    // Stored even if planning then fails. The shortcut above also needs a path, so the same target
    // is planned again on the next call.
    destination_ = target;
    have_destination_ = true;
    NavMeshSurface* s = surface();
    if (!s) {
        corners_.clear();
        return false;
    }
    Vec3 pos = transform().position();
    std::vector<Vec3> path;
    NavPathResult r = s->mesh().find_path(pos, target, snap_distance, path);
    if (r == NavPathResult::None) {
        corners_.clear();
        // One line per run of failures; a successful plan arms it again.
        if (!warned_no_path_) {
            log::debug("nav", "object '" + object().path() +
                                  "': NavMeshAgent: no path (the agent or its destination is off the navigation mesh)");
            warned_no_path_ = true;
        }
        return false;
    }
    warned_no_path_ = false;
    partial_ = r == NavPathResult::Partial;
    // The first corner is the agent's own spot on the mesh
    if (!path.empty() && glm::length(path.front() - pos) < 0.01f) path.erase(path.begin());
    corners_ = std::move(path);
    return true;
}

// Adds the leg from the agent to the next corner and the legs after it. At the origin with corners
// (3,0,0) and (3,0,4) it gives 3 + 4 = 7.
float NavMeshAgent::remaining_distance() const {
    if (corners_.empty()) return 0.0f;
    float d = glm::length(corners_.front() - transform().position());
    for (size_t i = 1; i < corners_.size(); ++i)
        d += glm::length(corners_[i] - corners_[i - 1]);
    return d;
}

// Also true after a failed plan, because no corners remain; the result of set_destination() tells
// the two apart.
bool NavMeshAgent::reached() const {
    return corners_.empty() || remaining_distance() <= stopping_distance + 1e-3f;
}

void NavMeshAgent::reset_path() {
    corners_.clear();
    // Forgetting the destination makes the next set_destination() plan afresh even for the same
    // point.
    have_destination_ = false;
    partial_ = false;
}

void NavMeshAgent::warp(const Vec3& position) {
    transform().set_position(position);
    // The old corners led from the previous position and would pull the agent back.
    reset_path();
}

void NavMeshAgent::update() {
    advance(clock().delta_time());
}

void NavMeshAgent::advance(float dt) {
    if (is_stopped || corners_.empty() || dt <= 0.0f) return;
    float left = remaining_distance();
    if (left <= stopping_distance + 1e-3f) {
        corners_.clear();
        return;
    }
    // Limits the step so the agent does not run past its stopping distance.
    float budget = std::min(std::max(0.0f, speed) * dt, left - stopping_distance);
    Vec3 pos = transform().position();
    Vec3 heading(0, 0, 0);
    // One step may pass several corners. At speed 3.5 and dt 0.1 the budget is 0.35; a corner 0.2
    // away is reached and the other 0.15 goes toward the next.
    while (budget > 0.0f && !corners_.empty()) {
        Vec3 to = corners_.front() - pos;
        float d = glm::length(to);
        // A corner right under the agent has no direction, so the previous heading stays and
        // nothing is divided by zero.
        if (d > 1e-6f) heading = to / d;
        if (d <= budget) {
            pos = corners_.front();
            budget -= d;
            corners_.erase(corners_.begin());
        } else {
            pos += to * (budget / d);
            budget = 0.0f;
        }
    }
    transform().set_position(pos);
    // Ends the path in the same step the agent arrives. With a stopping distance of 0 the loop
    // normally uses up the last corner itself.
    if (stopping_distance > 0.0f && remaining_distance() <= stopping_distance + 1e-3f) corners_.clear();
    // Skipped when the agent did not move or moved straight up or down, where yaw has no meaning.
    if (update_rotation && std::fabs(heading.x) + std::fabs(heading.z) > 1e-6f) {
        Vec3 f = transform().forward();
        float current = glm::degrees(std::atan2(f.x, f.z));
        float wanted = glm::degrees(std::atan2(heading.x, heading.z));
        // Picks the shorter way round: from 170 to -170 the raw difference is -340, and the
        // remainder is 20.
        float delta = std::remainder(wanted - current, 360.0f);
        // At 360 degrees per second and dt 0.02 the agent turns at most 7.2 degrees.
        float turn = std::max(0.0f, angular_speed) * dt;
        float yaw = current + std::clamp(delta, -turn, turn);
        // Built from yaw alone, so pitch and roll on the object are lost.
        transform().set_rotation(quat_from_euler(Vec3(0, yaw, 0)));
    }
}

void NavMeshAgent::describe(TypeInfo<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed);
    t.field("angular_speed", &NavMeshAgent::angular_speed);
    t.field("stopping_distance", &NavMeshAgent::stopping_distance);
    t.field("update_rotation", &NavMeshAgent::update_rotation);
    t.field("snap_distance", &NavMeshAgent::snap_distance);
    t.field("is_stopped", &NavMeshAgent::is_stopped);
}

} // namespace th
