#pragma once
// The throttle slider of the vessels: its value picks a speed band, written to the active vehicle's top speed,
// and presses the kit's pedal controls "Gas" and "Brake". 0.35 is neutral (the vessel stands still); below is
// the braking band, above two forward bands. Acts on the active vehicle only (GameManager.cars: 0 `car`,
// 1 `car1`).
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class VehicleController;

class shipconrols : public Behaviour {
public:
    static constexpr float kNeutral = 0.35f;

    ObjectRef slid; // carries the throttle slider
    ObjectRef car;  // the first vessel (vehicle controller)
    ObjectRef car1; // the second vessel (vehicle controller)

    static Ref<shipconrols> instance;

    void awake() override;
    void update() override;
    void on_destroy() override;

    void Forwad();

    // Sets the throttle slider (pause and cannon mode return it to neutral)
    void set_throttle(float value);

    static void describe(TypeInfo<shipconrols>& t);

private:
    VehicleController* active_controller();
    float slider_value(bool& ok);
    void set_top_speed(float second_vessel, float first_vessel);
    void press(bool gas);
    bool forwad = false;
};

} // namespace th
