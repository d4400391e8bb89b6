/*
 * Keeps scaled, unscaled and physics time for the loop that feeds it frames. begin_frame moves
 * game time on first; fixed_step_due then stays true while physics time lags at least one step
 * behind, and begin_fixed_step closes that gap step by step.
 */
#include "engine/time/clock.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/log/service.h"

namespace th {
namespace {
ServiceSlot<Clock> g_clock("clock", "no clock installed; using an idle one that stays at 0 s");
} // namespace

Clock& clock() {
    return g_clock.get();
}
void set_clock(Clock* c) {
    g_clock.install(c);
}

void Clock::begin_frame(float real_dt) {
    if (!std::isfinite(real_dt) || real_dt < 0) real_dt = 0;
    unscaled_delta_time_ = real_dt;
    unscaled_time_ += real_dt;
    // The cap applies before the scale: a 1 s frame at scale 2 adds 2/3 s here, while unscaled
    // time gains the full second.
    delta_time_ = std::min(real_dt, maximum_delta_time) * time_scale_;
    time_ += delta_time_;
    ++frame_count_;
}

void Clock::set_time_scale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        log::warning("clock", "time scale must be a finite number >= 0; keeping " + std::to_string(time_scale_));
        return;
    }
    time_scale_ = scale;
}

void Clock::set_fixed_delta_time(float step) {
    if (!std::isfinite(step) || step <= 0) {
        log::warning("clock", "physics step must be > 0; keeping " + std::to_string(fixed_delta_time_));
        return;
    }
    fixed_delta_time_ = step;
}

// Small slack so 0.03 s steps at 60 fps land on exact frames despite float rounding
bool Clock::fixed_step_due() const {
    return fixed_time_ + fixed_delta_time_ <= time_ + 1e-6;
}

void Clock::begin_fixed_step() {
    // Moved on before the step's code runs, so time() inside the step gives its end.
    fixed_time_ += fixed_delta_time_;
    in_fixed_step_ = true;
}

void Clock::end_fixed_step() {
    in_fixed_step_ = false;
}

} // namespace th
