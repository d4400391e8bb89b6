#pragma once
// Touches, mouse, keys and game pads, as the game reads them. The platform (SDL, or the headless script runner)
// feeds events between frames; the state is what this frame saw.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

namespace th {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int id = 0;       // finger id; the mouse is touch 0
    Vec2 position{0}; // logical screen pixels, origin bottom-left
    TouchPhase phase = TouchPhase::Began;
};

// Game pad buttons, by their place on a standard pad (A at the bottom of the right-hand diamond). The last six are
// the analogue inputs past their press point, so they can be read like buttons: a trigger pulled past half way,
// the left stick pushed past half way (up, down, left or right, whichever is the stronger push).
enum class PadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStickPress,
    RightStickPress,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftTrigger,
    RightTrigger,
    StickUp,
    StickDown,
    StickLeft,
    StickRight,
    Count
};
constexpr size_t kPadButtonCount = static_cast<size_t>(PadButton::Count);

// Sticks run -1..1 with up and right positive; triggers 0..1
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
constexpr size_t kPadAxisCount = static_cast<size_t>(PadAxis::Count);

// "a", "b", "start", "dpad_up", "left_trigger", "stick_left", ...
const char* pad_button_name(PadButton button);

// Analogue clean-up. Sticks have a round dead zone of this share of their travel, rescaled so the
// edge of the dead zone reads 0; triggers the same along their travel. The buttons read from them press at
// `kPadPress` and let go below `kPadRelease`, so a stick resting near the press point does not chatter.
constexpr float kStickDeadZone = 0.24f;
constexpr float kTriggerDeadZone = 0.12f;
constexpr float kPadPress = 0.5f;
constexpr float kPadRelease = 0.35f;

// Key names are lower-case: "escape" (the back key), "space", "left", "right", "up", "down", "a" ... "z",
// "0" ... "9", "return", "lshift"
class Input {
public:
    // -- Fed by the platform ---------------------------------------------------------------------
    void begin_frame(); // clears the per-frame down/up sets and ends finished touches
    void key_event(const std::string& key, bool down);
    void pointer_event(int id, Vec2 position, bool down); // press or release
    void pointer_move(int id, Vec2 position);
    void mouse_button(int button, bool down); // 0 primary, 1 secondary, 2 middle
    // Game pads by the platform's id for each. Removing a pad lets go of everything it held (the game sees the
    // releases this frame); events of a pad that was never added add it.
    void pad_added(int pad);
    void pad_removed(int pad);
    void pad_button(int pad, PadButton button, bool down);
    // Raw values: sticks -1..1 (up and right positive), triggers 0..1; out of range is clamped
    void pad_axis(int pad, PadAxis axis, float value);

    // -- Read by the game ----------------------------------------------------------------------------
    bool get_key(const std::string& key) const { return held_.count(key) > 0; }
    bool get_key_down(const std::string& key) const { return down_.count(key) > 0; }
    bool get_key_up(const std::string& key) const { return up_.count(key) > 0; }
    // The back key: Escape (the phone's back button) or B on a pad
    bool back_pressed() const { return get_key_down("escape") || get_pad_button_down(PadButton::B); }
    bool back_held() const { return get_key("escape") || get_pad_button(PadButton::B); }
    // The pause key: Pause on a keyboard, Start on a pad
    bool pause_pressed() const { return get_key_down("pause") || get_pad_button_down(PadButton::Start); }

    // Game pads: every connected pad counts, so a button is held while any pad holds it and an axis reads the
    // pad that pushes it furthest
    int pad_count() const { return static_cast<int>(pads_.size()); }
    // A pad was unplugged this frame (its releases are not the player's: a press it held is cancelled)
    bool pad_lost() const { return pad_lost_; }
    bool get_pad_button(PadButton b) const { return pad_held_[index(b)] > 0; }
    bool get_pad_button_down(PadButton b) const { return pad_down_[index(b)]; }
    bool get_pad_button_up(PadButton b) const { return pad_up_[index(b)]; }
    // With the dead zones applied
    float pad_axis(PadAxis axis) const;
    Vec2 left_stick() const;

    bool get_mouse_button(int button) const;
    bool get_mouse_button_down(int button) const;
    bool get_mouse_button_up(int button) const;
    Vec2 mouse_position() const { return mouse_position_; }

    const std::vector<Touch>& touches() const { return touches_; }
    int touch_count() const { return static_cast<int>(touches_.size()); }

    // Pointer presses and releases of this frame, in order, for the UI's routing
    struct PointerChange {
        int id;
        Vec2 position;
        bool down;
    };
    const std::vector<PointerChange>& pointer_changes() const { return changes_; }
    // Current position of every held pointer
    struct Pointer {
        int id;
        Vec2 position;
    };
    const std::vector<Pointer>& held_pointers() const { return pointers_; }

private:
    struct Pad {
        int id = 0;
        std::array<bool, kPadButtonCount> held{};
        std::array<float, kPadAxisCount> raw{};
    };
    static size_t index(PadButton b) { return static_cast<size_t>(b); }
    Pad& pad(int id);
    void set_pad_button(Pad& pad, PadButton button, bool down);
    // Presses and releases the buttons read from the pad's sticks and triggers
    void update_analogue_buttons(Pad& pad);
    float pad_value(const Pad& pad, PadAxis axis) const;

    std::unordered_set<std::string> held_, down_, up_;
    bool mouse_held_[3] = {false, false, false};
    bool mouse_down_[3] = {false, false, false};
    bool mouse_up_[3] = {false, false, false};
    Vec2 mouse_position_{0};
    std::vector<Touch> touches_;
    std::vector<PointerChange> changes_;
    std::vector<Pointer> pointers_;
    std::vector<Pad> pads_;
    std::array<int, kPadButtonCount> pad_held_{}; // how many pads hold each button
    std::array<bool, kPadButtonCount> pad_down_{};
    std::array<bool, kPadButtonCount> pad_up_{};
    bool pad_lost_ = false;
};

// The input of the running engine, fed by the platform or the script runner
// With none installed: a warning once and an idle one (engine/log/service.h)
Input& input();
void set_input(Input* input);

} // namespace th
