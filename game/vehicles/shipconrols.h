#pragma once
// The throttle slider of the vessels: its value picks a speed band, written to the active vehicle's top speed,
// and presses the kit's pedal controls "Gas" and "Brake". 0.35 is neutral (the vessel stands still); below is
// the braking band, above two forward bands. Acts on the active vehicle only (GameManager.cars: 0 `car`,
// 1 `car1`).
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include "game/state/checked_report.h"
#include "game/state/driving_widgets.h"

namespace th {

template <class T> class TypeInfo;
class PedalControl;
class Slider;
class VehicleController;

class shipconrols : public Behaviour {
public:
    static constexpr float kNeutral = widgets::kThrottleNeutral;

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
    // Lookups report a miss: every time when `every_frame` is false, the first time when it is true (the
    // per-frame update would otherwise write the same line every frame)
    void miss(const std::string& what, bool every_frame);
    Slider* slider(bool every_frame);
    VehicleController* active_controller(bool every_frame);
    PedalControl* pedal(const std::string& name, bool every_frame);
    void set_top_speed(VehicleController* v, float second_vessel, float first_vessel);
    void press(VehicleController* v, bool gas);

    bool forwad = false;
    checked::Once once_;
};

} // namespace th
