#pragma once
// Scenery that moves on fixed scripts: jacks and lifts, swinging barriers, the finish banner, traffic that
// drives one stretch again and again, spinning wheels, bin lids. Almost all of them hand the motion to the
// tween service; the spinners turn their object a little every frame.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween_service.h"

namespace th {

template <class T> class TypeInfo;

// -- Two-leg movers ------------------------------------------------------------------------------------------
// At creation `startMoving` tweens the object to the outbound target with `moveDown` as its completion;
// `moveDown` tweens it back with `startMoving` as completion, so it swings for ever. Linear, local space.
class TwoLegMover : public Behaviour {
public:
    void awake() override;
    void startMoving();
    void moveDown();

protected:
    struct Leg {
        TweenKind kind = TweenKind::Move;
        TweenRequest request;
    };
    virtual Leg outbound() const = 0;
    virtual Leg inbound() const = 0;
    // A linear local tween of one axis toward `value`, at `speed`, after `delay`, completing with `then`
    static TweenRequest leg(char axis, float value, float speed, float delay, const std::string& then);

private:
    void run(const Leg& leg);
};

// The quay jack: its legs are the level row's (up to y -0.5 after 0.5 s, back to -1.4; -1.45 on level 3)
class jack : public TwoLegMover {
public:
    static void describe(TypeInfo<jack>& t);

protected:
    Leg outbound() const override;
    Leg inbound() const override;
};

// The lift jack: the level row's legs (its own values on levels 6 and 7)
class jack1 : public TwoLegMover {
public:
    static void describe(TypeInfo<jack1>& t);

protected:
    Leg outbound() const override;
    Leg inbound() const override;
};

// A platform between y 12.75 and 9.12 at 2 units/s
class loopro : public TwoLegMover {
public:
    static void describe(TypeInfo<loopro>& t);

protected:
    Leg outbound() const override;
    Leg inbound() const override;
};

// A swinging barrier between x -20 and -70 degrees at 55 degrees/s
class looproat : public TwoLegMover {
public:
    static void describe(TypeInfo<looproat>& t);

protected:
    Leg outbound() const override;
    Leg inbound() const override;
};

// Rises to y 4 at 1 unit/s, looping. Its swing between x -100 and -160 degrees runs only when scene data
// calls startMoving.
class looproat1 : public TwoLegMover {
public:
    void awake() override;
    static void describe(TypeInfo<looproat1>& t);

protected:
    Leg outbound() const override;
    Leg inbound() const override;
};

// The finish banner: local x -3.5 and 3.5 in turns, 2 s each way
class FinishMove : public Behaviour {
public:
    void awake() override;
    void MoveLeft();
    void MoveRight();
    static void describe(TypeInfo<FinishMove>& t);
};

// -- Looping tweens re-requested every frame -------------------------------------------------------------------
// Each frame the named object is found and asked for the same looping move; an identical request is ignored,
// so one tween keeps running.
class LoopingDrive : public Behaviour {
public:
    void update() override;

protected:
    struct Drive {
        std::string object; // empty: nothing this level
        float z = 0.0f;
        float duration = 1.0f;
        Loop loop = Loop::Loop;
    };
    virtual Drive drive() const = 0;

private:
    bool reported_ = false;
};

// Traffic car "Car_7": z 210 over 25 s
class carmove2 : public LoopingDrive {
public:
    static void describe(TypeInfo<carmove2>& t);

protected:
    Drive drive() const override { return {"Car_7", 210.0f, 25.0f, Loop::Loop}; }
};

// Traffic car "Car_6": z 460.5 over 15 s
class carsmove1 : public LoopingDrive {
public:
    static void describe(TypeInfo<carsmove1>& t);

protected:
    Drive drive() const override { return {"Car_6", 460.5f, 15.0f, Loop::Loop}; }
};

// Drives "Model_Truck" (z 208 over 90 s). That is the player's truck in the gameplay scene, so it is never
// placed there.
class CYCLEMOVE : public LoopingDrive {
public:
    static void describe(TypeInfo<CYCLEMOVE>& t);

protected:
    Drive drive() const override { return {"Model_Truck", 208.0f, 90.0f, Loop::Loop}; }
};

// The bobbing goal arrows of levels 1 to 3, ping-pong over 1 s; nothing on other levels
class move : public LoopingDrive {
public:
    static void describe(TypeInfo<move>& t);

protected:
    Drive drive() const override;
};

// -- Tweens started once ----------------------------------------------------------------------------------------
// A wheel that keeps spinning about the world x axis at 300 degrees/s
class cartrye : public Behaviour {
public:
    void awake() override;
    static void describe(TypeInfo<cartrye>& t);

protected:
    virtual float rate() const { return 300.0f; }
};

// The same at 35 degrees/s
class MOVETRYE : public cartrye {
public:
    static void describe(TypeInfo<MOVETRYE>& t);

protected:
    float rate() const override { return 35.0f; }
};

// A very slow rise (local y 0.00034 at 0.003 units/s) on levels 2 and 11 only
class updown : public Behaviour {
public:
    void awake() override;
    static void describe(TypeInfo<updown>& t);
};

// A rotation tween of its own object set up entirely in the scene
class moveTOO : public Behaviour {
public:
    std::string axis;        // "x", "y" or "z"
    float value = 0.0f;      // target angle, degrees
    std::string timeOrSpeed; // "time": ThatValueTime is seconds; "speed": degrees per second
    float ThatValueTime = 0.0f;
    float delay = 0.0f;

    void awake() override;
    static void describe(TypeInfo<moveTOO>& t);
};

// The bin lids "dhakan1" and "dhakan2": one opens, then the other
class animation_drop_garbage : public Behaviour {
public:
    void awake() override;
    void init_drop();
    void drop2();
    static void describe(TypeInfo<animation_drop_garbage>& t);
};

// Turns its object 180 degrees per second about its own x axis
class TyreRotation : public Behaviour {
public:
    void update() override;
    static void describe(TypeInfo<TyreRotation>& t);
};

// Turns its object 180 degrees per second about its own y axis
class StopRotation : public Behaviour {
public:
    void update() override;
    static void describe(TypeInfo<StopRotation>& t);
};

// -- Other behaviours -------------------------------------------------------------------------------------------
// Shows `part` (a wake, exhaust) while the vehicle controller on `car` goes at least 3
class boas : public Behaviour {
public:
    ObjectRef part;
    ObjectRef car;
    static Ref<boas> instance;

    void awake() override;
    void update() override;
    void on_destroy() override;
    static void describe(TypeInfo<boas>& t);

private:
    bool reported_ = false;
};

// Five objects that `end` hides (scene data may call it)
class ok : public Behaviour {
public:
    std::vector<ObjectRef> trye;
    void end();
    static void describe(TypeInfo<ok>& t);
};

// Follows `player`'s pitch into `xeuler`; nothing reads it
class poistion : public Behaviour {
public:
    ObjectRef player;
    float posx = 0.0f;
    float posy = 0.0f;
    float posz = 0.0f;
    float xeuler = 0.0f;
    float yeuler = 0.0f;

    void update() override;
    static void describe(TypeInfo<poistion>& t);
};

} // namespace th
