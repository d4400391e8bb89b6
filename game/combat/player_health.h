#pragma once
// On an AI car that rams the player's car: each time the player's car ("myCar") enters its trigger the
// player's health bar drops, more when the AI car is fast, and an empty bar fails the level once.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class PlayerHealth : public Behaviour {
public:
    ObjectRef bar;                 // clipped-sprite bar showing GameManager.barfilling
    ObjectRef aicar;               // the AI car: vehicle controller and AI driver
    float carspeed = 0.0f;         // run-time
    std::vector<ObjectRef> sparks; // no use
    float barprogress = 1.0f;      // no use
    bool ok = false;

    void awake() override;
    void update() override;
    void on_trigger_enter(Collider& other) override;

    // Bar lost per ram, by level and the AI car's speed
    static float ram_loss(int level, float ai_speed);

    static void describe(TypeInfo<PlayerHealth>& t);

private:
    float ai_speed() const;
};

} // namespace th
