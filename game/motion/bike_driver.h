#pragma once
// Computer-driven motorbikes racing along a course of path points. A path point's position is the waypoint, its
// yaw the heading of the leg that starts there, its tag ("turn_left", "turn_right", "turn_straight") the way to
// turn on reaching it. A bike drives straight on; within a radius of its next point it slows down, turns the
// tagged way until its yaw matches the point's, snaps to it and speeds up again. A periodic stuck check turns a
// bike that has not moved, and the re-aim step points it at a randomly shifted copy of its next point.
#include "engine/core/math.h"

#include "game/motion/ai_pts.h"

namespace th {

template <class T> class TypeInfo;
class BikeController;

// What both bike drivers share: the bike controller, the course position and the re-aim
class BikeDriver : public Behaviour {
public:
    void random_acceleration();
    void dont_change_my_rot();
    void straight2();

    // Read by tests and the race's state summary
    int point_index() const { return index; }
    bool turning() const { return check_direction; }
    float arrival_radius() const { return distanceFindFromPoint; }
    BikeController* controller() const { return bikeControl; }

protected:
    void create();
    void copy_published();
    // Path point k, or null (a miss is reported once)
    SceneObject* point(int k);
    int last_index() const { return AIpts::size - 1; }
    // The point just reached: index - 1, or the last point when index is 0
    int reached_index() const { return index == 0 ? last_index() : index - 1; }
    float yaw() const;
    float point_yaw(int k);
    void snap_to(int k);
    void set_throttle(float v);
    void set_steer(float v);
    float throttle() const;
    // Steering off, pointed along the point just reached
    void hold_straight();
    void power_speed(float top_speed_max);

    BikeController* bikeControl = nullptr;
    int index = 0;
    float turnPoints_offset = 7.0f;
    float time_to_recover_MIN = 0.0f;
    float time_to_recover_MAX = 0.0f;
    float distanceFindFromPoint = 25.0f;
    float distance = 0.0f;
    int count = 0;
    bool check_direction = false;
    Vec3 vold{0};
    Vec3 vnew{0};
    bool reported_ = false;
    // The second driver names the point it re-aims at
    bool log_reaim_ = false;
};

// The methods both drivers register
template <class T> void describe_driver(TypeInfo<T>& t) {
    t.method("random_acceleration", &BikeDriver::random_acceleration);
    t.method("dont_change_my_rot", &BikeDriver::dont_change_my_rot);
    t.method("straight2", &BikeDriver::straight2);
}

} // namespace th
