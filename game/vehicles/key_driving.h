#pragma once
// Keys and pedals for the player's vehicles, on "GamePlay". Up/W and Down/S work the pedals: on the truck
// they hold "Gas" and "Brake" as the kit pedals do (taking the throttle out of neutral first, since the
// throttle holds a vehicle still at neutral); on the vessel each press steps the throttle slider one band
// through the slider's own change event. The on-screen pedals call the same operations through their
// pointer bindings. In cannon mode the arrows (and WASD) hold the aim buttons and Space presses fire, each
// through that widget's own bindings, so a key does exactly what the finger would.
//
// A game pad works the same controls: the right trigger is Up (gas, or one throttle band up per pull), the left
// trigger Down, the left stick and the d-pad steer (and aim in cannon mode, where the stick's up and down aim
// rather than the triggers), and A fires. A control held by a key and the pad at once is let go when both
// have let go. While the player drives (the level runs with its throttle, steering or cannon pad on screen)
// this claims the keys from the menu focus (engine/ui/key_focus.h).
#include <array>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class KeyDriving : public Behaviour {
public:
    // Throttle stops a press moves between: full astern, astern, neutral, slow, half and full ahead
    static constexpr std::array<float, 6> kThrottleSteps{0.1f, 0.2f, 0.35f, 0.45f, 0.6f, 0.75f};
    // Where the truck's throttle goes when a pedal takes it out of neutral
    static constexpr float kTruckAhead = 0.6f;
    static constexpr float kTruckAstern = 0.2f;

    ObjectRef throttle;  // the throttle slider (driving widget 3)
    ObjectRef gas;       // the kit pedal "Gas"
    ObjectRef brake;     // the kit pedal "Brake"
    ObjectRef steerLeft; // steering hold buttons
    ObjectRef steerRight;
    ObjectRef aimUp; // the cannon panel's hold buttons (pointer bindings)
    ObjectRef aimDown;
    ObjectRef aimLeft;
    ObjectRef aimRight;
    ObjectRef fire; // the cannon panel's fire button

    void update() override;

    void GasDown();
    void GasUp();
    void BrakeDown();
    void BrakeUp();

    // The stop above (up) or below the value; the value itself when there is none
    static float step_throttle(float value, bool up);

    static void describe(TypeInfo<KeyDriving>& t);

private:
    enum class Held { None, Pedal, Aim, Steer };
    struct KeyState {
        Held held = Held::None;
    };
    void key_down(int k);
    void key_up(int k);
    bool cannon_mode() const;
    bool driving() const;
    // Whether the pad holds control k (up, down, left, right)
    bool pad_held(int k, bool cannon) const;
    void set_pedal(ObjectRef KeyDriving::*pedal, bool pressed);
    std::array<KeyState, 4> keys_{}; // up, down, left, right
    std::array<bool, 4> pad_{};      // the pad holds the control
};

} // namespace th
