#pragma once
// Computer-driven motorbikes racing along a course of path points. A path point's position is the waypoint, its
// yaw the heading of the leg that starts there, its tag ("turn_left", "turn_right", "turn_straight") the way to
// turn on reaching it. A bike drives straight on; within a radius of its next point it slows down, turns the
// tagged way until its yaw matches the point's, snaps to it and speeds up again. A periodic stuck check turns a
// bike that has not moved, and the re-aim step points it at a randomly shifted copy of its next point.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class BikeController;

// Publishes the course and the steering settings to every bike of the scene (one per scene)
class AIpts : public Behaviour {
public:
    float turnPoints_offset = 7.0f;
    float time_to_recover_MIN = 0.0f;
    float time_to_recover_MAX = 0.0f;
    float distanceFindFromPoint = 0.0f;
    std::vector<ObjectRef> AI_points_give;

    static float static_turnPoints_offset;
    static float static_time_to_recover_MIN;
    static float static_time_to_recover_MAX;
    static float staticDistanceFindFromPoint;
    static std::vector<ObjectRef> AI_points;
    static int size;

    void awake() override;
    static void describe(TypeInfo<AIpts>& t);
    // Back to nothing published (tests)
    static void reset_published();
};

// What both bike drivers share: the bike controller, the course position and the re-aim
class BikeDriver : public Behaviour {
public:
    void random_acceleration();
    void dont_change_my_rot();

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

// The first driver: tag-steered turns, alternating stuck reactions, settings read 0.1 s after creation
class bikeAI1 : public BikeDriver {
public:
    void awake() override;
    void update() override;
    void init_values();
    void init_power_speed();
    void straight();
    void straight2();
    void straight3();

    int stuck_events() const { return flag_vold; }
    static void describe(TypeInfo<bikeAI1>& t);

private:
    int flag_vold = 0;
};

// The second driver: steers by the sign of its heading difference, settings read at creation
class bikeAIv2 : public BikeDriver {
public:
    void awake() override;
    void update() override;
    void init_power_speed();
    void straight();
    void straight2();
    void straight3();

    static void describe(TypeInfo<bikeAIv2>& t);
};

} // namespace th
