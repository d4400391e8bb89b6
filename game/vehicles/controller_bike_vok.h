#pragma once
// One touch pedal of the motorbike; the name of its object picks its role: "Gas", "Brake", "Shift", "Left" or
// "Right". Its input follows the press at `sensitivity` per second.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class BikeController;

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

} // namespace th
