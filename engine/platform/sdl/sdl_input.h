#pragma once
// SDL events into th::Input, as a phone would give them: the mouse is one touch (pointer 0), each finger of
// a touch screen its own pointer (1, 2, ...), positions in the logical screen with the origin at the bottom
// left, keys by lower-case names ("escape" is the back key). Needs no video: tests feed it built events.
#include <map>
#include <string>

#include <SDL.h>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace th {

// "escape", "space", "return", "left", "right", "up", "down", "a".."z", "0".."9", "lshift", "f1", ...;
// empty for keys the game has no name for
std::string key_name(SDL_Keycode key);

class EventTranslator {
public:
    // Window size in the units of SDL's event coordinates, and the logical screen it shows (letterboxed)
    void set_window_size(Vec2 window) { window_ = window; }
    void set_logical_size(Vec2 logical) { logical_ = logical; }
    // A window point (origin top-left) in logical units (origin bottom-left)
    Vec2 to_logical(Vec2 window_point) const;

    // Feeds one event; returns true when the game should see it as handled
    bool handle(const SDL_Event& event, Input& input);

    bool quit_requested() const { return quit_; }
    void clear_quit() { quit_ = false; }
    // The window changed size since the last call
    bool take_resized();
    int fingers_down() const { return static_cast<int>(fingers_.size()); }

private:
    int finger_pointer(SDL_FingerID finger, bool create);

    Vec2 window_{1280, 720};
    Vec2 logical_{1280, 720};
    bool quit_ = false;
    bool resized_ = false;
    bool mouse_down_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

} // namespace th
