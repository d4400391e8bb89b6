/*
 * Steers a bike by point tags, with all timing in update counted in calls: a stuck check every
 * 150, an arrival test every 5, and a heading test on each one while turning. Arrival moves the
 * index on at once, so the turn is measured against the point just reached. Once aligned, the bike
 * snaps to the heading and runs straight, straight2 and straight3 by timed calls.
 */
#include "game/motion/bike_ai1.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/time/scheduler.h"

namespace th {

void bikeAI1::describe(TypeInfo<bikeAI1>& t) {
    describe_driver(t);
    t.method("init_values", &bikeAI1::init_values);
    t.method("init_power_speed", &bikeAI1::init_power_speed);
    t.method("straight", &bikeAI1::straight);
    t.method("straight3", &bikeAI1::straight3);
}

void bikeAI1::awake() {
    create();
    // The delay lets the publisher wake after this bike; until then the member defaults apply,
    // such as an arrival radius of 25.
    invoke(*this, "init_values", 0.1f);
    init_power_speed();
}

void bikeAI1::init_values() {
    copy_published();
}

void bikeAI1::init_power_speed() {
    power_speed(50.0f);
}

void bikeAI1::update() {
    count += 1;
    if (count % 150 == 0) {
        vnew = transform().position();
        // vold moves only on a pass, so slow creeping adds up: 0.6 and another 0.6 the same way
        // pass on the second check.
        if (glm::length(vnew - vold) >= 1.0f) {
            vold = vnew;
        } else if (throttle() != 0.0f) {
            flag_vold += 1;
            // Stuck events 1, 3, 5 turn the bike by 80 degrees; events 2, 4, 6 re-aim it at its
            // next point.
            if (flag_vold % 2 == 1) {
                Vec3 e = transform().euler_angles();
                transform().set_euler_angles(Vec3(e.x, e.y + 80.0f, e.z));
            } else {
                dont_change_my_rot();
            }
        }
    }
    if (AIpts::size <= 0) return;
    if (count % 5 == 0) {
        SceneObject* p = point(index);
        if (!p) return;
        distance = glm::length(transform().position() - p->transform().position());
        if (distance < distanceFindFromPoint) {
            if (!check_direction) {
                check_direction = true;
                set_throttle(0.1f);
                if (p->tag() == "turn_left") {
                    set_steer(-1.0f);
                } else if (p->tag() == "turn_right") {
                    set_steer(1.0f);
                }
            }
            // With 4 points, index 3 wraps to 0 and reached_index() then gives 3.
            index = index == last_index() ? 0 : index + 1;
        }
    }
    if (check_direction) {
        int k = reached_index();
        float a = yaw() - point_yaw(k);
        if (a > -0.5f && a < 0.5f) {
            set_steer(0.0f);
            snap_to(k);
            // Clearing the flag here keeps the next update from scheduling straight again.
            check_direction = false;
            set_throttle(0.8f);
            invoke(*this, "straight", 0.3f);
        }
    }
}

void bikeAI1::straight() {
    hold_straight();
    check_direction = false;
    set_throttle(0.9f);
    invoke(*this, "straight2", 0.3f);
}

void bikeAI1::straight3() {
    hold_straight();
}

} // namespace th
