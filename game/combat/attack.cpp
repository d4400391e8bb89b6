/*
 * Moves the creature along its heading in each physics step and turns it toward its target, until
 * a collision with "myCar" sets check and ends the chase. The collision also schedules wait by
 * name, and wait turns the catch into a lost level through flags shared in GameManager.
 */
#include "game/combat/attack.h"

#include "engine/core/registry.h"
#include "engine/kits/animation/animation.h"
#include "engine/physics/collider.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"

#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

void attack::describe(TypeInfo<attack>& t) {
    t.field("Target", &attack::Target);
    t.field("speed", &attack::speed);
    t.field("zDist", &attack::zDist);
    t.field("check", &attack::check);
    t.method("wait", &attack::wait);
}

void attack::awake() {
    speed = 3.0f;
    check = false;
}

void attack::fixed_update() {
    if (check) return;
    Transform& t = transform();
    // The step uses the heading left by the previous look_at, so a turn shows in the next step. At
    // speed 3 and a 0.02 s step it moves 0.06 units.
    t.set_position(t.position() + t.forward() * (speed * clock().fixed_delta_time()));
    if (Transform* aim = Target.get()) t.look_at(*aim);
}

void attack::on_collision_enter(const Collision& collision) {
    if (!collision.object || collision.object->tag() != "myCar") return;
    checked::set_kinematic(*this, collision.object, true);
    check = true;
    if (auto* anim = checked::component<Animation>(*this, &object())) anim->play("Attack");
    speed = 0.0f;
    scheduler().invoke(*this, "wait", 1.0f);
}

void attack::wait() {
    GameManager& gm = GameManager::Instance();
    // A failure already handled stands (a second bite schedules a second call)
    if (gm.gamewin || gm.pause || gm.time || gm.popcheck == 1) return;
    // Later calls return at the check above once this is 1.
    gm.popcheck = 1;
    gm.falling = true;
    gm.gameover = true;
    checked::set_button(*this, checked::find(*this, "PauseBtn"), false);
    checked::call(*this, checked::find(*this, "GamePlay"), "GameController", "ShowGameOverDialog");
}

} // namespace th
