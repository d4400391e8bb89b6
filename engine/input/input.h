#pragma once
// Touches, mouse and keys, as the game reads them. The platform (SDL, or the headless script runner)
// feeds events between frames; the state is what this frame saw.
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

    // -- Read by the game ----------------------------------------------------------------------------
    bool get_key(const std::string& key) const { return held_.count(key) > 0; }
    bool get_key_down(const std::string& key) const { return down_.count(key) > 0; }
    bool get_key_up(const std::string& key) const { return up_.count(key) > 0; }
    bool back_pressed() const { return get_key_down("escape"); }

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
    std::unordered_set<std::string> held_, down_, up_;
    bool mouse_held_[3] = {false, false, false};
    bool mouse_down_[3] = {false, false, false};
    bool mouse_up_[3] = {false, false, false};
    Vec2 mouse_position_{0};
    std::vector<Touch> touches_;
    std::vector<PointerChange> changes_;
    std::vector<Pointer> pointers_;
};

// The input of the running engine, fed by the platform or the script runner
// With none installed: a warning once and an idle one (engine/log/service.h)
Input& input();
void set_input(Input* input);

} // namespace th
