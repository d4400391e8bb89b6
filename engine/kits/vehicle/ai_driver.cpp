#include "engine/kits/vehicle/ai_driver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/kits/vehicle/vehicle_controller.h"

namespace th {

namespace {
// km/h: below this a stopping driver lets go of the brake (it would reverse otherwise)
constexpr float kStoppedSpeed = 1.0f;
} // namespace

void AiDriver::restart(int index) {
    index_ = waypoints.empty() ? 0 : std::clamp(index, 0, static_cast<int>(waypoints.size()) - 1);
    finished_ = false;
}

void AiDriver::steer_vehicle(const VehicleController& vehicle, DriveInput& out) {
    out = DriveInput{};
    auto stop = [&] { out.brake = vehicle.forward_speed() > kStoppedSpeed ? 1.0f : 0.0f; };
    if (!driving || finished_ || waypoints.empty()) {
        stop();
        return;
    }
    const int n = static_cast<int>(waypoints.size());
    index_ = std::clamp(index_, 0, n - 1);
    Vec3 here = vehicle.transform().position();
    Vec3 to(0.0f);
    // Reached (or missing) waypoints are passed over; at most one lap per step
    for (int tries = 0; tries <= n; ++tries) {
        Transform* wp = waypoints[static_cast<size_t>(index_)].get();
        if (wp) {
            to = wp->position() - here;
            to.y = 0.0f;
            if (glm::length(to) >= reach_distance) {
                break;
            }
            ++reached_;
        }
        if (index_ + 1 < n) {
            ++index_;
        } else if (loop) {
            index_ = 0;
        } else {
            finished_ = true;
            stop();
            return;
        }
        to = Vec3(0.0f);
    }
    float dist = glm::length(to);
    if (dist < 1e-3f) {
        stop();
        return;
    }
    Vec3 dir = to / dist;
    Vec3 fwd = vehicle.transform().forward();
    fwd.y = 0.0f;
    if (glm::length(fwd) < 1e-3f) {
        stop();
        return;
    }
    fwd = glm::normalize(fwd);
    // Positive to the right (the world is left-handed, +Y up)
    float angle = glm::degrees(std::atan2(glm::cross(fwd, dir).y, glm::dot(fwd, dir)));
    out.steer = std::clamp(angle / std::max(full_steer_angle, 1.0f), -1.0f, 1.0f);
    // Slow down for sharp turns so the turning circle stays inside the reach distance
    out.speed_limit = std::max(speed, 0.0f) * std::clamp(1.0f - std::abs(angle) / 120.0f, 0.3f, 1.0f);
    out.gas = 1.0f;
}

void AiDriver::describe(TypeInfo<AiDriver>& t) {
    t.field("driving", &AiDriver::driving)
        .field("waypoints", &AiDriver::waypoints)
        .field("speed", &AiDriver::speed)
        .field("loop", &AiDriver::loop)
        .field("reach_distance", &AiDriver::reach_distance)
        .field("full_steer_angle", &AiDriver::full_steer_angle)
        .method("set_driving", &AiDriver::set_driving);
}

} // namespace th
