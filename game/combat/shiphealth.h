#pragma once
// An enemy warship's health in the cannon duel, and the duel's end. Cannonball hits take 0.4 of the ship's
// bar each (three hits sink it); a sunk ship is hidden 0.75 s later, and when both are down the level is
// won. The same behaviour fails the level when the player's vessel is destroyed.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include "game/gameplay/enemy_ship_health.h"

namespace th {

template <class T> class TypeInfo;
class Image;

class shiphealth : public Behaviour, public EnemyShipHealth {
public:
    static constexpr float kHit = 0.4f;

    Ref<Image> bar;                  // this ship's health bar; its fill is the ship's health
    ObjectRef truck;                 // the player's vessel, with the damage receiver
    ObjectRef playerbar;             // the player's health bar
    ObjectRef toop;                  // the cannon control panel
    ObjectRef enemybar;              // the panel of the enemy health bars
    std::vector<ObjectRef> controls; // the four driving widgets
    ObjectRef one;                   // hidden when the first ship sinks
    ObjectRef two;                   // hidden when the second ship sinks
    std::vector<ObjectRef> arr;      // minimap markers of the two ships
    std::vector<ObjectRef> fires;    // burning effects: 0 first ship, 1 second ship
    bool check = false;              // run-time: the player's defeat has been handled

    void update() override;

    void damagehealth();
    void damagehealth1();
    void ok();
    void ok1();
    void ist();
    void second();
    void gameover();
    void wait();
    void wait1();

    float health_bar_fill() const override;

    static void describe(TypeInfo<shiphealth>& t);

private:
    void take_hit();
    void sunk(ObjectRef shiphealth::*label, int marker);
};

} // namespace th
