/*
 * Drives computer-controlled bikes round a shared list of points. AIpts publishes the points and
 * tuning values as statics, and BikeDriver supplies the helpers that read them. In the update() of
 * bikeAI1 and bikeAIv2, a bike near a point slows down and turns; once its yaw matches the point's
 * it is snapped into line, and the timed steps straight(), straight2() and straight3() bring it
 * back to speed. Frame counters space out the stall and distance checks.
 */
#include "game/motion/ai_bikes.h"

#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/bike/bike.h"
#include "engine/log/log.h"
#include "engine/time/scheduler.h"

#include "game/state/checked_objects.h"

namespace th {

// -- AIpts ----------------------------------------------------------------------------------------------------

float AIpts::static_turnPoints_offset = 7.0f;
float AIpts::static_time_to_recover_MIN = 0.0f;
float AIpts::static_time_to_recover_MAX = 0.0f;
float AIpts::staticDistanceFindFromPoint = 0.0f;
std::vector<ObjectRef> AIpts::AI_points;
int AIpts::size = 0;

// Copies this instance's settings into the statics, so the AIpts that wakes last decides for all
// bikes. size must stay equal to the length of the list, since the drivers test it before asking
// for a point.
void AIpts::awake() {
    AI_points = AI_points_give;
    size = static_cast<int>(AI_points.size());
    static_turnPoints_offset = turnPoints_offset;
    static_time_to_recover_MIN = time_to_recover_MIN;
    static_time_to_recover_MAX = time_to_recover_MAX;
    staticDistanceFindFromPoint = distanceFindFromPoint;
}

// Releases the references to the points and restores the initial values. With size at 0 the
// drivers skip their point handling.
void AIpts::reset_published() {
    AI_points.clear();
    size = 0;
    static_turnPoints_offset = 7.0f;
    static_time_to_recover_MIN = 0.0f;
    static_time_to_recover_MAX = 0.0f;
    staticDistanceFindFromPoint = 0.0f;
}

void AIpts::describe(TypeInfo<AIpts>& t) {
    t.field("turnPoints_offset", &AIpts::turnPoints_offset);
    t.field("time_to_recover_MIN", &AIpts::time_to_recover_MIN);
    t.field("time_to_recover_MAX", &AIpts::time_to_recover_MAX);
    t.field("distanceFindFromPoint", &AIpts::distanceFindFromPoint);
    t.field("AI_points_give", &AIpts::AI_points_give);
}

// -- Shared driving -------------------------------------------------------------------------------------------

void BikeDriver::create() {
    // Starts 10 units away from the real position, so a bike still standing at its start is not
    // taken for stuck at the first stall check.
    vold = transform().position() + Vec3(0, 0, 10);
    bikeControl = object().get_component<BikeController>();
    if (!bikeControl) checked::report_missing(*this, "BikeController");
    random_acceleration();
}

// Takes a copy, so values published later do not reach this driver unless it is called again.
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
    // One report per driver, whatever the index, because update() asks for points again and again.
    if (!reported_) checked::report_missing(*this, "AIpts.AI_points[" + std::to_string(k) + "]");
    reported_ = true;
    return nullptr;
}

float BikeDriver::yaw() const {
    return transform().euler_angles().y;
}

float BikeDriver::point_yaw(int k) {
    SceneObject* p = point(k);
    // A missing point counts as yaw 0, so callers can compare headings without a null test.
    return p ? p->transform().euler_angles().y : 0.0f;
}

