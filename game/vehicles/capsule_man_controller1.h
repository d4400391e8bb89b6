#pragma once
// The ice-cream cycle "ice cram cycle": forward, left and right hold buttons; turns per frame
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

namespace th {

template <class T> class TypeInfo;
class Rigidbody;
class Animation;
class Transform;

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

} // namespace th
