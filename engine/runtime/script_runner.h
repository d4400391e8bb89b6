#pragma once
// Plays an input script through the same paths a finger or a keyboard would take: taps become pointer
// presses and releases at the widget's centre, routed by the UI like real ones.
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/runtime/script.h"

namespace th {

class Engine;
class SceneObject;

class ScriptRunner {
public:
    ScriptRunner(Engine& engine, Script script);

    // Feeds the actions due at the engine's unscaled time into its input, before the frame runs.
    // False on a failure (target missing or ambiguous) of a line without "try"; `error` says which line and why.
    bool feed(std::string& error);
    // The frame time the script gives the frame just fed (its `frame` line); nothing when it gives none
    std::optional<float> frame_time() const { return frame_time_; }
    // Every line has run, the last tap or key has let go, and a trailing wait has passed
    bool finished() const;
    // The first line not run yet; null once all have run
    const ScriptAction* next_action() const;
    const Script& script() const { return script_; }

private:
    bool run(const ScriptAction& a, std::string& error);
    SceneObject* resolve(const ScriptAction& a, std::string& error);
    // Unscaled game time as the script counts it
    double now() const;
    // "FILE:LINE: " for messages about `a`
    std::string where(const ScriptAction& a) const;

    Engine& engine_;
    Script script_;
    size_t next_ = 0;
    double clock_ = 0.0;  // script time: the sum of waits and frame times so far
    bool framed_ = false; // the script has `frame` lines
    std::optional<float> frame_time_;
    // Frames still to run of a `frame D N` line
    int frames_left_ = 0;
    float repeat_time_ = 0;
    // What a tap or a key press lets go of on the next frame
    struct Release {
        bool key;
        std::string key_name;
        int pointer;
        Vec2 position;
    };
    std::vector<Release> pending_releases_;
    struct Held {
        std::string target;
        int pointer;
        float x, y;
    };
    std::vector<Held> held_;
    int next_pointer_ = 1;
};

} // namespace th
