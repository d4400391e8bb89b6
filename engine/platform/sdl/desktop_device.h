#pragma once
// Device services on a desktop: keep-awake through the screen saver, the cursor through SDL, vsync through
// the GL swap interval, a target frame rate the platform paces to, and addresses opened with the desktop's
// opener (xdg-open) as a single argument, never through a shell. Every call is still recorded.
#include <string>

#include "engine/device/device.h"

struct SDL_Window;

namespace th {

class DesktopDevice : public Device {
public:
    // Program that opens addresses; it receives the address as its only argument
    std::string opener = "xdg-open";
    // The window the cursor calls act on (null: calls are only recorded)
    SDL_Window* window = nullptr;
    // False until a GL context exists (vsync needs one)
    bool has_context = false;

    void open_url(const std::string& url) override;
    void set_keep_awake(bool on) override;
    void set_cursor_visible(bool visible) override;
    void set_cursor_locked(bool locked) override;
    void set_vsync_count(int n) override;
    void vibrate() override;

    // Starts `program url` detached from the game (no shell, no waiting); false when it cannot start
    static bool spawn_opener(const std::string& program, const std::string& url);
};

} // namespace th
