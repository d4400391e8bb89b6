#pragma once
// Time bonuses of finishes, pickups, battles and missions extend the countdown by their seconds, and the HUD
// shows "+N s" beside the time for a moment.
namespace th {

class TimeBonus {
public:
    // How long the "+N s" stays on the HUD, scaled seconds
    static constexpr float kShowSeconds = 2.0f;

    // Adds the seconds to GameManager.timer and starts showing them
    static void grant(float seconds);
    // Seconds of the bonus on show (0: none), and the scaled time it still shows
    static float shown();
    static float remaining();
    // The countdown calls this every frame with the scaled frame time
    static void tick(float dt);
    static void reset();
};

} // namespace th
