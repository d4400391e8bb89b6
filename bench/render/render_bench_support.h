#pragma once
// Shared by the render benchmarks: the game's window, per-frame timing and the empty-window reference.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
    // Another size shows how much of a frame is per pixel (TIDEHAUL_BENCH_WINDOW=640x360)
    if (const char* size = std::getenv("TIDEHAUL_BENCH_WINDOW"))
        std::sscanf(size, "%dx%d", &options.width, &options.height);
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
        double c0 = process_cpu_ms();
        auto t0 = std::chrono::steady_clock::now();
        frame();
        auto t1 = std::chrono::steady_clock::now();
        ms_.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        cpu_ms_.push_back(process_cpu_ms() - c0);
    }
    double median() { return median_of(ms_); }
    // CPU time of every thread of the process (the driver's rasteriser threads too): what a frame costs when
    // the machine has cores to spare, whatever else runs on it
    double cpu_median() { return median_of(cpu_ms_); }

private:
    static double process_cpu_ms() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }
    static double median_of(std::vector<double>& v) {
        if (v.empty()) return 0;
        auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
        std::nth_element(v.begin(), mid, v.end());
        return *mid;
    }
    std::vector<double> ms_;
    std::vector<double> cpu_ms_;
};

// Median milliseconds of a frame of an empty window with the game's GL settings: clear, present, finish.
// Measured once per process, in the same run as the cases compared with it; call it before opening the
// case's own window.
double empty_window_ms();

// Adds "median_ms", "median_fps", "x_empty" (the median over the empty window's `empty_ms`) and "cpu_ms" (all
// threads) to a case
inline void report_median(benchmark::State& state, FrameTimes& times, double empty_ms) {
    double median = times.median();
    state.counters["median_ms"] = median;
    state.counters["median_fps"] = median > 0 ? 1000.0 / median : 0.0;
    state.counters["x_empty"] = empty_ms > 0 ? median / empty_ms : 0.0;
    state.counters["cpu_ms"] = times.cpu_median();
}

} // namespace th::bench
