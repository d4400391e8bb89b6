#pragma once
// Moves its object along a list of waypoints at a constant speed, calling methods by name on arrival at
// chosen waypoints. Waypoints come from `waypoints` (transforms), else the children of `path` in order,
// else `points` (world positions).
//
//   { "type": "PathMover", "path": "Map/Route", "speed": 0.2, "start_index": 2, "start_on_enable": true,
//     "calls": [ { "waypoint": 3, "target": "BoatMove", "method": "third" } ] }
//
// Starting heads for waypoint `start_index` from wherever the object is, then on along the list.
// A call's target is a scene reference; absent: the moving object. A call made on arrival may pause
// the mover (pause(0) holds it until resume()), stop it or restart it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/registry.h"

namespace th {

struct WaypointCall {
    int waypoint = 0; // index into the waypoint list
    ObjectRef target; // null: the moving object
    std::string method;
    MethodArg arg;
};

template <> struct FieldCodec<WaypointCall> {
    static std::string label() { return "waypoint call"; }
    static bool read(const Json& j, WaypointCall& out, const LoadContext& ctx, std::string& why);
    static Json write(const WaypointCall& c);
    static void copy(const WaypointCall& s, WaypointCall& d, const CopyContext& ctx);
};

class PathMover : public Behaviour {
public:
    std::vector<Ref<Transform>> waypoints;
    // Used when `waypoints` is empty: its children, in order, are the waypoints
    Ref<Transform> path;
    // World positions, used when neither list above gives any
    std::vector<Vec3> points;
    // Units per second along the path (default 1)
    float speed = 1.0f;
    // First waypoint to head for when starting (default 0)
    int start_index = 0;
    // Start from `start_index` each time the component becomes enabled and active (default false)
    bool start_on_enable = false;
    // After the last waypoint, carry on to the first (default false)
    bool loop = false;
    // Turn the object to face along the leg it travels (default false)
    bool face_direction = false;
    std::vector<WaypointCall> calls;

    // Heads for waypoint `start_index` (or `index`) and moves on from there
    void start_moving();
    void start_moving(int index);
    // Stops moving; start_moving() sets off again
    void stop();
    // Holds the object for `seconds` of scaled time, or until resume() when 0
    void pause(float seconds);
    void resume();

    bool moving() const { return moving_; }
    bool paused() const { return moving_ && paused_; }
    // Reached the last waypoint of a path that does not loop
    bool finished() const { return finished_; }
    // The waypoint being headed for, -1 when not moving
    int target_index() const { return moving_ ? target_ : -1; }
    // The last waypoint reached, -1 before the first
    int last_reached() const { return last_reached_; }
    int waypoint_count() const;
    // World position of a waypoint; false when the index is out of range or its transform is gone
    bool waypoint_position(int index, Vec3& out) const;

    void on_enable() override;
    void update() override;

    // Moves by `dt` seconds of travel (update() passes scaled frame time)
    void advance(float dt);

    static void describe(TypeInfo<PathMover>& t);

private:
    void start_default_method() { start_moving(); }
    void arrive(int index);

    bool moving_ = false;
    bool paused_ = false;
    bool finished_ = false;
    float pause_left_ = 0.0f; // 0 with paused_: until resumed
    int target_ = 0;
    int last_reached_ = -1;
    uint64_t serial_ = 0; // bumped by start, stop and pause so arrival handlers can take over
};

// A looping scale pulse around the object's scale at the moment it is enabled; disabling puts that
// scale back. It runs as a ping-pong scale tween when the engine has a tween service (so another scale
// tween on the object replaces it, as tweens do), else, or on unscaled time, by its own sine in update.
class ButtonPulse : public Behaviour {
public:
    // Fraction of the resting scale added at the peak (default 0.1)
    float amount = 0.1f;
    // Seconds for one pulse, rest to peak to rest (default 1)
    float period = 1.0f;
    // Keep pulsing while the game is paused (time scale 0) (default false)
    bool unscaled_time = false;

    Vec3 resting_scale() const { return rest_; }
    // The pulse is a tween of the tween service (rather than this component's own update)
    bool tweened() const { return tweened_; }

    void on_enable() override;
    void on_disable() override;
    void update() override;
    void advance(float dt);

    static void describe(TypeInfo<ButtonPulse>& t);

private:
    Vec3 rest_{1, 1, 1};
    float phase_ = 0.0f; // seconds into the pulse
    bool tweened_ = false;
};

} // namespace th
