/*
 * Runs a jet ski stunt from a trigger volume: entry turns on a camera and, 0.003 s later, opens
 * four tiles and pitches the ski. update then follows the ski's height through two flags,
 * b_coll_on until it drops below kLandingHeight and b_coll_on2 until it rises above it again. The
 * rise makes the tiles solid and switches the camera off a second later. The ski is looked up
 * once, at awake.
 */
#include "game/motion/jet_ski_stunt_1.h"

#include <string>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tween_service.h"

#include "game/motion/jet_tag.h"
#include "game/state/checked_objects.h"

namespace th {

void jet_ski_stunt_1::describe(TypeInfo<jet_ski_stunt_1>& t) {
    t.method("ROTX", &jet_ski_stunt_1::ROTX);
    t.method("cam_fo0", &jet_ski_stunt_1::cam_fo0);
    t.method("RESUME_TIME", &jet_ski_stunt_1::RESUME_TIME);
}

void jet_ski_stunt_1::awake() {
    jetski = ObjectRef(checked::find(*this, "JETSKI"));
}

void jet_ski_stunt_1::set_stunt_camera(bool on) {
    SceneObject* holder = checked::find(*this, "0A");
    if (!holder) return;
    Transform* cam = holder->transform().find("CameraX");
    if (!cam) {
        checked::report_missing(*this, "'0A/CameraX'");
        return;
    }
    cam->object().set_active(on);
}

// A box set as a trigger no longer blocks bodies, so the ski can pass through the tiles; false
// makes them solid again.
void jet_ski_stunt_1::set_tiles_trigger(bool trigger) {
    for (int k = 1; k <= 4; ++k) {
        SceneObject* tile = checked::find(*this, "Tile" + std::to_string(k));
        if (auto* box = checked::component<BoxCollider>(*this, tile)) box->set_trigger(trigger);
    }
}

void jet_ski_stunt_1::on_trigger_enter(Collider& other) {
    if (!is_jet(other)) return;
    set_stunt_camera(true);
    // Arms the height test in update; a ski already below kLandingHeight counts as dropped on the
    // next update.
    b_coll_on = true;
    invoke(*this, "ROTX", 0.003f);
}

void jet_ski_stunt_1::ROTX() {
    set_tiles_trigger(true);
    SceneObject* j = jetski.get();
    if (!j) {
        checked::report_missing(*this, "jetski");
        return;
    }
    tweens().rotate(*j, {.x = 43.0f, .duration = 1.5f, .ease = Ease::Linear, .local = true});
}

void jet_ski_stunt_1::update() {
    SceneObject* j = jetski.get();
    if (!j) return;
    float y = j->transform().position().y;
    if (b_coll_on) {
        if (y < kLandingHeight) {
            b_coll_on = false;
            if (SceneObject* dome = checked::find(*this, "Dome")) {
                Vec3 p = dome->transform().position();
                Vec3 at = j->transform().position();
                // The dome follows the ski in x and z but keeps its own height.
                dome->transform().set_position(Vec3(at.x, p.y, at.z));
            }
            // Set even when no dome is found, so the tiles still become solid again later.
            b_coll_on2 = true;
        }
    } else if (b_coll_on2 && y > kLandingHeight) {
        b_coll_on2 = false;
        set_tiles_trigger(false);
        invoke(*this, "cam_fo0", 1.0f);
    }
}

void jet_ski_stunt_1::cam_fo0() {
    set_stunt_camera(false);
}

void jet_ski_stunt_1::on_trigger_exit(Collider&) {
    invoke(*this, "RESUME_TIME", 0.35f);
}

// Sets normal speed outright instead of restoring an earlier value, so it also ends a slowdown set
// elsewhere.
void jet_ski_stunt_1::RESUME_TIME() {
    clock().set_time_scale(1.0f);
}

} // namespace th
