#pragma once
// Fails the level when the player's vehicle or rider touches the wrong thing: a hazard ("Hadler"), an enemy
// warship ("Projectile", "Projectile1"), anything at all when this object is a rider's head ("Head"), or a
// road or water volume ("road") entered. It opens the failed popup directly: time keeps running behind it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class gameover : public Behaviour {
public:
    std::vector<ObjectRef> controls; // no use
    ObjectRef timer;                 // carries the countdown's tick audio source

    void on_collision_enter(const Collision& collision) override;
    void on_trigger_enter(Collider& other) override;
    void wait();
    void fire();

    static void describe(TypeInfo<gameover>& t);

private:
    void stop_and_hide();
    void failure_popup();
    void failure_sound();
};

} // namespace th
