#pragma once
// Turns hard collisions of its object into damage events for the object's own receivers.
#include <string>

#include "engine/core/registry.h"
#include "engine/kits/damage/damage.h"

namespace th {

class ImpactDamage : public Behaviour {
public:
    // Closing speed along the contact normal that counts as a hard impact, units/s (default 10)
    float threshold = 10.0f;
    // Damage per hard impact (default 1), plus this much per unit/s above the threshold (default 0)
    float damage = 1.0f;
    float damage_per_speed = 0.0f;
    // Seconds after an impact during which further ones are ignored (default 0.25)
    float cooldown = 0.25f;
    // Contacts with objects of this tag never count (default none)
    std::string ignore_tag;

    // The closing speed this collision is judged by
    static float impact_speed(const Collision& c);
    int impacts() const { return impacts_; }

    void on_collision_enter(const Collision& c) override;
    void update() override;

    static void describe(TypeInfo<ImpactDamage>& t);

private:
    float wait_ = 0.0f;
    int impacts_ = 0;
};

} // namespace th