void BikeDriver::snap_to(int k) {
    // Pitch and roll are set to 0 as well, which also stands the bike upright.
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

void BikeDriver::random_acceleration() {
    set_throttle(random().range(0.68f, 1.1f));
}

// Aims the bike at a random spot around its current point, then schedules itself again, so once
// started it keeps repeating. With an offset of 7 the spot lies up to 7 units away along x and
// along z, which keeps bikes from sharing one exact line.
void BikeDriver::dont_change_my_rot() {
    float rx = random().range(-turnPoints_offset, turnPoints_offset);
    float rz = random().range(-turnPoints_offset, turnPoints_offset);
    if (SceneObject* p = point(index)) {
        if (log_reaim_) log::debug(p->name());
        Vec3 target = p->transform().position() + Vec3(rx, 0, rz);
        // A target at the bike's own position gives no direction to look in.
        if (glm::length(target - transform().position()) > 1e-4f) transform().look_at(target);
    }
    invoke(*this, "dont_change_my_rot", random().range(time_to_recover_MIN, time_to_recover_MAX));
}

// -- bikeAI1 --------------------------------------------------------------------------------------------------

void bikeAI1::awake() {
    // Must come first: init_power_speed() needs the controller that create() looks up.
    create();
    // The delay lets AIpts publish its values first, whichever of the two objects wakes earlier.
    invoke(*this, "init_values", 0.1f);
    init_power_speed();
}

void bikeAI1::init_values() {
    copy_published();
}

void bikeAI1::init_power_speed() {
    if (!bikeControl) return;
    bikeControl->engine_power = random().range(25.0f, 35.0f);
    bikeControl->top_forward_speed = random().range(35.0f, 50.0f);
}

void bikeAI1::update() {
    count += 1;
    // Counted in frames, not seconds: at 60 frames per second this stall check runs every 2.5
    // seconds.
    if (count % 150 == 0) {
        vnew = transform().position();
        if (glm::length(vnew - vold) >= 1.0f) {
            vold = vnew;
        } else if (throttle() != 0.0f) {
            // Stuck with the throttle open. Odd counts turn the bike by 80 degrees and even counts
            // aim it at its point, so one remedy follows when the other fails. vold is kept, so
            // progress is still measured from the same place.
            flag_vold += 1;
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
            // Only the first point reached starts the slowdown and the turn. Further points passed
            // during the turn still advance the index.
            if (!check_direction) {
                check_direction = true;
                set_throttle(0.1f);
                if (p->tag() == "turn_left") {
                    set_steer(-1.0f);
                } else if (p->tag() == "turn_right") {
                    set_steer(1.0f);
                }
            }
            index = index == last_index() ? 0 : index + 1;
        }
    }
    if (check_direction) {
        // index has already moved on to the next point, so the heading is compared with that of
        // the point reached.
        int k = reached_index();
        float a = yaw() - point_yaw(k);
        // With a point yaw of 90, a bike at 89.7 gives -0.3 and counts as aligned, while 89.4
        // gives -0.6 and keeps turning.
        if (a > -0.5f && a < 0.5f) {
            set_steer(0.0f);
            snap_to(k);
            check_direction = false;
            set_throttle(0.8f);
            invoke(*this, "straight", 0.3f);
        }
    }
}

// First of three timed steps. Each one repeats the straight steering and the snap, because the
// bike can drift off its heading in between, and the throttle goes from 0.8 to 0.9 and then to a
// random value.
void bikeAI1::straight() {
    set_steer(0.0f);
    snap_to(reached_index());
    check_direction = false;
    set_throttle(0.9f);
    invoke(*this, "straight2", 0.3f);
}

void bikeAI1::straight2() {
    set_steer(0.0f);
    snap_to(reached_index());
    random_acceleration();
    invoke(*this, "straight3", 0.2f);
}

void bikeAI1::straight3() {
    set_steer(0.0f);
    snap_to(reached_index());
}

void bikeAI1::describe(TypeInfo<bikeAI1>& t) {
    // Timed calls name their method by string, so the inherited methods are registered here too.
    t.method("random_acceleration", &BikeDriver::random_acceleration);
    t.method("dont_change_my_rot", &BikeDriver::dont_change_my_rot);
    t.method("init_values", &bikeAI1::init_values);
    t.method("init_power_speed", &bikeAI1::init_power_speed);
    t.method("straight", &bikeAI1::straight);
    t.method("straight2", &bikeAI1::straight2);
    t.method("straight3", &bikeAI1::straight3);
}

// -- bikeAIv2 -------------------------------------------------------------------------------------------------

void bikeAIv2::awake() {
    log_reaim_ = true;
    create();
    // Copied at once, so AIpts must have woken before this bike. Otherwise the search distance is
    // the initial 0, and no distance is below that.
    copy_published();
    init_power_speed();
}

void bikeAIv2::init_power_speed() {
    if (!bikeControl) return;
    bikeControl->engine_power = random().range(25.0f, 35.0f);
    bikeControl->top_forward_speed = random().range(35.0f, 55.0f);
}

void bikeAIv2::update() {
    count += 1;
    if (count % 100 == 0) {
        vnew = transform().position();
        // Less than half a unit in 100 frames counts as stuck and turns the bike by 90 degrees.
        // vold changes only after real movement.
        if (glm::length(vnew - vold) < 0.5f) {
            Vec3 e = transform().euler_angles();
            transform().set_euler_angles(Vec3(e.x, e.y - 90.0f, e.z));
        } else {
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
            // index was advanced just above, so index - 1 is the point reached. After the wrap to
            // 0 there is no such entry, and the difference is taken as 0, which means straight on.
            float a = index >= 1 ? yaw() - point_yaw(index - 1) : 0.0f;
            if (a > -1.0f && a < 1.0f) {
                set_steer(0.0f);
            } else {
                // The sign picks the side that closes the gap: a bike at yaw 90 and a point at 0
                // give 90, so it steers -1, the value bikeAI1 uses for a left turn.
                set_steer(a > 0.0f ? -1.0f : 1.0f);
            }
        }
    } else if (!check_direction) {
        // Away from the point, the heading test below matters only while a turn is under way.
        return;
    }
    if (index >= 1) {
        float target = point_yaw(index - 1);
        float a = yaw() - target;
        // The window is ten times as wide as in bikeAI1, and the snap removes the remaining error
        // of up to 5 degrees.
        if (a > -5.0f && a < 5.0f) {
            set_steer(0.0f);
            transform().set_euler_angles(Vec3(0, target, 0));
            set_throttle(0.8f);
            invoke(*this, "straight", 0.3f);
        }
    }
}

void bikeAIv2::straight() {
    set_steer(0.0f);
    snap_to(reached_index());
    set_throttle(0.9f);
    invoke(*this, "straight2", 0.3f);
}

void bikeAIv2::straight2() {
    set_steer(0.0f);
    snap_to(reached_index());
    random_acceleration();
    invoke(*this, "straight3", 0.2f);
}

void bikeAIv2::straight3() {
    set_steer(0.0f);
    snap_to(reached_index());
    // The latch is released here and not at alignment as in bikeAI1. That is 0.3 + 0.3 + 0.2 = 0.8
    // seconds later, so no new slowdown begins while the bike is still picking up speed.
    check_direction = false;
}

void bikeAIv2::describe(TypeInfo<bikeAIv2>& t) {
    t.method("random_acceleration", &BikeDriver::random_acceleration);
    t.method("dont_change_my_rot", &BikeDriver::dont_change_my_rot);
    t.method("init_power_speed", &bikeAIv2::init_power_speed);
    t.method("straight", &bikeAIv2::straight);
    t.method("straight2", &bikeAIv2::straight2);
    t.method("straight3", &bikeAIv2::straight3);
}

} // namespace th
