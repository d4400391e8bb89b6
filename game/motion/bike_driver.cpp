/*
 * Holds the steps both bike drivers build on: finding the controller, copying the published
 * settings, reading course points and writing throttle and steering. Settings are copied into each
 * bike, while points are read from the shared list at each use. Without a controller the writes do
 * nothing and throttle() reads 0.
 */
#include "game/motion/bike_driver.h"

#include <string>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/kits/bike/bike.h"
#include "engine/log/log.h"
#include "engine/time/scheduler.h"

#include "game/state/checked_objects.h"

namespace th {

void BikeDriver::create() {
    // Starting 10 units off on z lets a bike still at its start pass the first stuck check, as 10
    // is above both drivers' limits of 1 and 0.5.
    vold = transform().position() + Vec3(0, 0, 10);
    bikeControl = object().get_component<BikeController>();
    if (!bikeControl) checked::report_missing(*this, "BikeController");
    random_acceleration();
}

void BikeDriver::copy_published() {
    turnPoints_offset = AIpts::static_turnPoints_offset;
    time_to_recover_MIN = AIpts::static_time_to_recover_MIN;
    time_to_recover_MAX = AIpts::static_time_to_recover_MAX;
    distanceFindFromPoint = AIpts::staticDistanceFindFromPoint;
}

SceneObject* BikeDriver::point(int k) {
    if (k >= 0 && k < static_cast<int>(AIpts::AI_points.size())) {
        if (SceneObject* p = AIpts::AI_points[k].get()) return p;
    }
    // One flag serves all points: after a miss on point 3, a later miss on point 5 is silent.
    if (!reported_) checked::report_missing(*this, "AIpts.AI_points[" + std::to_string(k) + "]");
    reported_ = true;
    return nullptr;
}

float BikeDriver::yaw() const {
    return transform().euler_angles().y;
}

float BikeDriver::point_yaw(int k) {
    SceneObject* p = point(k);
    return p ? p->transform().euler_angles().y : 0.0f;
}

// Pitch and roll are set to 0 along with the yaw, which also levels a leaning bike.
void BikeDriver::snap_to(int k) {
    if (SceneObject* p = point(k)) transform().set_euler_angles(Vec3(0, p->transform().euler_angles().y, 0));
}

void BikeDriver::set_throttle(float v) {
    if (bikeControl) bikeControl->forward_acceleration = v;
}

void BikeDriver::set_steer(float v) {
    if (bikeControl) bikeControl->steer_amount = v;
}

float BikeDriver::throttle() const {
    return bikeControl ? bikeControl->forward_acceleration : 0.0f;
}

void BikeDriver::hold_straight() {
    set_steer(0.0f);
    snap_to(reached_index());
}

void BikeDriver::power_speed(float top_speed_max) {
    if (!bikeControl) return;
    bikeControl->engine_power = random().range(25.0f, 35.0f);
    // top_speed_max has to be at least 35, the lower end of the range.
    bikeControl->top_forward_speed = random().range(35.0f, top_speed_max);
}

void BikeDriver::straight2() {
    hold_straight();
    random_acceleration();
    // straight3 is not declared in this class, so each driver has to define and register it under
    // this name.
    invoke(*this, "straight3", 0.2f);
}

void BikeDriver::random_acceleration() {
    set_throttle(random().range(0.68f, 1.1f));
}

void BikeDriver::dont_change_my_rot() {
    float rx = random().range(-turnPoints_offset, turnPoints_offset);
    float rz = random().range(-turnPoints_offset, turnPoints_offset);
    if (SceneObject* p = point(index)) {
        if (log_reaim_) log::debug(p->name());
        Vec3 target = p->transform().position() + Vec3(rx, 0, rz);
        // A target on the bike's own position gives look_at no direction, so it is skipped.
        if (glm::length(target - transform().position()) > 1e-4f) transform().look_at(target);
    }
    // Schedules itself again even when the point is missing, so one call keeps the re-aim going.
    invoke(*this, "dont_change_my_rot", random().range(time_to_recover_MIN, time_to_recover_MAX));
}

} // namespace th
