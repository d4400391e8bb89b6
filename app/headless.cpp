/*
 * Steps the engine without a window, as fast as it will go, feeding script input before each
 * frame. The frame limit comes from the options; a negative limit leaves it to the script to end
 * the run.
 */
#include "app/headless.h"

#include <cstdio>

#include "engine/log/log.h"
#include "engine/runtime/script_runner.h"

namespace th {

int run_headless(Engine& engine, const Options& options, std::optional<Script> script) {
    const float dt = options.dt;
    // -1: until the script has ended
    long long frames = -1;
    if (options.frames) {
        frames = *options.frames;
    } else if (options.seconds) {
        frames = seconds_to_frames(*options.seconds, dt);
    } else if (!script) {
        // With no limit and no script, the run lasts one second of game time: about 50 frames at a
        // dt of 0.02.
        frames = seconds_to_frames(1.0f, dt);
    }
    std::optional<ScriptRunner> runner;
    if (script) runner.emplace(engine, std::move(*script));
    for (long long i = 0; frames < 0 || i < frames; ++i) {
        // frames stays negative only when there is a script, so runner holds a value here.
        if (frames < 0 && runner->finished()) break;
        engine.input().begin_frame();
        if (runner) {
            std::string error;
            if (!runner->feed(error)) {
                std::fprintf(stderr, "tidehaul: %s\n", error.c_str());
                return 3;
            }
        }
        // A recorded script gives each frame the time it took when it was played
        engine.frame(runner && runner->frame_time() ? *runner->frame_time() : dt);
        if (engine.device().quit_requested()) break;
    }
    // A frame limit can cut a script short, which is worth a warning; a quit request ends the run
    // without one.
    if (runner && !engine.device().quit_requested()) {
        if (const ScriptAction* next = runner->next_action()) {
            log::warning("script", "the run ended before " + shown(runner->script().file) + ":" +
                                       std::to_string(next->line) + "; that line and the ones after it did not run");
        }
    }
    return 0;
}

} // namespace th
