/*
 * Switches the player's body between floating and normal weight as tagged triggers are entered.
 * The tags work in pairs: "force" is undone by "force1" and uses coll and use[0], while "force2"
 * is undone by "force3" and uses coll2 and use[1]. Both entries go through spin() and both exits
 * through weight(), and the scene objects are toggled even when the player has no body.
 */
#include "game/combat/freez.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/clock.h"

#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"

namespace th {

void freez::describe(TypeInfo<freez>& t) {
    t.field("player", &freez::player);
    t.field("camer", &freez::camer);
    t.field("coll", &freez::coll);
    t.field("coll1", &freez::coll1);
    t.field("coll2", &freez::coll2);
    t.field("coll3", &freez::coll3);
    t.field("use", &freez::use); // 2 entries
    t.field("check", &freez::check);
    t.field("i", &freez::i);
}

// Gravity is left to the caller, which must switch it off first. The torque is applied once per
// call and scaled by the frame time: a frame of 0.02 s gives 15000 * 0.02 = 300 about this
// object's forward axis. The low drag lets the rotation carry on afterwards.
void freez::spin(Rigidbody* body) {
    if (body) {
        body->set_angular_drag(0.05f);
        body->add_torque(transform().forward() * (15000.0f * clock().delta_time()));
    }
    // Outside the null test on purpose: the camera is shown even without a body to spin.
    checked::set_active(*this, &freez::camer, true);
}

// Sets fixed values and does not restore remembered ones, so the body leaves with mass 1000 and no
// constraints whatever it had on entry.
void freez::weight(Rigidbody* body) {
    if (!body) return;
    body->set_mass(1000.0f);
    body->set_use_gravity(true);
    body->set_constraints(0);
}

void freez::on_trigger_enter(Collider& other) {
    const std::string& tag = other.object().tag();
    Rigidbody* body = checked::body(*this, checked::object(*this, &freez::player));
    if (tag == "force") {
        if (body) body->set_use_gravity(false);
        checked::set_active(*this, &freez::coll, true);
        spin(body);
        checked::set_active(*this, &freez::use, 0, true);
    } else if (tag == "force2") {
        if (body) body->set_use_gravity(false);
        checked::set_active(*this, &freez::coll2, true);
        spin(body);
        checked::set_active(*this, &freez::use, 1, true);
    } else if (tag == "force1") {
        checked::set_active(*this, &freez::coll1, false);
        checked::set_active(*this, &freez::coll, false);
        weight(body);
        checked::set_active(*this, &freez::camer, false);
        checked::set_active(*this, &freez::use, 0, false);
    } else if (tag == "force3") {
        // This exit alone reports to GameManager; "force1" leaves down untouched.
        GameManager::Instance().down = true;
        checked::set_active(*this, &freez::coll3, false);
        checked::set_active(*this, &freez::coll2, false);
        weight(body);
        checked::set_active(*this, &freez::camer, false);
        checked::set_active(*this, &freez::use, 1, false);
    }
}

} // namespace th
