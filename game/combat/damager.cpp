/*
 * Cuts a bar value by quarters on tagged triggers and collisions, and launches the vehicle on jump
 * triggers. The callbacks leave requests in jump and fir, which the next update picks up to raise
 * the course lines and show the fire. update then schedules wait1 to lower the lines again, while
 * an empty bar schedules wait, which settles the failure through the shared GameManager.
 */
#include "game/combat/damager.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/sprite.h"

#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"
#include "game/state/time_bonus.h"

namespace th {

void damager::describe(TypeInfo<damager>& t) {
    t.field("bar", &damager::bar);
    t.field("man", &damager::man);
    t.field("fire", &damager::fire);
    t.field("bar1", &damager::bar1);
    t.field("line", &damager::line);
    t.field("line1", &damager::line1);
    t.field("line2", &damager::line2);
    t.field("barprogress", &damager::barprogress);
    t.field("fir", &damager::fir);
    t.field("jump", &damager::jump);
    t.field("controls", &damager::controls); // 4 entries
    t.field("time", &damager::time);
    t.field("radius", &damager::radius);
    t.method("hidecontrols", &damager::hidecontrols);
    t.method("wait", &damager::wait);
    t.method("wait1", &damager::wait1);
}

void damager::awake() {
    barprogress = 1.0f;
    time = 500.0f;
}

void damager::lose_quarter() {
    // Quarters are exact in floating point, so four hits give 0.75, 0.5, 0.25 and exactly 0.
    // Further hits go negative, and only the drawn width is held at 0.
    barprogress -= 0.25f;
    if (auto* s = checked::component<ClippedSprite>(*this, checked::object(*this, &damager::bar))) {
        s->set_clip_rect(Vec4(0.0f, 0.0f, std::max(barprogress, 0.0f), 1.0f));
    }
}

void damager::on_trigger_enter(Collider& other) {
    const std::string& tag = other.object().tag();
    Rigidbody* body = checked::body(*this, &object());
    if (tag == "jump") {
        log::debug("ok");
        jump = true;
        if (body) {
            // The push follows the vehicle's own up axis, so a tilted vehicle is also thrown
            // sideways.
            body->add_force(transform().up() * 100000.0f);
            body->set_angular_velocity(Vec3(5.0f, 5.0f, 5.0f));
        }
    } else if (tag == "up") {
        if (body) body->set_angular_velocity(Vec3(1.0f, 1.0f, 1.0f));
        lose_quarter();
    }
    if (barprogress <= 0.0f) {
        log::debug("ok");
        checked::set_active(*this, &damager::man, false);
        fir = true;
        hidecontrols();
        // Raised three seconds before wait runs, so the guard in wait must not test gameover or it
        // would block the dialog.
        GameManager::Instance().gameover = true;
        TimeBonus::grant(3.0f);
        scheduler().invoke(*this, "wait", 3.0f);
    }
}

void damager::on_collision_enter(const Collision& collision) {
    if (!collision.object) return;
    const std::string& tag = collision.object->tag();
    if (tag == "force" || tag == "Head") {
        lose_quarter();
    } else if (tag == "down") {
        if (Rigidbody* body = checked::body(*this, &object())) body->set_angular_velocity(Vec3(2.0f, 2.0f, 0.0f));
        lose_quarter();
    }
    if (barprogress <= 0.0f) {
        hidecontrols();
        GameManager::Instance().gameover = true;
        TimeBonus::grant(3.0f);
        // The dialog comes sooner here than on the trigger path, which also hides the rider and
        // requests the fire.
        scheduler().invoke(*this, "wait", 0.5f);
    }
}

// The member pointer names the field to resolve on this object; when nothing comes back, no tween
// starts.
void damager::move_line(ObjectRef damager::*which, float y, float speed, float delay) {
    SceneObject* o = checked::object(*this, which);
    if (!o) return;
    TweenRequest r;
    r.y = y;
    r.speed = speed;
    r.delay = delay;
    r.ease = Ease::Linear;
    r.local = true;
    tweens().move(*o, r);
}

void damager::update() {
    if (fir) {
        checked::set_active(*this, &damager::fire, true);
        fir = false;
    }
    if (!jump) return;
    int level = GameManager::Instance().i_CurrentLevel;
    // Level 6 moves two lines, line1 here and line in the else branch below, because only level 10
    // avoids that branch.
    if (level == 6) move_line(&damager::line1, -7.5f, 5.0f, 0.1f);
    if (level == 10) {
        log::debug("okkk");
        move_line(&damager::line2, 4.5f, 5.0f, 0.1f);
    } else {
        move_line(&damager::line, -7.56f, 5.0f, 0.1f);
    }
    scheduler().invoke(*this, "wait1", 2.0f);
    // Clearing the request makes it run once; several jump triggers before one update count as a
    // single request.
    jump = false;
}

void damager::wait1() {
    int level = GameManager::Instance().i_CurrentLevel;
    // Picks the same lines as update with lower targets and half the speed value: line, for
    // example, goes from -7.56 to -9.33.
    if (level == 6) move_line(&damager::line1, -9.26f, 2.5f, 0.0f);
    if (level == 10) {
        move_line(&damager::line2, 2.03f, 2.5f, 0.0f);
    } else {
        move_line(&damager::line, -9.33f, 2.5f, 0.0f);
    }
}

void damager::hidecontrols() {
    checked::set_active(*this, &damager::bar1, false);
    checked::set_hud(*this, false);
    for (int k = 0; k < 4; ++k)
        checked::set_scale(*this, &damager::controls, k, Vec3(0.0f));
}

void damager::wait() {
    GameManager& gm = GameManager::Instance();
    // Hits after the bar is empty schedule this again; the first failure stands
    if (gm.gamewin || gm.pause || gm.time || gm.popcheck == 1) return;
    gm.popcheck = 1;
    checked::call(*this, checked::find(*this, "GamePlay"), "GameController", "ShowGameOverDialog");
}

} // namespace th
