/*
 * Turns key and pad changes into the presses and releases that the on-screen widgets would get.
 * Each frame update() compares the four directions with their last state and calls key_down() or
 * key_up(), which pick the aim pads, pedals or steering by mode. What a press took hold of is kept
 * in keys_, so that its release reaches the same kind of control even if the mode has changed
 * since. The pedal operations are also callable by name, and refuse presses, but not releases,
 * while the game is stopped.
 */
#include "game/vehicles/key_driving.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/kits/vehicle/vehicle_controls.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_bindings.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"

namespace th {

namespace {
// The index order is shared by kKeyNames, the aims arrays, keys_ and pad_; change them together.
enum KeyIndex { kKeyUp = 0, kKeyDown = 1, kKeyLeft = 2, kKeyRight = 3 };
const char* const kKeyNames[4][2] = {{"up", "w"}, {"down", "s"}, {"left", "a"}, {"right", "d"}};

bool any_down(int k) {
    return input().get_key_down(kKeyNames[k][0]) || input().get_key_down(kKeyNames[k][1]);
}
bool any_up(int k) {
    return input().get_key_up(kKeyNames[k][0]) || input().get_key_up(kKeyNames[k][1]);
}
bool any_held(int k) {
    return input().get_key(kKeyNames[k][0]) || input().get_key(kKeyNames[k][1]);
}

// Widgets are hidden by scaling to zero as well as by deactivation, so both are tested.
bool shown(const SceneObject* o) {
    return o && o->active_in_hierarchy() && o->transform().local_scale() != Vec3(0.0f);
}

// A widget a key may press: on screen and clickable
template <class W> W* usable(SceneObject* o) {
    if (!o || !o->active_in_hierarchy()) return nullptr;
    W* w = o->get_component<W>();
    return w && w->clickable() ? w : nullptr;
}

bool stopped() {
    const GameManager& gm = GameManager::Instance();
    return gm.pause || gm.gameover || gm.time;
}
} // namespace

void KeyDriving::describe(TypeInfo<KeyDriving>& t) {
    t.field("throttle", &KeyDriving::throttle);
    t.field("gas", &KeyDriving::gas);
    t.field("brake", &KeyDriving::brake);
    t.field("steerLeft", &KeyDriving::steerLeft);
    t.field("steerRight", &KeyDriving::steerRight);
    t.field("aimUp", &KeyDriving::aimUp);
    t.field("aimDown", &KeyDriving::aimDown);
    t.field("aimLeft", &KeyDriving::aimLeft);
    t.field("aimRight", &KeyDriving::aimRight);
    t.field("fire", &KeyDriving::fire);
    t.method("GasDown", &KeyDriving::GasDown);
    t.method("GasUp", &KeyDriving::GasUp);
    t.method("BrakeDown", &KeyDriving::BrakeDown);
    t.method("BrakeUp", &KeyDriving::BrakeUp);
}

float KeyDriving::step_throttle(float value, bool up) {
    // Keeps a slider resting a hair off a stop from being sent to that same stop. From 0.34995
    // upwards, 0.35 is not above 0.35005, so the step goes on to 0.45.
    constexpr float eps = 1e-4f;
    if (up) {
        for (float s : kThrottleSteps) {
            if (s > value + eps) return s;
        }
    } else {
        // Walks from the highest stop down, so the first match is the nearest below: 0.3 gives
        // 0.2. At 0.1 nothing matches and the value comes back unchanged.
        for (auto it = kThrottleSteps.rbegin(); it != kThrottleSteps.rend(); ++it) {
            if (*it < value - eps) return *it;
        }
    }
    return value;
}

void KeyDriving::set_pedal(ObjectRef KeyDriving::*pedal, bool pressed) {
    if (auto* p = checked::component<PedalControl>(*this, checked::object(*this, pedal))) {
        p->pressed = pressed;
    }
}

// A throttle that is not on screen (cannon mode, a finish, a dialog) is not the player's to move
static Slider* live_throttle(const KeyDriving& self) {
    SceneObject* o = checked::object(self, &KeyDriving::throttle);
    if (!o || !o->active_in_hierarchy() || o->transform().local_scale() == Vec3(0.0f)) return nullptr;
    return checked::component<Slider>(self, o);
}

void KeyDriving::GasDown() {
    if (stopped() || cannon_mode()) return;
    Slider* s = live_throttle(*this);
    if (!s) return;
    if (GameManager::Instance().cars == 1) {
        // Neutral or astern jumps to 0.6, while a throttle already ahead, say 0.45, keeps its
        // setting.
        if (s->value() <= 0.35f) s->set_value(kTruckAhead);
        set_pedal(&KeyDriving::gas, true);
        // Each pedal press lets go of the other pedal, so gas and brake are not held together.
        set_pedal(&KeyDriving::brake, false);
    } else {
        s->set_value(step_throttle(s->value(), true));
    }
}

void KeyDriving::GasUp() {
    // Has no stopped() test, so a pedal held when the game pauses can still be let go. The
    // throttle keeps its position.
    if (GameManager::Instance().cars == 1) set_pedal(&KeyDriving::gas, false);
}

void KeyDriving::BrakeDown() {
    if (stopped() || cannon_mode()) return;
    Slider* s = live_throttle(*this);
    if (!s) return;
    if (GameManager::Instance().cars == 1) {
        // The mirror of GasDown(): 0.35 or more goes to 0.2, and a throttle already astern is left
        // alone.
        if (s->value() >= 0.35f) s->set_value(kTruckAstern);
        set_pedal(&KeyDriving::brake, true);
        set_pedal(&KeyDriving::gas, false);
    } else {
        s->set_value(step_throttle(s->value(), false));
    }
}

void KeyDriving::BrakeUp() {
    if (GameManager::Instance().cars == 1) set_pedal(&KeyDriving::brake, false);
}

// The mode number alone is not enough: the aim pad must also be on screen, so with the panel
// hidden the keys do not aim.
bool KeyDriving::cannon_mode() const {
    if (GameManager::Instance().i != 2) return false;
    SceneObject* pad = aimUp.get();
    return pad && pad->active_in_hierarchy();
}

void KeyDriving::key_down(int k) {
    KeyState& st = keys_[static_cast<size_t>(k)];
    const ObjectRef* aims[4] = {&aimUp, &aimDown, &aimLeft, &aimRight};
    if (cannon_mode()) {
        if (auto* w = usable<PointerBindings>(aims[k]->get())) {
            fire_bindings(w->on_down, w->object());
            st.held = Held::Aim;
        }
        // Returns even when the pad was not usable, so a direction key in cannon mode never falls
        // through to the pedals or steering.
        return;
    }
    if (k == kKeyUp || k == kKeyDown) {
        // Recorded even if GasDown() or BrakeDown() refuses; the release then merely clears a
        // pedal.
        st.held = Held::Pedal;
        if (k == kKeyUp) {
            GasDown();
        } else {
            BrakeDown();
        }
        return;
    }
    SceneObject* steer = (k == kKeyLeft ? steerLeft : steerRight).get();
    if (steer && steer->active_in_hierarchy() && steer->transform().local_scale() != Vec3(0.0f)) {
        if (auto* c = steer->get_component<SteerControl>()) {
            c->press();
            st.held = Held::Steer;
        }
    }
}

// Goes by what the press took hold of, not by the current mode. Press Up on an aim pad, switch to
// ship mode, let go: the pad still gets its release.
void KeyDriving::key_up(int k) {
    KeyState& st = keys_[static_cast<size_t>(k)];
    const ObjectRef* aims[4] = {&aimUp, &aimDown, &aimLeft, &aimRight};
    switch (st.held) {
    case Held::Aim:
        if (SceneObject* o = aims[k]->get()) {
            // Skips the usable() test on purpose of the release: a pad hidden or disabled since
            // the press must still be let go.
            if (auto* w = o->get_component<PointerBindings>()) fire_bindings(w->on_up, *o);
        }
        break;
    case Held::Pedal:
        if (k == kKeyUp) {
            GasUp();
        } else {
            BrakeUp();
        }
        break;
    case Held::Steer:
        if (SceneObject* o = (k == kKeyLeft ? steerLeft : steerRight).get()) {
            if (auto* c = o->get_component<SteerControl>()) c->release();
        }
        break;
    case Held::None: break;
    }
    st.held = Held::None;
}

bool KeyDriving::pad_held(int k, bool cannon) const {
    const Input& in = input();
    // Past the press point to take hold, back under the release point to let go
    float need = pad_[static_cast<size_t>(k)] ? kPadRelease : kPadPress;
    // Positive y is up and positive x is right, hence the negated values for down and left. The
    // d-pad counts in both modes.
    Vec2 stick = in.left_stick();
    switch (k) {
    case kKeyUp:
        return in.get_pad_button(PadButton::DpadUp) ||
               (cannon ? stick.y >= need : in.get_pad_button(PadButton::RightTrigger));
    case kKeyDown:
        return in.get_pad_button(PadButton::DpadDown) ||
               (cannon ? -stick.y >= need : in.get_pad_button(PadButton::LeftTrigger));
    case kKeyLeft: return in.get_pad_button(PadButton::DpadLeft) || -stick.x >= need;
    case kKeyRight: return in.get_pad_button(PadButton::DpadRight) || stick.x >= need;
    default: return false;
    }
}

bool KeyDriving::driving() const {
    if (stopped()) return false;
    return cannon_mode() || live_throttle(*this) || shown(steerLeft.get()) || shown(steerRight.get());
}

void KeyDriving::update() {
    // Read once, so all four directions and the fire test below use the same mode even if a press
    // changes it during the loop.
    bool cannon = cannon_mode();
    for (int k = 0; k < 4; ++k) {
        bool& pad = pad_[static_cast<size_t>(k)];
        // A key let go while the pad still holds the same control keeps it held, and the other way round
        if (any_up(k) && !pad) key_up(k);
        if (any_down(k)) key_down(k);
        bool pad_now = pad_held(k, cannon);
        // Only a change in the pad's state counts, so a held trigger moves the vessel's throttle
        // one stop, not one per frame.
        if (pad_now == pad) continue;
        pad = pad_now;
        // The key already holds the control, so the pad's change is only recorded. Hold W, pull
        // the trigger, release W: nothing happens, since pad is set; releasing the trigger then
        // calls key_up().
        if (any_held(k)) continue;
        if (pad_now) {
            key_down(k);
        } else {
            key_up(k);
        }
    }
    bool fire_pressed = input().get_key_down("space") || input().get_pad_button_down(PadButton::A);
    // Both sources report only the moment of pressing, so holding the button gives one click.
    if (fire_pressed && !stopped() && cannon) {
        if (auto* b = usable<Button>(fire.get())) b->click();
    }
    // While the player drives, the arrows, Enter and the pad are the driving keys, not the menu focus's
    if (driving()) ui().claim_keys();
}

} // namespace th
