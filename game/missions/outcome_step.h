#pragma once
// The step that ends a mission: with a stop flag up (failure, time over or pause) the level is either shown
// as timed out again (when time over was already shown) or marked as won while stopped, so the director
// opens the level-complete dialog once play resumes; otherwise the dialog opens now. A failed level never
// turns into a win.
#include "engine/core/component.h"

namespace th {

struct OutcomeOptions {
    bool set_time_before_time_over = false; // `time` := true just before the time-over dialog is shown again
    bool set_gamewin = false;               // `gamewin` := true just before the level-complete dialog opens
};

// Runs the outcome step for `who` through the director of "GamePlay"
void run_outcome_step(const Component& who, OutcomeOptions options = {});

// The variant that declines while any stop flag is up: otherwise `gamewin` and the level-complete dialog
void run_outcome_unless_stopped(const Component& who);

} // namespace th
