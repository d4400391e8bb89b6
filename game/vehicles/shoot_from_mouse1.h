#pragma once
// A pointer-aimed cannon: the barrel looks at the point under the pointer and a primary press fires one
// cannonball; the secondary button zooms the main camera. Locked, the barrel swings back to rest.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class ShootFromMouse1 : public Behaviour {
public:
    Vec3 mousePosition{0.0f, 0.0f, 0.0f};       // the aimed world point
    Vec3 camOriginalRotation{0.0f, 0.0f, 0.0f}; // the main camera's Euler angles at creation
    ObjectRef projectile;                       // template copied for each shot
    ObjectRef weapon;                           // the barrel
    Ref<Transform> spawnProjectilePosition;     // the muzzle
    float projectileVelocity = 0.0f;
    float projectileLife = 3.0f;
    std::string alternativeCursor; // no use
    ObjectRef weaponLight;         // no use here
    ObjectRef smokeParticles;      // template copied on each shot
    ObjectRef shotSound;           // carries the audio source played once per shot
    bool lockControls = false;     // the barrel returns to rest and cannot fire
    ObjectRef gc;                  // no use

    void awake() override;
    void update() override;

    static void describe(TypeInfo<ShootFromMouse1>& t);

private:
    void spawn();
};

} // namespace th
