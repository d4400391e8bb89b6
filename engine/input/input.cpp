#include "engine/input/input.h"

#include <algorithm>

#include "engine/log/service.h"

namespace th {
namespace {
ServiceSlot<Input> g_input("input", "no input installed; reading an idle one where nothing is ever pressed");
} // namespace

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
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled; });
    for (auto& t : touches_)
        t.phase = TouchPhase::Stationary;
}

void Input::key_event(const std::string& key, bool down) {
    if (down) {
        if (held_.insert(key).second) down_.insert(key);
    } else {
        if (held_.erase(key)) up_.insert(key);
    }
}

void Input::pointer_event(int id, Vec2 position, bool down) {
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
