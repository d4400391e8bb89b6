// The desktop loop: a window, real time, sound, and the keyboard shortcuts.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/sdl/sdl_audio_backend.h"
#include "engine/platform/sdl/desktop_platform.h"
#include "engine/runtime/script_runner.h"
#include "engine/ui/ui_system.h"

#include "app/game_start.h"

namespace th {

int run_desktop(Engine& engine, const Options& options, std::optional<Script> script) {
    DesktopPlatform platform;
    WindowOptions window;
    window.width = options.window_width;
    window.height = options.window_height;
    window.fullscreen = options.fullscreen;
    bool shooting = !options.screenshot.empty();
    if (shooting) {
        window.vsync = false;
        window.allow_offscreen = true;
    }
    std::string error;
    if (!platform.open(window, error)) {
        std::fprintf(stderr,
                     "tidehaul: cannot open a window (%s); run with --headless, or under xvfb-run for a virtual "
                     "display\n",
                     error.c_str());
        return 2;
    }
    platform.device().package_identifier = engine.device().package_identifier;
    set_device(&platform.device());
    platform.set_shortcuts(default_shortcuts());
    platform.set_widget_locator([&engine](const std::string& name, Vec2& centre) {
        SceneObject* o = engine.world().find(name);
        if (!o) return false;
        centre = UiSystem::screen_center(*o);
        return true;
    });
    engine.audio().set_backend(std::make_unique<SdlAudioBackend>());
    engine.audio().set_muted(options.mute);

    if (!start_first_scene(engine, options, error)) {
        std::fprintf(stderr, "tidehaul: %s\n", error.c_str());
        return 2;
    }

    // A script plays in the window as it would headless, on real time (or the fixed screenshot rate)
    std::optional<ScriptRunner> runner;
    if (script) runner.emplace(engine, std::move(*script));
    long long frames = options.frames ? *options.frames : -1;
    if (options.seconds) frames = static_cast<long long>(*options.seconds * 60.0f);
    if (shooting && frames < 0) frames = 30;
    double fps_clock = 0;
    int fps_frames = 0;
    for (long long i = 0; frames < 0 || i < frames; ++i) {
        engine.input().begin_frame();
        if (!platform.pump(engine.input()) || engine.device().quit_requested()) break;
        if (runner) {
            std::string script_error;
            if (!runner->feed(script_error)) {
                std::fprintf(stderr, "tidehaul: %s\n", script_error.c_str());
                return 3;
            }
        }
        // Screenshot runs step at a fixed rate so the picture doesn't depend on how fast the machine is
        float dt = shooting ? 1.0f / 60.0f : platform.frame_time();
        engine.frame(dt);
        platform.render(engine.world());
        if (shooting && i + 1 == frames) break;
        platform.present();
        if (!shooting) platform.pace();
        if (options.print_fps) {
            fps_clock += dt;
            ++fps_frames;
            if (fps_clock >= 1.0) {
                std::printf("fps %.1f\n", fps_frames / fps_clock);
                std::fflush(stdout);
                fps_clock = 0;
                fps_frames = 0;
            }
        }
    }
    int code = 0;
    if (shooting) {
        if (!platform.screenshot(options.screenshot, error)) {
            std::fprintf(stderr, "tidehaul: cannot save the screenshot: %s\n", error.c_str());
            code = 1;
        }
    }
    engine.audio().set_backend(nullptr);
    set_device(nullptr);
    return code;
}

} // namespace th
