/*
 * Turns held buttons into motion for a motorbike and a cycle, drives a bicycle's pedal rotator and
 * answers numbered trigger volumes. The motorbike's pedals are separate objects that share one
 * BikeController: each ramps its own input, writes the field chosen by its object's name, then
 * looks at the "Left" and "Right" pedals to decide whether to centre the steering. The cycle's
 * button methods set flags that its update acts on each frame. The trigger handler and the falling
 * flag go through the GameManager singleton, so what they read and write is shared with the rest
 * of the game.
 */
#include "game/vehicles/rider_controls.h"

#include <algorithm>
#include <string>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/animation/animation.h"
#include "engine/kits/bike/bike.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/clock.h"

#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"
#include "game/state/outcome.h"
#include "game/visuals/loop_rotate_x.h"

namespace th {
namespace {

// Reads another pedal's input by object name. A missing object or component gives 0, which the
// caller's test against 0.1 takes as a released pedal; `found` tells the two cases apart.
float pedal_input(World& w, const char* name, bool& found) {
    SceneObject* o = w.find(name);
    auto* p = o ? o->get_component<Controller_bike_vok>() : nullptr;
    found = p != nullptr;
    return p ? p->input : 0.0f;
}

// Asks GameManager on each call, so there is no copy to keep in step with the game's flag.
struct SharedFalling : FallingFlag {
    bool falling() const override { return GameManager::Instance().falling; }
};

} // namespace

void install_falling_source() {
    // Static, so that the address handed to the kit stays valid after this function returns; a
    // repeated call passes the same object.
    static SharedFalling shared;
    set_falling_source(&shared);
}

// -- Controller_bike_vok --------------------------------------------------------------------------------------

BikeController* Controller_bike_vok::bike() {
    SceneObject* p = PLAYER.get();
    BikeController* b = p ? p->get_component<BikeController>() : nullptr;
    // reported_ holds the outcome of the previous lookup, so a bike that stays missing is reported
    // once rather than each frame. Finding it again re-arms the report for the next loss.
    if (!b && !reported_) checked::report_missing(*this, p ? "BikeController on '" + p->name() + "'" : "PLAYER");
    reported_ = !b;
    return b;
}

void Controller_bike_vok::update() {
    float dt = clock().delta_time();
    // With the default sensitivity of 5, the input climbs from 0 to 1 in 0.2 s of holding and
    // falls back in the same time. The ramp runs before the bike lookup, so the input stays
    // current even without a bike.
    input = std::clamp(input + (pressing ? sensitivity * dt : -sensitivity * dt), 0.0f, 1.0f);
    BikeController* b = bike();
    if (!b) return;
    const std::string& role = name();
    if (role == "Gas") {
        b->forward_acceleration = input;
    } else if (role == "Shift") {
        b->shift = input > 0.3f;
    } else if (role == "Brake") {
        // After release the brake keeps acting while its input ramps down; the other branch clears
        // the backward value once the input has reached 0.
        if (input > 0.0f) {
            b->forward_acceleration = 0.0f;
            b->back_acceleration = -input;
        } else {
            b->back_acceleration = 0.0f;
        }
    } else if (role == "Left") {
        // Steering starts above 0.2, about 0.04 s into a press at the default sensitivity. At or
        // below that this pedal writes no steer amount, so the last one holds until the centring
        // further down sees both sides under 0.1.
        if (input > 0.2f) {
            steer_bool = true;
            b->steer_amount = -input;
        } else {
            steer_bool = false;
        }
    } else if (role == "Right") {
        if (input > 0.2f) {
            steer_bool = true;
            b->steer_amount = input;
        } else {
            steer_bool = false;
        }
    }
    bool has_left = false;
    bool has_right = false;
    // Placed after the role branches, so a pedal of any role makes this check. valL and valR mean
    // that side's pedal is under 0.1 or absent.
    valL = pedal_input(world(), "Left", has_left) < 0.1f;
    valR = pedal_input(world(), "Right", has_right) < 0.1f;
    // A bike without steering pedals rides straight
    if (valL && valR) {
        b->steer_amount = 0.0f;
        valL = false;
        valR = false;
    }
}

void Controller_bike_vok::describe(TypeInfo<Controller_bike_vok>& t) {
    t.field("PLAYER", &Controller_bike_vok::PLAYER);
    t.field("shift", &Controller_bike_vok::shift);
    t.field("input", &Controller_bike_vok::input);
    t.field("sensitivity", &Controller_bike_vok::sensitivity);
}

// -- CapsuleManController1 ------------------------------------------------------------------------------------

void CapsuleManController1::awake() {
    myTransform = Ref<Transform>(&transform());
    myRigidbody = Ref<Rigidbody>(object().get_component<Rigidbody>());
    m_Animation = Ref<Animation>(object().get_component<Animation>());
}

void CapsuleManController1::leftdown() {
    log::debug("left1");
    left1 = true;
}

void CapsuleManController1::leftup() {
    log::debug("left2");
    left1 = false;
}

void CapsuleManController1::rightdown() {
    log::debug("right");
    right1 = true;
}

void CapsuleManController1::rightup() {
    log::debug("right1");
    right1 = false;
}

void CapsuleManController1::turn_wheels() {
    float step = speed * clock().delta_time();
    for (const char* wheel : {"Plane033", "Plane034"}) {
        if (SceneObject* w = checked::find(*this, wheel)) w->transform().rotate(Vec3(step, 0, 0), true);
    }
}

void CapsuleManController1::update() {
    // The three tests are separate, not a chain, and a later one overwrites the speeds of an
    // earlier one. With forward and right held, the cycle first moves at 2 units per second, then
    // the wheels turn at 150. Forward alone doesn't turn them.
    if (move1) {
        log::debug("left");
        speed1 = 2.0f;
        speed = 10.0f;
        if (SceneObject* cycle = checked::find(*this, "ice cram cycle")) {
            Transform& c = cycle->transform();
            c.set_position(c.position() + c.forward() * speed1 * clock().delta_time());
        }
    }
    if (right1) {
        log::debug("left1");
        speed1 = 0.8f;
        speed = 150.0f;
        if (SceneObject* cycle = checked::find(*this, "ice cram cycle")) {
            if (auto* a = checked::component<Animation>(*this, cycle)) a->play("Ice cream Cycle");
        }
        // A fixed step per frame, not scaled by frame time, so the turning rate follows the frame
        // rate. As the right-hand factor it applies about the object's own axes. With both buttons
        // held, the left branch takes the same step back.
        transform().set_rotation(transform().rotation() * quat_from_euler(Vec3(0, 0.8f, 0)));
        turn_wheels();
    }
    if (left1) {
        speed1 = 0.8f;
        log::debug("right");
        transform().set_rotation(transform().rotation() * quat_from_euler(Vec3(0, -0.8f, 0)));
        speed = 150.0f;
        turn_wheels();
    }
}

Routine CapsuleManController1::DialogTimer() {
    co_await wait_seconds(5.0f);
    if (SceneObject* farmer = checked::find(*this, "Farmer Animation")) {
        if (auto* a = checked::component<Animation>(*this, farmer)) a->play("Take 001");
    }
    co_await wait_seconds(8.0f);
}

void CapsuleManController1::describe(TypeInfo<CapsuleManController1>& t) {
    t.field("speed", &CapsuleManController1::speed);
    t.field("speed1", &CapsuleManController1::speed1);
    t.field("move1", &CapsuleManController1::move1);
    t.field("stop1", &CapsuleManController1::stop1);
    t.field("left1", &CapsuleManController1::left1);
    t.field("right1", &CapsuleManController1::right1);
    t.method("movedown", &CapsuleManController1::movedown);
    t.method("moveup", &CapsuleManController1::moveup);
    t.method("leftdown", &CapsuleManController1::leftdown);
    t.method("leftup", &CapsuleManController1::leftup);
    t.method("rightdown", &CapsuleManController1::rightdown);
    t.method("rightup", &CapsuleManController1::rightup);
    t.method("stop", &CapsuleManController1::stop);
    t.method("DialogTimer", &CapsuleManController1::DialogTimer);
}

// -- bicycle_p_control ----------------------------------------------------------------------------------------

void bicycle_p_control::awake() {
    SceneObject* p = checked::object(*this, &bicycle_p_control::pedal);
    // The rotator is created here rather than expected on the pedal object. Without a pedal,
    // rotator_ stays empty and update passes over it.
    if (p) rotator_ = Ref<LoopRotate_X>(p->add_component<LoopRotate_X>());
}

void bicycle_p_control::update() {
    ++counter;
    auto* b = object().get_component<BikeController>();
    // Copied each frame, so the pedals follow the bike as it speeds up or stops. The
    // BikeController has to sit on this same object; if there is none, the rotator keeps its
    // speed.
    if (b && rotator_) rotator_->speed = b->current_speed();
}

void bicycle_p_control::describe(TypeInfo<bicycle_p_control>& t) {
    t.field("pedal", &bicycle_p_control::pedal);
}

void pedal_straight::describe(TypeInfo<pedal_straight>&) {}

// -- characterCollider ----------------------------------------------------------------------------------------

void characterCollider::on_trigger_enter(Collider& other) {
    GameManager& gm = GameManager::Instance();
    const SceneObject& o = other.object();
    log::debug("BEFORE CONDITIOn" + o.name());
    // Comes before the tag test, so entering any trigger clears the dialog flag, not just a
    // mission volume.
    gm.b_IsDialogOpened = false;
    if (o.tag() != "MissionCollider") return;
    log::debug("Arrowhandler is false>>");
    int level = gm.i_CurrentLevel;
    // Indexed by level minus 3, so the order must follow the levels: level 3 takes entry 0 and
    // level 8 entry 5. The entries are member pointers, so the marker is read from GameManager
    // when it is used.
    static ObjectRef GameManager::*const kMarkers[] = {&GameManager::go_Level3, &GameManager::go_Level4,
                                                       &GameManager::go_Level5, &GameManager::go_Level6,
                                                       &GameManager::go_Level7, &GameManager::go_Level8};
    // The volume must carry the number of the current level. At level 4 only "Collider4" counts
    // and hides kMarkers[1], which is go_Level4; the volumes of other levels do nothing.
    if (level >= 3 && level <= 7 && o.name() == "Collider" + std::to_string(level)) {
        checked::call(*this, checked::find(*this, "GamePlay"), "GameController", "ShowAnimation");
        checked::set_active(*this, kMarkers[level - 3], false);
    } else if (level == 8 && o.name() == "Collider8") {
        // Never over a failure or time over; while paused the win is claimed, and the director opens the dialog
        // once play resumes
        if (!gm.gameover && !gm.time) {
            if (gm.pause) {
                gm.check1 = 2;
                gm.gamewin = true;
            } else if (OutcomeDialogs* d = director(*this)) {
                d->ShowLevelCompleteDialog();
            }
        }
        // Outside the outcome test, so the marker is hidden even when the level was already lost
        // or no director was found.
        checked::set_active(*this, kMarkers[5], false);
    }
}

void characterCollider::describe(TypeInfo<characterCollider>&) {}

} // namespace th
