#pragma once
// Input scripts for headless runs: one action a line.
//
//   # comment
//   wait 2.5                 seconds of frame time (unscaled: passes while the game is paused)
//   tap PauseBtn             press and release on the widget (through the same routing as a finger)
//   press Gas                hold ...
//   release Gas              ... and let go
//   slider @Forwad 0.8       move a slider as a drag would
//   key escape               press and release a key; keydown / keyup hold and let go
//
// TARGET is an object name (the first active object of that name) or @Method / @Method(ARG): the active,
// clickable widget whose binding calls that method (with that argument).
#include <optional>
#include <string>
#include <vector>

namespace th {

struct ScriptAction {
    enum class Kind { Wait, Tap, Press, Release, Slider, Key, KeyDown, KeyUp };
    Kind kind = Kind::Wait;
    float seconds = 0;        // wait
    std::string target;       // object name, or "@Method" / "@Method(ARG)"
    float value = 0;          // slider
    std::string key;          // key actions
    int line = 0;
    std::string text;         // the line as written, for messages
};

struct Script {
    std::string file;
    std::vector<ScriptAction> actions;
};

// Parses script text; on a bad line fills `error` with "FILE:LINE: message" and returns nullopt
std::optional<Script> parse_script(const std::string& text, const std::string& file, std::string& error);
std::optional<Script> load_script(const std::string& path, std::string& error);
// Seconds of frame time until the script's last action (the sum of its waits)
double script_duration(const Script& script);

// A target of the form @Method or @Method(ARG)
struct MethodTarget {
    std::string method;
    std::optional<std::string> arg;
};
std::optional<MethodTarget> parse_method_target(const std::string& target);

}  // namespace th
