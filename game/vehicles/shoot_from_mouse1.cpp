/*
 * Aims a barrel at the mouse, fires a ball on each press of button 0 and narrows the main camera's
 * view while button 1 is held. update turns the pointer into a world point, points the barrel at
 * it and only then spawns, so a ball leaves with the aim of the same frame. With lockControls set,
 * aiming and firing stop and the barrel eases back to no rotation, while the zoom goes on working.
 */
#include "game/vehicles/shoot_from_mouse1.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/clock.h"

#include "game/state/checked_audio.h"
#include "game/state/checked_objects.h"

namespace th {

void ShootFromMouse1::describe(TypeInfo<ShootFromMouse1>& t) {
    t.field("mousePosition", &ShootFromMouse1::mousePosition);
    t.field("camOriginalRotation", &ShootFromMouse1::camOriginalRotation);
    t.field("projectile", &ShootFromMouse1::projectile);
    t.field("weapon", &ShootFromMouse1::weapon);
    t.field("spawnProjectilePosition", &ShootFromMouse1::spawnProjectilePosition);
    t.field("projectileVelocity", &ShootFromMouse1::projectileVelocity);
    t.field("projectileLife", &ShootFromMouse1::projectileLife);
    t.field("alternativeCursor", &ShootFromMouse1::alternativeCursor);
    t.field("weaponLight", &ShootFromMouse1::weaponLight);
    t.field("smokeParticles", &ShootFromMouse1::smokeParticles);
    t.field("shotSound", &ShootFromMouse1::shotSound);
    t.field("lockControls", &ShootFromMouse1::lockControls);
    t.field("gc", &ShootFromMouse1::gc);
}

void ShootFromMouse1::awake() {
    if (Camera* main = world().main_camera()) camOriginalRotation = main->transform().euler_angles();
}

void ShootFromMouse1::spawn() {
    SceneObject* tpl = checked::object(*this, &ShootFromMouse1::projectile);
    Transform* muzzle = checked::ref(*this, &ShootFromMouse1::spawnProjectilePosition);
    SceneObject* barrel = checked::object(*this, &ShootFromMouse1::weapon);
    // No ball, smoke or sound comes out unless the template, muzzle and barrel are all present.
    if (!tpl || !muzzle || !barrel) return;
    Vec3 at = muzzle->position();
    Quat rotation = barrel->transform().local_rotation();
    SceneObject* ball = world().instantiate(*tpl, at, rotation);
    if (ball) {
        if (Rigidbody* body = checked::body(*this, ball)) {
            body->add_force(ball->transform().forward() * projectileVelocity);
        }
    }
    if (SceneObject* smoke = checked::object(*this, &ShootFromMouse1::smokeParticles)) {
        world().instantiate(*smoke, at, rotation);
    }
    checked::play_audio(*this, checked::object(*this, &ShootFromMouse1::shotSound));
    // The ball is given projectileLife as its delay before removal; the smoke copy gets no such
    // limit here.
    if (ball) world().destroy(ball, projectileLife);
}

void ShootFromMouse1::update() {
    Camera* main = world().main_camera();
    float dt = clock().delta_time();
    if (main) {
        Vec2 pointer = input().mouse_position();
        // The pointer's height on screen is replaced by one below the camera, as the aiming always did
        float below = -(main->transform().position().y + 1.0f);
        // Only the pointer's horizontal position enters, so moving the mouse up or down doesn't
        // change the aim. With the camera at height 5, `below` is -6. Without a main camera the
        // last point stays in use.
        mousePosition = main->screen_to_world_point(Vec3(pointer.x, below, 0.0f));
    }
    SceneObject* barrel = weapon.get();
    if (!lockControls) {
        if (barrel) barrel->transform().look_at(mousePosition);
        // One cannonball per press
        if (input().get_mouse_button_down(0)) spawn();
    } else if (barrel) {
        Transform& t = barrel->transform();
        // The frame time itself is the share of the turn covered: 0.02 s closes 2 percent of what
        // remains. The clamp keeps a frame longer than a second from turning past the rest pose.
        t.set_local_rotation(glm::slerp(t.local_rotation(), quat_identity(), std::clamp(dt, 0.0f, 1.0f)));
    }
    if (main) {
        float target = input().get_mouse_button(1) ? 55.0f : 90.0f;
        // A 0.02 s frame gives 0.04, so the first step from 90 toward 55 lands on 88.6. Once the
        // button is released, the same formula leads back toward 90.
        float f = std::clamp(2.0f * dt, 0.0f, 1.0f);
        main->field_of_view += (target - main->field_of_view) * f;
    }
}

} // namespace th
