/*
 * Turns raw key, pointer and game pad events into held state plus the changes of the current
 * frame. begin_frame() has to run before a frame's events are fed: it drops the previous frame's
 * changes and leaves the held state alone. Key, mouse and pad buttons count as pressed or released
 * only when their held state really changes. Pad axes are stored without dead zones, which are
 * applied on reading, and each new axis value also updates the buttons derived from it.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/log/service.h"

namespace th {
namespace {
ServiceSlot<Input> g_input("input", "no input installed; reading an idle one where nothing is ever pressed");

Vec2 dead_stick(Vec2 v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length <= kStickDeadZone) return Vec2(0.0f);
    float scaled = std::min((length - kStickDeadZone) / (1.0f - kStickDeadZone), 1.0f);
    return v * (scaled / length);
}

float dead_trigger(float t) {
    if (t <= kTriggerDeadZone) return 0.0f;
    return std::min((t - kTriggerDeadZone) / (1.0f - kTriggerDeadZone), 1.0f);
}

bool is_stick(PadAxis a) {
    return a == PadAxis::LeftX || a == PadAxis::LeftY || a == PadAxis::RightX || a == PadAxis::RightY;
}
} // namespace

const char* pad_button_name(PadButton button) {
    // Must follow the order of PadButton; a name left out would shift the later ones and leave a
    // null pointer at the end.
    static const char* const names[kPadButtonCount] = {
        "a",
        "b",
        "x",
        "y",
        "back",
        "guide",
        "start",
        "left_stick",
        "right_stick",
        "left_shoulder",
        "right_shoulder",
        "dpad_up",
        "dpad_down",
        "dpad_left",
        "dpad_right",
        "left_trigger",
        "right_trigger",
        "stick_up",
        "stick_down",
        "stick_left",
        "stick_right",
    };
    auto i = static_cast<size_t>(button);
    return i < kPadButtonCount ? names[i] : "";
}

Input& input() {
    return g_input.get();
}
void set_input(Input* i) {
    g_input.install(i);
}

void Input::begin_frame() {
    down_.clear();
    up_.clear();
    for (int i = 0; i < 3; ++i)
        mouse_down_[i] = mouse_up_[i] = false;
    changes_.clear();
    pad_down_.fill(false);
    pad_up_.fill(false);
    pad_lost_ = false;
    // Finished touches go one frame late, so that the game can read their last phase before they
    // vanish.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled; });
    for (auto& t : touches_)
        t.phase = TouchPhase::Stationary;
}

void Input::key_event(const std::string& key, bool down) {
    if (down) {
        // insert() reports false for a key that is already held, so key repeat does not count as a
        // new press.
        if (held_.insert(key).second) down_.insert(key);
    } else {
        if (held_.erase(key)) up_.insert(key);
    }
}

void Input::pointer_event(int id, Vec2 position, bool down) {
    // Every change is kept here because a touch holds one phase only: a press and release within
    // one frame leave Ended in touches_ but two entries in changes_.
    changes_.push_back({id, position, down});
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    if (down) {
        if (it == touches_.end()) {
            touches_.push_back({id, position, TouchPhase::Began});
        } else {
            it->position = position;
            it->phase = TouchPhase::Began;
        }
        pointers_.push_back({id, position});
    } else {
        if (it != touches_.end()) {
            it->position = position;
            it->phase = TouchPhase::Ended;
        }
        std::erase_if(pointers_, [id](const Pointer& p) { return p.id == id; });
    }
    if (id == 0) {
        mouse_position_ = position;
        mouse_button(0, down);
    }
}

void Input::pointer_move(int id, Vec2 position) {
    for (auto& t : touches_) {
        if (t.id == id && t.phase != TouchPhase::Ended) {
            t.position = position;
            // Began has to last until the next begin_frame(), or a press followed by a move in the
            // same frame would never be seen.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
    }
    for (auto& p : pointers_) {
        if (p.id == id) p.position = position;
    }
    if (id == 0) mouse_position_ = position;
}

void Input::mouse_button(int button, bool down) {
    if (button < 0 || button > 2) return;
    if (down && !mouse_held_[button]) mouse_down_[button] = true;
    if (!down && mouse_held_[button]) mouse_up_[button] = true;
    mouse_held_[button] = down;
}

bool Input::get_mouse_button(int b) const {
    return b >= 0 && b < 3 && mouse_held_[b];
}
bool Input::get_mouse_button_down(int b) const {
    return b >= 0 && b < 3 && mouse_down_[b];
}
bool Input::get_mouse_button_up(int b) const {
    return b >= 0 && b < 3 && mouse_up_[b];
}

} // namespace th

namespace th {

Input::Pad& Input::pad(int id) {
    for (auto& p : pads_) {
        if (p.id == id) return p;
    }
    // Growing the list can move the pads, so a reference from an earlier call must not be used
    // after this one.
    pads_.push_back(Pad{id, {}, {}});
    return pads_.back();
}

void Input::pad_added(int id) {
    pad(id);
}

void Input::pad_removed(int id) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
    if (it == pads_.end()) return;
    // Everything is released before the erase because pad_held_ counts presses across pads; a
    // count left behind would keep the button held for good.
    for (size_t b = 0; b < kPadButtonCount; ++b)
        set_pad_button(*it, static_cast<PadButton>(b), false);
    pads_.erase(it);
    pad_lost_ = true;
}

void Input::set_pad_button(Pad& p, PadButton button, bool down) {
    size_t b = index(button);
    if (p.held[b] == down) return;
    p.held[b] = down;
    if (down) {
        // With two pads on one button, the first press takes the count from 0 to 1 and marks it
        // down; it is marked up when the second pad lets go as well.
        if (pad_held_[b]++ == 0) pad_down_[b] = true;
    } else {
        if (--pad_held_[b] == 0) pad_up_[b] = true;
    }
}

void Input::pad_button(int id, PadButton button, bool down) {
    // The analogue buttons follow their axes only
    if (index(button) >= index(PadButton::LeftTrigger)) return;
    set_pad_button(pad(id), button, down);
}

void Input::pad_axis(int id, PadAxis axis, float value) {
    if (static_cast<size_t>(axis) >= kPadAxisCount || !std::isfinite(value)) return;
    Pad& p = pad(id);
    p.raw[static_cast<size_t>(axis)] = std::clamp(value, is_stick(axis) ? -1.0f : 0.0f, 1.0f);
    update_analogue_buttons(p);
}

float Input::pad_value(const Pad& p, PadAxis axis) const {
    auto raw = [&p](PadAxis a) { return p.raw[static_cast<size_t>(a)]; };
    switch (axis) {
    case PadAxis::LeftX: return dead_stick(Vec2(raw(PadAxis::LeftX), raw(PadAxis::LeftY))).x;
    case PadAxis::LeftY: return dead_stick(Vec2(raw(PadAxis::LeftX), raw(PadAxis::LeftY))).y;
    case PadAxis::RightX: return dead_stick(Vec2(raw(PadAxis::RightX), raw(PadAxis::RightY))).x;
    case PadAxis::RightY: return dead_stick(Vec2(raw(PadAxis::RightX), raw(PadAxis::RightY))).y;
    case PadAxis::LeftTrigger:
    case PadAxis::RightTrigger: return dead_trigger(raw(axis));
    default: return 0.0f;
    }
}

// Applies the press and release points to values past the dead zone. A push of x = 0.6 presses
// StickRight, 0.4 keeps it and 0.34 lets go. Being the stronger direction matters for pressing
// only, so a held direction stays held while the stick swings over to another.
void Input::update_analogue_buttons(Pad& p) {
    auto follow = [&](PadButton b, float value, bool dominant) {
        bool held = p.held[index(b)];
        if (!held && value >= kPadPress && dominant) set_pad_button(p, b, true);
        if (held && value < kPadRelease) set_pad_button(p, b, false);
    };
    follow(PadButton::LeftTrigger, pad_value(p, PadAxis::LeftTrigger), true);
    follow(PadButton::RightTrigger, pad_value(p, PadAxis::RightTrigger), true);
    float x = pad_value(p, PadAxis::LeftX), y = pad_value(p, PadAxis::LeftY);
    follow(PadButton::StickUp, y, y >= std::abs(x));
    follow(PadButton::StickDown, -y, -y >= std::abs(x));
    follow(PadButton::StickRight, x, x >= std::abs(y));
    follow(PadButton::StickLeft, -x, -x >= std::abs(y));
}

float Input::pad_axis(PadAxis axis) const {
    float best = 0.0f;
    for (const auto& p : pads_) {
        float v = pad_value(p, axis);
        if (std::abs(v) > std::abs(best)) best = v;
    }
    return best;
}

// Takes both parts from the same pad; calling pad_axis() twice could mix the x of one pad with the
// y of another. Squared lengths are enough for the comparison.
Vec2 Input::left_stick() const {
    Vec2 best(0.0f);
    float length = 0.0f;
    for (const auto& p : pads_) {
        Vec2 v(pad_value(p, PadAxis::LeftX), pad_value(p, PadAxis::LeftY));
        float l = v.x * v.x + v.y * v.y;
        if (l > length) {
            best = v;
            length = l;
        }
    }
    return best;
}

} // namespace th
