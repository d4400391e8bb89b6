#pragma once
// On the player's vehicle on obstacle levels: tagged obstacles take a quarter of its bar each, jump volumes
// launch it and move the course lines, and an empty bar fails the level.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class damager : public Behaviour {
public:
    ObjectRef bar;  // clipped-sprite bar
    ObjectRef man;  // the rider model
    ObjectRef fire; // a fire effect
    ObjectRef bar1; // hidden with the controls
    ObjectRef line; // moved up and down after a jump
    ObjectRef line1;
    ObjectRef line2;
    float barprogress = 1.0f; // the vehicle's health 0..1
    bool fir = false;
    bool jump = false;
    std::vector<ObjectRef> controls; // the four driving widgets
    float time = 500.0f;             // no use
    int radius = 50;                 // no use

    void awake() override;
    void update() override;
    void on_trigger_enter(Collider& other) override;
    void on_collision_enter(const Collision& collision) override;
    void hidecontrols();
    void wait();
    void wait1();

    static void describe(TypeInfo<damager>& t);

private:
    void lose_quarter();
    void move_line(ObjectRef damager::*which, float y, float speed, float delay);
};

} // namespace th
