#pragma once
// The small vehicles the player rides and the character's mission volumes: the motorbike's touch pedals, the
// ice-cream cycle's three hold buttons, the pedal animator of a bicycle, and the handler of the numbered
// mission volumes.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

namespace th {

template <class T> class TypeInfo;
class Animation;
class BikeController;
class LoopRotate_X;
class Rigidbody;

// One touch pedal of the motorbike; the name of its object picks its role: "Gas", "Brake", "Shift", "Left" or
// "Right". Its input follows the press at `sensitivity` per second.
class Controller_bike_vok : public Behaviour {
public:
    ObjectRef PLAYER; // the bike with the bike controller
    ObjectRef shift;  // not used
    float input = 0.0f;
    float sensitivity = 5.0f;

    void update() override;
    void on_pointer_down(const PointerEvent&) override { pressing = true; }
    void on_pointer_up(const PointerEvent&) override { pressing = false; }

    bool pressed() const { return pressing; }
    static void describe(TypeInfo<Controller_bike_vok>& t);

private:
    BikeController* bike();
    bool pressing = false;
    bool steer_bool = false;
    bool valL = false;
    bool valR = false;
    bool reported_ = false;
};

// The ice-cream cycle "ice cram cycle": forward, left and right hold buttons; turns per frame
class CapsuleManController1 : public Behaviour {
public:
    Ref<Transform> myTransform;
    Ref<Rigidbody> myRigidbody;
    float speed = 200.0f; // wheel turn rate, degrees per second
    float m_ForwardAmount = 0.0f;
    bool move1 = false;
    bool stop1 = false;
    bool left1 = false;
    bool right1 = false;
    Ref<Animation> m_Animation;
    bool isGrounded = false;
    float speed1 = 0.1f; // forward speed, units per second

    void awake() override;
    void update() override;
    void movedown() { move1 = true; }
    void moveup() { move1 = false; }
    void leftdown();
    void leftup();
    void rightdown();
    void rightup();
    void stop() { stop1 = true; }
    // Wait 5 s, play "Take 001" on "Farmer Animation", wait 8 s (nothing starts it)
    Routine DialogTimer();

    static void describe(TypeInfo<CapsuleManController1>& t);

private:
    void turn_wheels();
};

// Keeps a bicycle's pedal assembly turning at the bike's speed through a LoopRotate_X it adds to `pedal`
class bicycle_p_control : public Behaviour {
public:
    Ref<LoopRotate_X> thisC; // not used
    ObjectRef pedal;
    float thisSpeed = 0.0f; // not used
    int counter = 1000;

    void awake() override;
    void update() override;
    LoopRotate_X* rotator() const { return rotator_.get(); }
    static void describe(TypeInfo<bicycle_p_control>& t);

private:
    Ref<LoopRotate_X> rotator_;
};

// Counts frames; nothing else
class pedal_straight : public Behaviour {
public:
    void update() override { ++counter_; }
    static void describe(TypeInfo<pedal_straight>& t);

private:
    int counter_ = 0;
};

// The character's trigger: the numbered mission volumes ("Collider3" to "Collider8", tagged "MissionCollider")
// call the director on their level
class characterCollider : public Behaviour {
public:
    void on_trigger_enter(Collider& other) override;
    static void describe(TypeInfo<characterCollider>& t);
};

// Makes the bike kit's rider ragdolls follow GameManager.falling
void install_falling_source();

} // namespace th
