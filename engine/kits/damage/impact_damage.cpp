/*
 * Turns a hard collision into damage for the object it happened to, with the other object as the
 * source. Contacts are filtered by cooldown, tag and speed in turn, and only an accepted impact
 * starts the wait that update runs down.
 */
#include "engine/kits/damage/impact_damage.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/time/clock.h"

namespace th {

float ImpactDamage::impact_speed(const Collision& c) {
    // Without contacts there is no normal to project on, so the full relative speed counts.
    if (c.contacts.empty()) return glm::length(c.relative_velocity);
    // A scrape along a wall at speed is not a crash: only the part along the normal counts
    float best = 0.0f;
    for (const auto& p : c.contacts)
        best = std::max(best, std::fabs(glm::dot(c.relative_velocity, p.normal)));
    return best;
}

void ImpactDamage::on_collision_enter(const Collision& c) {
    if (wait_ > 0.0f) return;
    if (!ignore_tag.empty() && c.object && c.object->compare_tag(ignore_tag)) return;
    float speed = impact_speed(c);
    if (speed < threshold) return;
    wait_ = std::max(0.0f, cooldown);
    ++impacts_;
    // With threshold 10, damage 1 and damage_per_speed 0.5, a speed of 14 gives 1 + 0.5 * 4 = 3.
    float amount = damage + std::max(0.0f, damage_per_speed) * (speed - threshold);
    deliver_damage(object(), amount, c.object, damage_type::impact);
}

void ImpactDamage::update() {
    if (wait_ > 0.0f) wait_ -= clock().delta_time();
}

void ImpactDamage::describe(TypeInfo<ImpactDamage>& t) {
    t.field("threshold", &ImpactDamage::threshold);
    t.field("damage", &ImpactDamage::damage);
    t.field("damage_per_speed", &ImpactDamage::damage_per_speed);
    t.field("cooldown", &ImpactDamage::cooldown);
    t.field("ignore_tag", &ImpactDamage::ignore_tag);
}

} // namespace th
