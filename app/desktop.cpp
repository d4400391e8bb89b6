// The desktop loop: a window, real time, sound, and the keyboard shortcuts.
#include "app/desktop.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/sdl/sdl_audio_backend.h"
#include "engine/platform/sdl/desktop_platform.h"
#include "engine/platform/sdl/input_recording.h"
#include "engine/runtime/script_recorder.h"
#include "engine/runtime/script_runner.h"
#include "engine/ui/ui_system.h"

#include "app/game_start.h"
#include "app/recording.h"

namespace th {
namespace {

// Runs the loop with the window open; the caller closes what it opened
int play(Engine& engine, DesktopPlatform& platform, const Options& options, std::optional<Script> script,
         const DesktopHooks& hooks, ScriptRecorder* recorder) {
    const bool shooting = !options.screenshot.empty();
    std::string error;
    if (!start_first_scene(engine, options, error)) {
        std::fprintf(stderr, "tidehaul: %s\n", error.c_str());
        return 2;
    }
    std::optional<InputRecording> recording;
    if (recorder) {
        recording.emplace([recorder](const ScriptAction& a) { recorder->add(a); });
        platform.set_input_recording(&*recording);
    }

    // A script plays in the window as it would headless, on real time (or the fixed screenshot rate), unless its
    // `frame` lines give the frame times
    std::optional<ScriptRunner> runner;
    if (script) runner.emplace(engine, std::move(*script));
    long long frames = options.frames ? *options.frames : -1;
    // Screenshot runs step at a fixed rate, so --seconds is a number of frames there
    if (options.seconds && shooting) frames = seconds_to_frames(*options.seconds, 1.0f / 60.0f);
    if (shooting && frames < 0) frames = 30;
    const bool until_script_ends = runner && frames < 0 && !options.seconds && !options.keep_open;
    FpsMeter meter;
    for (long long i = 0; frames < 0 || i < frames; ++i) {
        if (until_script_ends && runner->finished()) break;
        engine.input().begin_frame();
        if (hooks.before_pump) hooks.before_pump(i);
        if (!platform.pump(engine.input()) || engine.device().quit_requested()) break;
        if (runner) {
            std::string script_error;
            if (!runner->feed(script_error)) {
                std::fprintf(stderr, "tidehaul: %s\n", script_error.c_str());
                return 3;
            }
        }
        // The real time the frame took, except where a script or a screenshot fixes it
        float dt = hooks.frame_time ? hooks.frame_time(i) : platform.frame_time();
        if (shooting) dt = 1.0f / 60.0f;
        if (runner && runner->frame_time()) dt = *runner->frame_time();
        if (recorder) recorder->end_frame(dt);
        engine.frame(dt);
        const bool last_shot = shooting && i + 1 == frames;
        if (last_shot || hooks.draw_every <= 1 || i % hooks.draw_every == 0) {
            platform.render(engine.world());
            if (last_shot) break;
            platform.present();
        }
        if (!shooting && !hooks.frame_time) platform.pace();
        float fps = 0;
        if (options.print_fps && meter.tick(dt, fps)) {
            std::printf("fps %.1f\n", static_cast<double>(fps));
            std::fflush(stdout);
        }
        // S seconds of frame time, however many frames the machine made of them
        if (options.seconds && !shooting && engine.clock().exact_unscaled_time() >= *options.seconds - 1e-6) break;
    }
    if (shooting) {
        if (!platform.screenshot(options.screenshot, error)) {
            std::fprintf(stderr, "tidehaul: cannot save the screenshot: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int run_desktop(Engine& engine, const Options& options, std::optional<Script> script, const DesktopHooks& hooks) {
    // The recording file first: a path that cannot be written fails before anything is played
    std::unique_ptr<ScriptRecorder> recorder;
    std::string error;
    if (!options.record_file.empty()) {
        recorder = std::make_unique<ScriptRecorder>();
        if (!recorder->open(options.record_file, recording_header(options), error)) {
            std::fprintf(stderr, "tidehaul: %s\n", error.c_str());
            return 2;
        }
        keep_recording_on_crash(recorder->part_path(), recorder->path());
        // The progress the game starts from, so that a replay starts from it too
        recorder->write_lines(pref_lines(engine.prefs()));
    }

    DesktopPlatform platform;
    WindowOptions window;
    window.width = options.window_width;
    window.height = options.window_height;
    window.fullscreen = options.fullscreen;
    if (!options.screenshot.empty() || hooks.hidden_window) {
        window.vsync = false;
        window.allow_offscreen = true;
    }
    window.hidden = hooks.hidden_window;
    if (!platform.open(window, error)) {
        std::fprintf(stderr,
                     "tidehaul: cannot open a window (%s); run with --headless, or under xvfb-run for a virtual "
                     "display\n",
                     error.c_str());
        if (recorder) {
            forget_recording_on_crash();
            recorder->finish(error);
        }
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
    // Muted, the sound device is never opened (nor its errors printed)
    if (!options.mute) engine.audio().set_backend(std::make_unique<SdlAudioBackend>());
    engine.audio().set_muted(options.mute);

    int code = play(engine, platform, options, std::move(script), hooks, recorder.get());

    platform.set_input_recording(nullptr);
    if (recorder) {
        forget_recording_on_crash();
        if (!recorder->finish(error)) {
            std::fprintf(stderr, "tidehaul: %s\n", error.c_str());
            if (code == 0) code = 2;
        }
    }
    engine.audio().set_backend(nullptr);
    set_device(nullptr);
    return code;
}

} // namespace th
