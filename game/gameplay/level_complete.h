#pragma once
// The hit handler on the cannon's projectile. A hit on the first enemy ship (tag "Projectile") or the second
// ("Projectile1") damages, pushes and sinks it through the duel's health behaviours; on level 2 one hit on the
// pirate ship wins and arms the vessel hand-over. Water and roads just swallow the projectile.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class LevelComplete : public Behaviour {
public:
    ObjectRef Explosion;          // template copied at the hit point when a ship sinks
    bool shipDistroy = false;     // run-time: this projectile hit the first enemy ship
    bool ranOutOfBullets = false; // run-time; false at creation

    // The last projectile created
    static Ref<LevelComplete> instance;

    void awake() override;
    void on_collision_enter(const Collision& collision) override;
    void on_destroy() override;

    static void describe(TypeInfo<LevelComplete>& t);

private:
    void sink(SceneObject& ship, const Vec3& point, float force);
    void hide_and_fire();
    void destroy_self();
    bool destroyed_ = false;
};

} // namespace th
