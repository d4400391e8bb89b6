/*
 * Carries damage from a shot to the components that take it. KitCannon::advance runs down its
 * wait, checks range and calls fire, which spawns an object, copies the cannon's settings to its
 * KitProjectile and launches it. The projectile then moves in its own advance and, on a hit, hands
 * the amount to deliver_damage. Receivers run arbitrary code that may destroy objects, the shot
 * included, so references are checked again after each such call. Both update methods just pass
 * the frame time to advance.
 */
#include "engine/kits/damage/damage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"

namespace th {

int deliver_damage(SceneObject& target, float amount, SceneObject* source, int type) {
    // Snapshot: a receiver may remove others (or itself) while handling the event
    std::vector<Ref<Component>> receivers;
    // Climbs from the target towards the root and stops at the first object that yields a
    // receiver, so a parent gets nothing when the part that was hit has a receiver of its own.
    for (SceneObject* o = &target; o && receivers.empty();
         o = o->transform().parent() ? &o->transform().parent()->object() : nullptr) {
        for (const auto& c : o->components()) {
            if (!c->destroyed() && dynamic_cast<DamageReceiver*>(c.get())) receivers.emplace_back(c.get());
        }
    }
    if (receivers.empty()) {
        log::debug("damage", "object '" + target.path() + "': no damage receiver for a damage event");
        return 0;
    }
    // Held as a reference and read again for each receiver, since an earlier one may destroy the
    // source.
    ObjectRef src(source);
    int n = 0;
    for (auto& r : receivers) {
        // A receiver removed by an earlier one is skipped and not counted, so the result can be
        // smaller than the snapshot.
        if (!r || r->destroyed()) continue;
        dynamic_cast<DamageReceiver*>(r.get())->receive_damage(amount, src.get(), type);
        ++n;
    }
    return n;
}

// -- KitProjectile ---------------------------------------------------------------------------------------

namespace {
// Projects p onto the segment and clamps to its ends. For a = (0,0,0), b = (4,0,0), p = (2,1,0), t
// is 8 / 16 = 0.5 and the distance is 1. A segment of zero length gives the distance to a.
float segment_point_distance(const Vec3& a, const Vec3& b, const Vec3& p) {
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(a + ab * t - p);
}
} // namespace

void KitProjectile::launch(Transform& at, SceneObject* from) {
    target = Ref<Transform>(&at);
    source = ObjectRef(from);
    aim_ = at.position();
    aimed_ = true;
    age_ = 0.0f;
    hit_ = false;
    spent_ = false;
}

void KitProjectile::update() {
    advance(clock().delta_time());
}

// The flag is set before the destroy call, so another advance on this shot returns at once.
void KitProjectile::finish() {
    spent_ = true;
    world().destroy(&object());
}

void KitProjectile::advance(float dt) {
    if (spent_ || dt <= 0.0f) return;
    age_ += dt;
    // Tested before moving, so a shot that expires in this step can no longer hit.
    if (age_ > max_lifetime) {
        finish();
        return;
    }
    bool live_target = target && target->object().active_in_hierarchy();
    if (!aimed_) {
        // Placed without a launch: the target if set, else straight ahead
        aim_ = target ? target->position() : transform().position() + transform().forward() * speed * max_lifetime;
        aimed_ = true;
    }
    // When the target is lost or inactive, aim_ keeps its last position and the shot flies on to
    // that point.
    if (homing && live_target) aim_ = target->position();
    Vec3 from = transform().position();
    Vec3 to = aim_ - from;
    float dist = glm::length(to);
    float step = std::max(0.0f, speed) * dt;
    // A step that would reach the aim point lands exactly on it. This prevents overshoot and also
    // keeps a zero distance out of the division.
    Vec3 next = dist <= step ? aim_ : from + to * (step / dist);
    if (dist > 1e-5f) transform().set_forward(to);
    transform().set_position(next);
    // Tests the whole path of this step, not just its end: at speed 40 and dt 0.1 a shot moves 4
    // units and could otherwise jump over a hit sphere 3 units wide.
    if (live_target && segment_point_distance(from, next, target->position()) <= hit_radius) {
        hit_ = true;
        // A receiver may destroy this shot, after which its members must not be touched. The token
        // lives on the stack and tells whether going on to the effect and finish is still
        // possible.
        LifeWatch alive = life_token();
        SceneObject& victim = target->object();
        Vec3 at = next;
        deliver_damage(victim, damage, source.get(), damage_type);
        if (alive.expired()) return;
        if (hit_effect) {
            SceneObject* fx = world().instantiate(*hit_effect, at, transform().rotation());
            if (effect_lifetime > 0.0f) world().destroy(fx, effect_lifetime);
        }
        finish();
        return;
    }
    // At the aim point with nothing to chase: a miss
    if (dist <= step && (!homing || !live_target)) finish();
}

void KitProjectile::describe(TypeInfo<KitProjectile>& t) {
    t.field("target", &KitProjectile::target);
    t.field("source", &KitProjectile::source);
    t.field("speed", &KitProjectile::speed);
    t.field("damage", &KitProjectile::damage);
    t.field("damage_type", &KitProjectile::damage_type);
    t.field("hit_radius", &KitProjectile::hit_radius);
    t.field("homing", &KitProjectile::homing);
    t.field("max_lifetime", &KitProjectile::max_lifetime);
    t.field("hit_effect", &KitProjectile::hit_effect);
    t.field("effect_lifetime", &KitProjectile::effect_lifetime);
}

// -- KitCannon ---------------------------------------------------------------------------------------------

bool KitCannon::target_in_range() const {
    if (!target || !target->object().active_in_hierarchy()) return false;
    // Range is measured in 3D from the muzzle, the same point fire uses, to the target's origin.
    Vec3 from = muzzle ? muzzle->position() : transform().position();
    return glm::length(target->position() - from) <= range;
}

SceneObject* KitCannon::fire() {
    // Only a set target is required here. Range, activity and cooldown are checked in advance, so
    // a direct call fires regardless of them and leaves the wait unchanged.
    if (!target) {
        log::debug("damage", "object '" + object().path() + "': KitCannon has no target to fire at");
        return nullptr;
    }
    Vec3 from = muzzle ? muzzle->position() : transform().position();
    Quat rot = look_rotation(target->position() - from);
    SceneObject* shot = nullptr;
    if (projectile) {
        shot = world().instantiate(*projectile, from, rot);
    } else {
        shot = world().create_object(object().name() + "Shot");
        shot->transform().set_position(from);
        shot->transform().set_rotation(rot);
    }
    // A template may bring its own KitProjectile. It is reused, and the settings below overwrite
    // its values, while effect_lifetime keeps what the template had.
    auto* p = shot->get_component<KitProjectile>();
    if (!p) p = shot->add_component<KitProjectile>();
    p->speed = projectile_speed;
    p->damage = damage;
    p->damage_type = damage_type;
    p->hit_radius = hit_radius;
    p->homing = homing;
    p->hit_effect = hit_effect;
    // Long enough to cover the range twice, so a homing shot chasing a fleeing target still lands
    p->max_lifetime = projectile_speed > 0.0f ? std::max(1.0f, 2.0f * range / projectile_speed) : 5.0f;
    // With the default range and speed, the lifetime just set is 2 * 60 / 40 = 3 seconds.
    p->launch(*target, &object());
    ++shots_;
    return shot;
}

// Forgetting the earlier range state makes a target that is already near count as newly arrived,
// so first_shot_delay applies again.
void KitCannon::on_enable() {
    wait_ = 0.0f;
    was_in_range_ = false;
}

void KitCannon::update() {
    advance(clock().delta_time());
}

void KitCannon::advance(float dt) {
    if (wait_ > 0.0f) wait_ -= dt;
    bool in_range = target_in_range();
    // Taking the larger value means leaving and re-entering range can't shorten a cooldown: with 2
    // seconds left and a first delay of 0.5, the wait stays 2.
    if (in_range && !was_in_range_) wait_ = std::max(wait_, first_shot_delay);
    was_in_range_ = in_range;
    if (!in_range) return;
    if (turret) {
        Vec3 d = target->position() - turret->position();
        d.y = 0.0f;
        // A target straight above or below leaves no horizontal direction, so the turret keeps its
        // facing.
        if (glm::length(d) > 1e-5f) turret->set_forward(d);
    }
    if (wait_ <= 0.0f) {
        fire();
        // The wait restarts from the full cooldown instead of carrying over lost time, so one
        // advance fires at most one shot, however long dt is.
        wait_ = std::max(0.0f, cooldown);
    }
}

void KitCannon::describe(TypeInfo<KitCannon>& t) {
    t.field("target", &KitCannon::target);
    t.field("range", &KitCannon::range);
    t.field("cooldown", &KitCannon::cooldown);
    t.field("first_shot_delay", &KitCannon::first_shot_delay);
    t.field("projectile", &KitCannon::projectile);
    t.field("muzzle", &KitCannon::muzzle);
    t.field("turret", &KitCannon::turret);
    t.field("projectile_speed", &KitCannon::projectile_speed);
    t.field("damage", &KitCannon::damage);
    t.field("damage_type", &KitCannon::damage_type);
    t.field("hit_radius", &KitCannon::hit_radius);
    t.field("homing", &KitCannon::homing);
    t.field("hit_effect", &KitCannon::hit_effect);
    t.method("fire", &KitCannon::fire_method);
}

} // namespace th
