/*
 * Shows elapsed time on a label: awake stores the clock reading as the start, and update subtracts
 * it on each call, splits the difference and writes the text.
 */
#include "game/gameplay/timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/registry.h"
#include "engine/time/clock.h"
#include "engine/ui/text.h"

namespace th {

void Timer::describe(TypeInfo<Timer>& t) {
    t.field("timerLabel", &Timer::timerLabel);
}

void Timer::awake() {
    starttime = clock().time();
}

void Timer::update() {
    timecount = clock().time() - starttime;
    minutes = static_cast<int>(std::floor(timecount / 60.0f));
    seconds = static_cast<int>(std::floor(std::fmod(timecount, 60.0f)));
    // Hundredths within the current second: 75.5 s scales to 7550 and leaves 50, so the label
    // reads "01 : 15 : 50".
    fraction = static_cast<int>(std::floor(std::fmod(timecount * 100.0f, 100.0f)));
    if (Text* label = timerLabel.get()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d : %02d : %02d", minutes, seconds, fraction);
        label->text = buf;
    }
}

} // namespace th
