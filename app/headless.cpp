#include "app/headless.h"

#include <cmath>
#include <cstdio>

#include "engine/runtime/script_runner.h"

namespace th {

int run_headless(Engine& engine, const Options& options, const std::optional<Script>& script) {
    const float dt = options.dt;
    long long frames = 0;
    if (options.frames) {
        frames = *options.frames;
    } else if (options.seconds) {
        frames = static_cast<long long>(std::llround(static_cast<double>(*options.seconds) / dt));
    } else if (script) {
        // Until the script's last action, plus one frame for its releases to land
        frames = static_cast<long long>(std::ceil(script_duration(*script) / dt - 1e-6)) + 2;
    } else {
        frames = static_cast<long long>(std::llround(1.0 / dt));
    }
    std::optional<ScriptRunner> runner;
    if (script) runner.emplace(engine, *script);
    for (long long i = 0; i < frames; ++i) {
        engine.input().begin_frame();
        if (runner) {
            std::string error;
            if (!runner->feed(error)) {
                std::fprintf(stderr, "tidehaul: %s\n", error.c_str());
                return 3;
            }
        }
        engine.frame(dt);
        if (engine.device().quit_requested()) break;
    }
    return 0;
}

}  // namespace th
