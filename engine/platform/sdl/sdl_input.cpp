/*
 * Translates SDL window, keyboard, mouse and touch events into Input calls, with positions
 * converted to logical units on the way. handle() does the work and keeps what must last between
 * events: the window size that to_logical() reads, the left button's state, the finger ids, and
 * the quit and resize flags the caller polls. The window and logical sizes have to match the real
 * ones before pointer events arrive, or positions come out scaled wrongly.
 */
#include "engine/platform/sdl/sdl_input.h"

#include <algorithm>

#include "engine/render/frame_scene.h"

namespace th {

std::string key_name(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('a' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    // F1 to F12 have consecutive key codes, so F3 gives 2 + 1 and "f3"; F13 and up lie elsewhere
    // and get no name.
    if (key >= SDLK_F1 && key <= SDLK_F12) return "f" + std::to_string(key - SDLK_F1 + 1);
    switch (key) {
    case SDLK_ESCAPE: return "escape";
    // The phone's back button arrives as this on SDL's Android backend
    case SDLK_AC_BACK: return "escape";
    case SDLK_SPACE: return "space";
    case SDLK_RETURN: return "return";
    case SDLK_KP_ENTER: return "enter";
    case SDLK_TAB: return "tab";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_DELETE: return "delete";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LSHIFT: return "lshift";
    case SDLK_RSHIFT: return "rshift";
    case SDLK_LCTRL: return "lctrl";
    case SDLK_RCTRL: return "rctrl";
    case SDLK_LALT: return "lalt";
    case SDLK_RALT: return "ralt";
    case SDLK_PAUSE: return "pause";
    case SDLK_MINUS: return "-";
    case SDLK_EQUALS: return "=";
    case SDLK_COMMA: return ",";
    case SDLK_PERIOD: return ".";
    default: return {};
    }
}

// Points are measured from the fitted rect, not the window, so one in the letterbox bars lands
// outside the logical screen; nothing clamps it. Where the rect fills a 1280x720 window with the
// same logical size, (320, 180) becomes (320, 540).
Vec2 EventTranslator::to_logical(Vec2 p) const {
    Vec4 r = fit_rect(window_, logical_.y > 0 ? logical_.x / logical_.y : 1.0f);
    // An empty rect would mean dividing by zero below.
    if (r.z <= 0 || r.w <= 0) return Vec2(0);
    float x = (p.x - r.x) / r.z * logical_.x;
    // Window rows run downwards; the game's run upwards
    float y = (1.0f - (p.y - r.y) / r.w) * logical_.y;
    return Vec2(x, y);
}

// Gives -1 for an unknown finger unless `create` is set, so only a touch down can start a pointer.
int EventTranslator::finger_pointer(SDL_FingerID finger, bool create) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest free id from 1, as a phone numbers touches
    int id = 1;
    // With 1 and 2 down and 1 lifted, the next finger gets 1 again while 2 keeps its id. Id 0 is
    // left to the mouse.
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& kv) { return kv.second == id; }))
        ++id;
    fingers_[finger] = id;
    return id;
}

bool EventTranslator::handle(const SDL_Event& e, Input& in) {
    switch (e.type) {
    case SDL_QUIT: quit_ = true; return true;
    case SDL_WINDOWEVENT:
        // SDL can send both events for one resize; the second just stores the same size again.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
            window_ = Vec2(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2));
            resized_ = true;
        }
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Held keys repeat on desktops; the game wants one press
        if (e.key.repeat) return true;
        std::string name = key_name(e.key.keysym.sym);
        if (name.empty()) return false;
        in.key_event(name, e.type == SDL_KEYDOWN);
        return true;
    }
    case SDL_MOUSEMOTION:
        // Touch screens also send mouse events for the first finger; fingers are handled below
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        in.pointer_move(0, to_logical(Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return false;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        Vec2 p = to_logical(Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        if (e.button.button == SDL_BUTTON_LEFT) {
            // Drops a press while already down and a release without a press, so pointer 0
            // strictly alternates between the two.
            if (down == mouse_down_) return true;
            mouse_down_ = down;
            in.pointer_event(0, p, down);
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            in.mouse_button(1, down);
        } else if (e.button.button == SDL_BUTTON_MIDDLE) {
            in.mouse_button(2, down);
        }
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        // Finger positions are fractions of the window
        Vec2 p = to_logical(Vec2(e.tfinger.x * window_.x, e.tfinger.y * window_.y));
        if (e.type == SDL_FINGERDOWN) {
            // A second down for a tracked finger would press its pointer twice.
            if (fingers_.count(e.tfinger.fingerId)) return true;
            in.pointer_event(finger_pointer(e.tfinger.fingerId, true), p, true);
        } else if (e.type == SDL_FINGERUP) {
            int id = finger_pointer(e.tfinger.fingerId, false);
            if (id < 0) return true;
            in.pointer_event(id, p, false);
            // Frees the id for the next finger; a finger left in the map would hold its number and
            // still count in fingers_down().
            fingers_.erase(e.tfinger.fingerId);
        } else {
            int id = finger_pointer(e.tfinger.fingerId, false);
            if (id >= 0) in.pointer_move(id, p);
        }
        return true;
    }
    default: return false;
    }
}

// Reading clears the flag, so several resizes between two calls are reported as one.
bool EventTranslator::take_resized() {
    bool r = resized_;
    resized_ = false;
    return r;
}

} // namespace th
