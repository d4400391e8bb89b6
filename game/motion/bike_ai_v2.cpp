/*
 * Steers a bike by the difference between its yaw and the reached point's, ignoring tags. Arrival
 * moves the index on, cuts the throttle and picks a steering side; every fifth update then tests
 * for a heading within 5 degrees. A match snaps the bike and starts the straight, straight2,
 * straight3 chain, whose last step clears the turning flag. Settings are copied in awake, so the
 * publisher has to wake first.
 */
#include "game/motion/bike_ai_v2.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/time/scheduler.h"

namespace th {

void bikeAIv2::describe(TypeInfo<bikeAIv2>& t) {
    describe_driver(t);
    t.method("init_power_speed", &bikeAIv2::init_power_speed);
    t.method("straight", &bikeAIv2::straight);
    t.method("straight3", &bikeAIv2::straight3);
}

void bikeAIv2::awake() {
    log_reaim_ = true;
    create();
    copy_published();
    init_power_speed();
}

void bikeAIv2::init_power_speed() {
    power_speed(55.0f);
}

void bikeAIv2::update() {
    count += 1;
    if (count % 100 == 0) {
        vnew = transform().position();
        if (glm::length(vnew - vold) < 0.5f) {
            Vec3 e = transform().euler_angles();
            transform().set_euler_angles(Vec3(e.x, e.y - 90.0f, e.z));
        } else {
            // A stuck bike keeps its old vold, so the next check still measures from the same
            // spot.
            vold = vnew;
        }
    }
    if (count % 5 != 0 || AIpts::size <= 0) return;
    SceneObject* p = point(index);
    if (!p) return;
    distance = glm::length(transform().position() - p->transform().position());
    if (distance < distanceFindFromPoint) {
        index = index == last_index() ? 0 : index + 1;
        if (!check_direction) {
            check_direction = true;
            set_throttle(0.1f);
            float a = index >= 1 ? yaw() - point_yaw(index - 1) : 0.0f;
            if (a > -1.0f && a < 1.0f) {
                set_steer(0.0f);
            } else {
                // Yaw 100 against a heading of 90 gives a = 10 and steer -1, the side bikeAI1 uses
                // for "turn_left"; yaw 80 gives 1.
                set_steer(a > 0.0f ? -1.0f : 1.0f);
            }
        }
    } else if (!check_direction) {
        // A bike that is turning goes on to the heading test even after it has left the radius.
        return;
    }
    if (index >= 1) {
        float target = point_yaw(index - 1);
        float a = yaw() - target;
        if (a > -5.0f && a < 5.0f) {
            set_steer(0.0f);
            transform().set_euler_angles(Vec3(0, target, 0));
            set_throttle(0.8f);
            invoke(*this, "straight", 0.3f);
        }
    }
}

void bikeAIv2::straight() {
    hold_straight();
    set_throttle(0.9f);
    invoke(*this, "straight2", 0.3f);
}

void bikeAIv2::straight3() {
    hold_straight();
    check_direction = false;
}

} // namespace th
