/*
 * The button methods only raise and lower flags, and `update` acts on them every frame. Forward
 * moves the cycle found by name, while the turns rotate this object's own transform and spin two
 * wheels. The flags are independent, so moving and turning can happen in one frame.
 */
#include "game/vehicles/capsule_man_controller1.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/animation/animation.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/clock.h"

#include "game/state/checked_objects.h"

namespace th {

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
    // The turn branch sets `speed` just before calling this: 150 over a 0.02 s frame gives a step
    // of 3 degrees. A wheel that is not found is skipped.
    float step = speed * clock().delta_time();
    for (const char* wheel : {"Plane033", "Plane034"}) {
        if (SceneObject* w = checked::find(*this, wheel)) w->transform().rotate(Vec3(step, 0, 0), true);
    }
}

void CapsuleManController1::update() {
    if (move1) {
        log::debug("left");
        speed1 = 2.0f;
        speed = 10.0f;
        if (SceneObject* cycle = checked::find(*this, "ice cram cycle")) {
            Transform& c = cycle->transform();
            // Scaled by frame time along the cycle's own forward axis: 2 units per second over
            // 0.02 s moves it 0.04 units.
            c.set_position(c.position() + c.forward() * speed1 * clock().delta_time());
        }
    }
    if (right1) {
        log::debug("left1");
        // When forward is held too, the move above has already used its own 2.0, so this lower
        // value does not slow it.
        speed1 = 0.8f;
        speed = 150.0f;
        if (SceneObject* cycle = checked::find(*this, "ice cram cycle")) {
            if (auto* a = checked::component<Animation>(*this, cycle)) a->play("Ice cream Cycle");
        }
        transform().set_rotation(transform().rotation() * quat_from_euler(Vec3(0, 0.8f, 0)));
        turn_wheels();
    }
    // With both turns held the opposite rotations cancel, yet `turn_wheels` runs twice, so the
    // wheels advance 6 degrees in a 0.02 s frame.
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
    // Looked up after the wait, so the farmer needs to exist only once the five seconds have
    // passed.
    if (SceneObject* farmer = checked::find(*this, "Farmer Animation")) {
        if (auto* a = checked::component<Animation>(*this, farmer)) a->play("Take 001");
    }
    co_await wait_seconds(8.0f);
}

} // namespace th
