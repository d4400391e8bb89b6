#pragma once
// The variants of the outcome step (game/state/outcome.h) that the parking spot offers to scene data: `complete`
// also sets the time flag before showing time over again and `gamewin` before the level-complete dialog; `wait1`
// and `wait2` decline under any stop flag. A failed level never turns into a win.
#include "engine/core/component.h"

namespace th {

struct OutcomeOptions {
    bool set_time_before_time_over = false; // `time` := true just before the time-over dialog is shown again
    bool set_gamewin = false;               // `gamewin` := true just before the level-complete dialog opens
};

// The outcome step for `who` through the director of "GamePlay", with the options
void run_outcome_step(const Component& who, OutcomeOptions options = {});

// The variant that declines while any stop flag is up: otherwise `gamewin` and the level-complete dialog
void run_outcome_unless_stopped(const Component& who);

} // namespace th
