#pragma once
// A simpler turret driver: the same hold-button operations as the cannon, turning one object slowly within
// ±30 degrees of yaw and up to 30 degrees of elevation.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class toopcontrol : public Behaviour {
public:
    ObjectRef toopo; // the part that turns

    void awake() override;

    void up();
    void down();
    void left();
    void right();
    void stop();

    static void describe(TypeInfo<toopcontrol>& t);

private:
    void turn(bool pitch, float target);
    bool up1 = false;
    bool down1 = false;
    bool left1 = false;
    bool righ1 = false;
};

} // namespace th
