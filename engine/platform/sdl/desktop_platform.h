#pragma once
// The desktop app's window: an SDL2 window with an OpenGL ES 3.0 context, the event pump, the GLES3
// renderer, presenting, screenshots and frame pacing. The logical screen is always 1280x720 (landscape, like
// the phone layout); the window shows it letterboxed at any size, and pointer positions come back in it.
//
//   DesktopPlatform platform;
//   std::string error;
//   if (!platform.open(WindowOptions{}, error)) { /* "cannot open a window (" + error + ")" */ }
//   set_device(&platform.device());
//   while (!platform.quit_requested()) {
//       engine.input().begin_frame();
//       platform.pump(engine.input());
//       engine.frame(platform.frame_time());
//       platform.render(engine.world());
//       platform.present();
//       platform.pace();
//   }
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/sdl/desktop_device.h"
#include "engine/platform/sdl/input_recording.h"
#include "engine/platform/sdl/sdl_gamepad.h"
#include "engine/platform/sdl/sdl_input.h"
#include "engine/render/gles3/gl_renderer.h"

struct SDL_Window;

namespace th {

struct WindowOptions {
    int width = 1280; // window size in screen units
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Tidehaul";
    // Not shown on screen (screenshots, tests)
    bool hidden = false;
    // Draw each frame into an image of its own before the window gets it: screenshots at any time, at the
    // cost of one full-screen copy per frame. Always on for hidden windows.
    bool frame_image = false;
    // Accept SDL's window-less "offscreen" driver when there is no display (screenshots, tests). Without
    // it, no display is an error, so the game never runs unseen by mistake.
    bool allow_offscreen = false;
};

// A key that presses an on-screen widget as a finger would: the first active object named in `targets`
struct KeyShortcut {
    std::vector<std::string> keys;
    std::vector<std::string> targets;
};
// Left, right, A and D (and a pad's d-pad and stick, as "pad_dpad_left", "pad_stick_left", ...) press the steering
// (the game itself reads the pedal, throttle and cannon keys)
std::vector<KeyShortcut> default_shortcuts();

// Frames per second over whole seconds, for `--fps`
class FpsMeter {
public:
    // Adds one frame of `seconds`; true once a second has filled, with its rate in `fps`
    bool tick(float seconds, float& fps);

private:
    int frames_ = 0;
    float elapsed_ = 0.0f;
};

class DesktopPlatform {
public:
    DesktopPlatform();
    ~DesktopPlatform();
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    // False with SDL's reason in `error` (one line) when no window or GL context can be made
    bool open(const WindowOptions& options, std::string& error);
    void close();
    bool is_open() const { return window_ != nullptr; }
    // The video driver SDL picked ("x11", "wayland", "offscreen")
    std::string video_driver() const;

    // Feeds this frame's events into `input` (call input.begin_frame() first), game pads included; keyboard
    // and pad shortcuts press their widgets. Returns false once the window was asked to close.
    bool pump(Input& input);
    bool quit_requested() const;

    void render(World& world);
    void present();
    // Makes this window's GL context the current one (render, present and screenshot do it themselves)
    void make_current();
    // Writes the last rendered frame as a PNG; false with the reason. Without a frame image, call it between
    // render() and present().
    bool screenshot(const std::string& path, std::string& error);

    // Seconds since the previous call (the first call: one 60th)
    float frame_time();
    // Sleeps to hold the device's target frame rate when vsync is off (or unavailable)
    void pace();

    DesktopDevice& device() { return device_; }
    GlesRenderer& renderer() { return *renderer_; }
    EventTranslator& events() { return events_; }
    SDL_Window* window() const { return window_; }

    // Shortcut keys, and how to find where a widget is on screen (logical units; false when it is not
    // there). By default widgets are active objects of the current world found by name, placed by the UI.
    void set_shortcuts(std::vector<KeyShortcut> shortcuts) { shortcuts_ = std::move(shortcuts); }
    using WidgetLocator = std::function<bool(const std::string& object_name, Vec2& centre)>;
    void set_widget_locator(WidgetLocator locator) { locator_ = std::move(locator); }
    // Sees every event pump() hands to the input (`--record`); null: none
    void set_input_recording(InputRecording* recording) { recording_ = recording; }

private:
    void update_sizes();
    void handle_shortcut(const std::string& key, bool down, Input& input);
    // Game pads (sdl_gamepad.h): started with the window; their buttons press shortcuts too
    void start_pads();
    void pad_shortcuts(Input& input);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool video_started_ = false;
    std::unique_ptr<GlesRenderer> renderer_;
    DesktopDevice device_;
    EventTranslator events_;
    GamepadInput pads_;
    bool frame_image_ = false;
    bool presented_ = false;
    int drawable_w_ = 0;
    int drawable_h_ = 0;
    uint64_t last_counter_ = 0;
    uint64_t pace_counter_ = 0;
    std::vector<KeyShortcut> shortcuts_;
    WidgetLocator locator_;
    InputRecording* recording_ = nullptr;
    struct HeldShortcut {
        std::string key;
        int pointer;
        Vec2 position;
    };
    std::vector<HeldShortcut> held_;
};

} // namespace th
