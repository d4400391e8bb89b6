#pragma once
// The desktop loop: a window, real time, sound, the keyboard shortcuts, and --record.
#include <functional>
#include <optional>

#include "engine/runtime/engine.h"
#include "engine/runtime/options.h"
#include "engine/runtime/script.h"

namespace th {

// What a test changes in the loop: a window nobody sees, frame times of its choosing, and input of its own pushed
// as SDL events before each frame's events are pumped
struct DesktopHooks {
    bool hidden_window = false;
    std::function<float(long long frame)> frame_time; // null: the real time the frame took
    std::function<void(long long frame)> before_pump;
    // Draw one frame in this many (the software renderer of a test machine is slow); screenshots draw their last
    int draw_every = 1;
};

// Opens the window and plays until it closes, --frames/--seconds have passed or the script has ended (unless
// --keep-open). 0 on success; 2 when no window opens, the first scene fails or the recording cannot be written;
// 3 when the script fails at run time.
int run_desktop(Engine& engine, const Options& options, std::optional<Script> script, const DesktopHooks& hooks = {});

} // namespace th
