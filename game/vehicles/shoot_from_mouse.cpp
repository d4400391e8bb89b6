/*
 * Works a cannon from buttons. The aim methods start or pause a rotation tween on the barrel, the
 * fire method spawns a ball with its effects, and the zoom methods set flags that update turns
 * into a gradual change of the field of view. The barrel is moved by the tween service, so update
 * handles the zoom alone. The shot count lives in GameManager, where shoot and shootcount both
 * lower it; the `ok` flag, set when a ball is spawned with one shot left, tells shootcount that it
 * may take off the last one.
 */
#include "game/vehicles/shoot_from_mouse.h"

#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/animation/animation.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/clock.h"
#include "engine/tween/tween_service.h"

#include "game/levels/level_table.h"
#include "game/state/checked_audio.h"
#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"

namespace th {

namespace {
// Linear interpolation with the factor held to 0..1
float lerp01(float a, float b, float t) {
    // Without the limit a long frame would overshoot: going from 60 to 40 with a factor of 1.5
    // would give 30, while the held factor stops at 40.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + (b - a) * t;
}
} // namespace

void ShootFromMouse::describe(TypeInfo<ShootFromMouse>& t) {
    t.field("projectile", &ShootFromMouse::projectile); // a template ("@Cannonball")
    t.field("weapon", &ShootFromMouse::weapon);
    t.field("spawnProjectilePosition", &ShootFromMouse::spawnProjectilePosition);
    t.field("projectileVelocity", &ShootFromMouse::projectileVelocity);
    t.field("projectileLife", &ShootFromMouse::projectileLife);
    t.field("alternativeCursor", &ShootFromMouse::alternativeCursor);
    t.field("weaponLight", &ShootFromMouse::weaponLight);
    t.field("smokeParticles", &ShootFromMouse::smokeParticles);
    t.field("fireparticeld", &ShootFromMouse::fireparticeld);
    t.field("shotSound", &ShootFromMouse::shotSound);
    t.field("lockControls", &ShootFromMouse::lockControls);
    t.field("toop", &ShootFromMouse::toop);
    t.field("cam", &ShootFromMouse::cam);
    t.method("up", &ShootFromMouse::up);
    t.method("down", &ShootFromMouse::down);
    t.method("left", &ShootFromMouse::left);
    t.method("right", &ShootFromMouse::right);
    t.method("stop", &ShootFromMouse::stop);
    t.method("shoot", &ShootFromMouse::shoot);
    t.method("shootcount", &ShootFromMouse::shootcount);
    t.method("camerzoomin", &ShootFromMouse::camerzoomin);
    t.method("camerzoomout", &ShootFromMouse::camerzoomout);
    t.method("SpawnProjectile", &ShootFromMouse::SpawnProjectile);
}

void ShootFromMouse::awake() {
    up1 = down1 = left1 = righ1 = false;
}

void ShootFromMouse::start() {
    // The barrel rests pointing where the level's vessel starts heading, so the first view over it is the sea
    // ahead of the bow rather than across the deck and the sails
    const LevelRow& row = level_row(GameManager::Instance().i_CurrentLevel);
    // Rows with another kind of placement leave the barrel at the angle it already has.
    if (row.placed != Placed::position) return;
    if (SceneObject* barrel = weapon.get()) barrel->transform().set_local_euler_angles(Vec3(0.0f, row.start.yaw, 0.0f));
}

void ShootFromMouse::turn(float x_target, float y_target, bool pitch, float speed) {
    SceneObject* barrel = checked::object(*this, &ShootFromMouse::weapon);
    if (!barrel) return;
    // Undoes the pause that stop leaves on the barrel before a new rotation is requested.
    tweens().resume(*barrel);
    TweenRequest r;
    if (pitch) {
        // The request carries one axis only. The target for the other is ignored, which is why
        // callers pass 0 for it.
        r.x = x_target;
    } else {
        r.y = y_target;
    }
    r.speed = speed;
    r.ease = Ease::Linear;
    r.local = true;
    tweens().rotate(*barrel, r);
}

void ShootFromMouse::up() {
    SceneObject* barrel = checked::object(*this, &ShootFromMouse::weapon);
    if (barrel) tweens().resume(*barrel);
    // Of the aim methods only this one sets the flag; down, left and right clear it, and stop
    // leaves it as it is.
    GameManager::Instance().up = true;
    turn(kPitchUp, 0.0f, true, kPitchSpeed);
}

void ShootFromMouse::down() {
    GameManager::Instance().up = false;
    // The target is 0, so the barrel comes back to a local pitch of zero and goes no lower.
    turn(0.0f, 0.0f, true, kPitchSpeed);
}

void ShootFromMouse::right() {
    GameManager::Instance().up = false;
    turn(0.0f, kYawLimit, false, kYawSpeed);
}

void ShootFromMouse::left() {
    GameManager::Instance().up = false;
    turn(0.0f, -kYawLimit, false, kYawSpeed);
}

void ShootFromMouse::stop() {
    if (SceneObject* barrel = checked::object(*this, &ShootFromMouse::weapon)) tweens().pause(*barrel);
}

void ShootFromMouse::SpawnProjectile() {
    SceneObject* tpl = checked::object(*this, &ShootFromMouse::projectile);
    Transform* muzzle = checked::ref(*this, &ShootFromMouse::spawnProjectilePosition);
    SceneObject* barrel = checked::object(*this, &ShootFromMouse::weapon);
    // Tested before anything is spawned, so a missing template, muzzle or barrel means no ball and
    // no effects. The later lookups each skip just their own step.
    if (!tpl || !muzzle || !barrel) return;
    Vec3 at = muzzle->position();
    Quat rotation = barrel->transform().local_rotation();
    // 1, 2
    SceneObject* ball = world().instantiate(*tpl, at, rotation);
    if (ball) {
        if (Rigidbody* body = checked::body(*this, ball)) {
            // The ball was created with the barrel's rotation, so its forward axis gives the
            // direction of fire.
            body->add_force(ball->transform().forward() * projectileVelocity);
        }
    }
    // 3
    if (SceneObject* light = checked::object(*this, &ShootFromMouse::weaponLight)) {
        if (auto* anim = checked::component<Animation>(*this, light)) anim->play();
    }
    // 4: the effect copies stay; their templates end their own emission
    if (SceneObject* smoke = checked::object(*this, &ShootFromMouse::smokeParticles)) {
        world().instantiate(*smoke, at, rotation);
    }
    if (SceneObject* fire = checked::object(*this, &ShootFromMouse::fireparticeld)) {
        world().instantiate(*fire, at, rotation);
    }
    // 5
    checked::play_audio(*this, barrel);
    // 6
    if (ball) world().destroy(ball, projectileLife);
    // 7
    if (GameManager::Instance().shoot == 1) ok = true;
}

void ShootFromMouse::shoot() {
    GameManager& gm = GameManager::Instance();
    gm.shootcheck = true;
    // Must run before the count is lowered, because it looks for a count of 1 to recognise the
    // last ball. Firing with 1 left sets ok and then brings the count to 0; in the reverse order
    // ok would already be set by the shot fired with 2 left.
    SpawnProjectile();
    log::debug("bdfbdj");
    gm.shoot -= 1;
}

void ShootFromMouse::shootcount() {
    GameManager& gm = GameManager::Instance();
    // With 3 left the count drops to 2 at once. With 1 left the call changes nothing, shootcheck
    // included, until ok shows that the last ball was spawned.
    if (gm.shoot != 1 || ok) {
        gm.shoot -= 1;
        gm.shootcheck = false;
    }
}

void ShootFromMouse::camerzoomin() {
    // The flags exclude each other, so the latest zoom button wins. Neither method clears both, so
    // after the first press update keeps steering the view toward one of the two targets.
    camin = true;
    camout = false;
}

void ShootFromMouse::camerzoomout() {
    camout = true;
    camin = false;
}

void ShootFromMouse::update() {
    if (!camin && !camout) return;
    Camera* main = world().main_camera();
    if (!main) return;
    float target = camin ? kZoomIn : kZoomOut;
    // Closes a share of the remaining gap each frame, so the zoom slows as it nears the target.
    // With a 0.02 s frame the factor is 0.04: from 60 toward 40 the view goes to 59.2, then about
    // 58.43.
    main->field_of_view = lerp01(main->field_of_view, target, 2.0f * clock().delta_time());
}

} // namespace th
