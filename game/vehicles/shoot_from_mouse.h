#pragma once
// The playable cannon. Its aim buttons turn the barrel with rotate tweens (press: toward a limit, release:
// pause), the fire button spawns a cannonball from the muzzle and counts the shot, and the zoom buttons move
// the main camera's field of view toward 40 or 60.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class ShootFromMouse : public Behaviour {
public:
    static constexpr float kPitchUp = -17.0f; // barrel elevation limit (local x)
    static constexpr float kPitchSpeed = 10.0f;
    static constexpr float kYawLimit = 1080.0f; // three turns either way (local y)
    static constexpr float kYawSpeed = 20.0f;
    static constexpr float kZoomIn = 40.0f;
    static constexpr float kZoomOut = 60.0f;

    ObjectRef projectile;                   // template: rigid body and the cannonball's hit handler
    ObjectRef weapon;                       // the barrel; turned by tweens; its audio source is the shot sound
    Ref<Transform> spawnProjectilePosition; // the muzzle
    float projectileVelocity = 0.0f;        // force along a new cannonball's forward axis
    float projectileLife = 3.0f;            // seconds before a cannonball is removed
    std::string alternativeCursor;          // no use
    ObjectRef weaponLight;                  // muzzle flash; its animation plays on each shot
    ObjectRef smokeParticles;               // template copied on each shot
    ObjectRef fireparticeld;                // template copied on each shot
    std::string shotSound;                  // no use
    bool lockControls = false;              // no use
    ObjectRef toop;                         // no use
    ObjectRef cam;                          // no use

    void awake() override;
    void start() override;
    void update() override;

    void up();
    void down();
    void left();
    void right();
    void stop();
    void shoot();
    void shootcount();
    void camerzoomin();
    void camerzoomout();
    void SpawnProjectile();

    // Run-time state, for tests
    bool zooming_in() const { return camin; }
    bool zooming_out() const { return camout; }
    bool last_shot_fired() const { return ok; }

    static void describe(TypeInfo<ShootFromMouse>& t);

private:
    void turn(float x_target, float y_target, bool pitch, float speed);

    Vec3 camposition{0.0f, 0.0f, 0.0f};
    Vec3 camOriginalRotation{0.0f, 0.0f, 0.0f};
    bool up1 = false;
    bool down1 = false;
    bool left1 = false;
    bool righ1 = false;
    bool camin = false;
    bool camout = false;
    bool ok = false;
};

} // namespace th
