#pragma once
// Damage events: an amount, the object that caused it and a type, delivered to the receivers on the
// object that was hit. Senders here: the kit cannon's projectiles and hard impacts.
#include <string>

#include "engine/core/registry.h"

namespace th {

// Damage types the kit sends; the game may define more from 100 up
namespace damage_type {
constexpr int generic = 0;
constexpr int bullet = 1;
constexpr int impact = 2;
constexpr int explosion = 3;
} // namespace damage_type

// Implemented by components that take damage (the game's health handlers)
class DamageReceiver {
public:
    virtual ~DamageReceiver() = default;
    virtual void receive_damage(float amount, SceneObject* source, int type) = 0;
};

// Hands the event to every damage receiver on `target`, or, when it has none, on its nearest ancestor
// that has one (a hit on a hull part reaches the vessel). Returns how many received it; with none, a
// debug line names the object.
int deliver_damage(SceneObject& target, float amount, SceneObject* source, int type);

// A straight-line shot that delivers damage when it comes within `hit_radius` of its target. Homing
// shots steer for the target's current position each frame; others fly to the point aimed at on launch
// and miss if the target has moved away. The shot removes its object when it hits, misses or expires.
class KitProjectile : public Behaviour {
public:
    // What it flies at, and who fired it (the source of the damage event)
    Ref<Transform> target;
    ObjectRef source;
    // Units per second (default 40)
    float speed = 40.0f;
    // Amount handed to the receivers on a hit (default 1), with its type (default bullet)
    float damage = 1.0f;
    int damage_type = damage_type::bullet;
    // Distance from the target's origin that counts as a hit, units (default 1.5)
    float hit_radius = 1.5f;
    // Steer for the target's current position each frame (default true)
    bool homing = true;
    // Seconds before an unspent shot removes itself (default 5)
    float max_lifetime = 5.0f;
    // Copied at the hit point when it hits (an explosion template), removed after `effect_lifetime`
    ObjectRef hit_effect;
    float effect_lifetime = 2.0f;

    // Aims at the target's current position and sets off
    void launch(Transform& at, SceneObject* from);
    bool hit() const { return hit_; }
    bool spent() const { return spent_; }

    void update() override;
    void advance(float dt);

    static void describe(TypeInfo<KitProjectile>& t);

private:
    void finish();
    Vec3 aim_{0, 0, 0};
    bool aimed_ = false;
    float age_ = 0.0f;
    bool hit_ = false;
    bool spent_ = false;
};

// Turret for an enemy vessel: fires at `target` while it is active and within `range`, at most once
// per `cooldown` seconds. Each shot copies `projectile` (a template; a bare object when unset) at the
// muzzle and gives it a KitProjectile that carries the damage.
class KitCannon : public Behaviour {
public:
    // What it fires at (the player's vessel)
    Ref<Transform> target;
    // Units (default 60)
    float range = 60.0f;
    // Seconds between shots (default 3)
    float cooldown = 3.0f;
    // Seconds before the first shot once the target is in range (default 0)
    float first_shot_delay = 0.0f;
    // Template copied for each shot (default none: a bare object)
    ObjectRef projectile;
    // Where shots leave from; the cannon's own transform when unset
    Ref<Transform> muzzle;
    // Turned to face the target while it is in range (yaw only), when set
    Ref<Transform> turret;
    // What each shot gets (see KitProjectile): units/s (default 40), amount (default 1), type (default
    // bullet), hit distance in units (default 1.5), homing (default true), effect template (default none)
    float projectile_speed = 40.0f;
    float damage = 1.0f;
    int damage_type = damage_type::bullet;
    float hit_radius = 1.5f;
    bool homing = true;
    ObjectRef hit_effect;

    // Fires one shot now (if there is a live target); returns the shot's object
    SceneObject* fire();
    int shots_fired() const { return shots_; }
    bool target_in_range() const;

    void on_enable() override;
    void update() override;
    void advance(float dt);

    static void describe(TypeInfo<KitCannon>& t);

private:
    void fire_method() { fire(); }
    float wait_ = 0.0f;
    bool was_in_range_ = false;
    int shots_ = 0;
};

} // namespace th
