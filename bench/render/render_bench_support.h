#pragma once
// Shared by the render benchmarks: the game's window, per-frame timing and the empty-window reference.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/platform/sdl/desktop_platform.h"

namespace th::bench {

// As the game opens it: a shown window drawn into directly, no vsync
inline bool open_window(DesktopPlatform& platform, benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions options;
    options.allow_offscreen = true;
    options.vsync = false;
    std::string error;
    if (!platform.open(options, error)) {
        state.SkipWithError(("no GL window: " + error).c_str());
        return false;
    }
    return true;
}

// Wall time of single frames, for medians (a slow frame now and then, a scene rebuild or another process on
// the machine, moves a mean but not a median)
class FrameTimes {
public:
    template <class F> void time(F&& frame) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        auto t1 = std::chrono::steady_clock::now();
        ms_.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    double median() {
        if (ms_.empty()) return 0;
        auto mid = ms_.begin() + static_cast<std::ptrdiff_t>(ms_.size() / 2);
        std::nth_element(ms_.begin(), mid, ms_.end());
        return *mid;
    }

private:
    std::vector<double> ms_;
};

// Median milliseconds of a frame of an empty window with the game's GL settings: clear, present, finish.
// Measured once per process, in the same run as the cases compared with it; call it before opening the
// case's own window.
double empty_window_ms();

// Adds "median_ms", "median_fps" and "x_empty" (the median over the empty window's `empty_ms`) to a case
inline void report_median(benchmark::State& state, FrameTimes& times, double empty_ms) {
    double median = times.median();
    state.counters["median_ms"] = median;
    state.counters["median_fps"] = median > 0 ? 1000.0 / median : 0.0;
    state.counters["x_empty"] = empty_ms > 0 ? median / empty_ms : 0.0;
}

} // namespace th::bench
