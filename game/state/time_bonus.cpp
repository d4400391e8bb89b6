/*
 * One bonus at a time is held in two file-level values: `grant` extends the timer and starts the
 * display, `tick` runs it down, and the others read or clear it.
 */
#include "game/state/time_bonus.h"

#include "game/state/game_manager.h"

namespace th {

namespace {
float g_shown = 0.0f;
float g_remaining = 0.0f;
} // namespace

void TimeBonus::grant(float seconds) {
    GameManager::Instance().timer += seconds;
    // Replaces a bonus still on show: 5 then 10 displays 10, though the timer gains 15.
    g_shown = seconds;
    g_remaining = kShowSeconds;
}

float TimeBonus::shown() {
    return g_remaining > 0.0f ? g_shown : 0.0f;
}

float TimeBonus::remaining() {
    return g_remaining;
}

void TimeBonus::tick(float dt) {
    if (g_remaining <= 0.0f) return;
    g_remaining -= dt;
    if (g_remaining <= 0.0f) {
        g_remaining = 0.0f;
        g_shown = 0.0f;
    }
}

void TimeBonus::reset() {
    g_shown = 0.0f;
    g_remaining = 0.0f;
}

} // namespace th
