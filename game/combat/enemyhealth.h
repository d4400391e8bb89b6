#pragma once
// Ramming, on the player's vessel: each enemy vessel that enters the vessel's trigger loses part of its
// health bar (more above speed 40), burns when low, and once beaten freezes, counts and disappears 3 s
// later. Enough beaten enemies lower the finish gate.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class Image;

class enemyhealth : public Behaviour {
public:
    std::vector<Ref<Image>> barfilling; // health bar of each ramming enemy, by enemy number
    ObjectRef player;                   // the player's vessel (its vehicle controller gives the speed)
    ObjectRef winpoint;                 // carries the finish gate's moveup
    float carspeed = 0.0f;              // run-time: the player's speed
    std::vector<ObjectRef> fire;        // burning effect of each ramming enemy, by enemy number
    std::vector<ObjectRef> cars;        // enemy vessels: enemy number n is cars[n - 1]

    void awake() override;
    void update() override;
    void on_trigger_enter(Collider& other) override;

    void wait();
    void wait1();
    void wait2();
    void wait3();
    void wait4();

    // Run-time flags by slot 0..4 (`ok` .. `ok4`, `check` .. `check4`), for tests
    bool burn_requested(int slot) const { return ok_[static_cast<size_t>(slot)]; }
    bool beaten(int slot) const { return check_[static_cast<size_t>(slot)]; }

    static void describe(TypeInfo<enemyhealth>& t);

private:
    float player_speed() const;
    void hide(int slot);
    void lower_gate();
    std::array<bool, 5> ok_{};
    std::array<bool, 5> check_{};
};

} // namespace th
