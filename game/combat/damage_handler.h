#pragma once
// The damage receiver on the player's vessel in the cannon duels. It keeps health points against the damage
// events of the warships' turrets and of hard impacts, steps the health bar by one twentieth (level 7) or
// fifteenth (level 10) per event, and fails the level when either runs out.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/kits/damage/damage.h"

namespace th {

template <class T> class TypeInfo;

class DamageHandler : public Behaviour, public DamageReceiver {
public:
    float MaxHealth = 1.0f;          // health cap; the director sets it per level
    static float healt;              // the last current health of any receiver
    float CurrentHealth = 0.0f;      // health points; MaxHealth at creation
    float a = 0.0f;                  // no use
    float b = 1.0f;                  // no use
    float p = 1.0f;                  // read by the duel as a defeat signal; never changed here
    ObjectRef playerbar;             // the health-bar panel, hidden at defeat
    ObjectRef toopcontrols;          // the cannon control panel
    ObjectRef topbtn;                // the cannon-mode button
    ObjectRef shipbtn;               // the ship-mode button
    std::vector<ObjectRef> controls; // the four driving widgets
    ObjectRef fillingbar;            // clipped sprite showing GameManager.playerhealth
    int i = 0;                       // no use
    bool check = false;
    ObjectRef player; // carries the duel's shiphealth
    ObjectRef picker; // no use
    ObjectRef ulroot; // no use
    bool che = false;

    void awake() override;
    void receive_damage(float amount, SceneObject* source, int type) override;
    void gameover();

    static void describe(TypeInfo<DamageHandler>& t);
};

} // namespace th
