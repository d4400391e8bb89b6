#pragma once
// The outcome step every finishing part of the game ends with, and the director's dialogs it opens. The director
// (GameController on "GamePlay") lives in a layer above this one; the classes below it reach its dialogs through
// OutcomeDialogs, which it implements.
#include "engine/core/component.h"

namespace th {

class OutcomeDialogs {
public:
    virtual ~OutcomeDialogs() = default;
    virtual void ShowLevelCompleteDialog() = 0;
    virtual void ShowTimeOver() = 0;
};

// The director of "GamePlay"; null, with a miss line naming what is missing, when there is none
OutcomeDialogs* director(const Component& who);

// The outcome step: a failed level never turns into a win; under a stop flag (`time`, `pause`) the time-over
// dialog shows again when it was shown first (`check1` 1), otherwise the win is claimed (`check1` 2); then the
// level-complete dialog opens, except under the pause popup: there the director's per-frame step opens it once
// the level is resumed
void outcome_step(const Component& who);

} // namespace th
