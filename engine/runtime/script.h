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
//   try tap @resetcar        any tap, press, release or slider may start with "try": when its target is not there
//                            (missing, hidden, covered, ambiguous, or a release of something not held) the line
//                            is skipped instead of ending the run, so generated input can aim at every widget
//
// TARGET is an object name (the first active object of that name) or @Method / @Method(ARG): the active,
// clickable widget whose binding calls that method (with that argument).
//
// A run with a script ends once its last line has run and any wait after it has passed. Every tap, press, key and
// slider takes a frame of its own, and a tap or key lets go on the frame after it.
//
// Raw input, as the desktop window delivers it (what `tidehaul --record` writes):
//
//   frame 0.0171 [N]         the lines above go in on this frame, which lasts 0.0171 s of frame time (N frames of
//                            it in a row, with no input between them); the lines below go in on the next frame
//   pointerdown ID X Y       a finger (or the mouse, pointer 0) goes down at X, Y: logical screen units, 1280x720
//                            with the origin at the bottom left; pointermove and pointerup move it and lift it
//   mousedown B / mouseup B  a mouse button other than the pointer's: 1 secondary, 2 middle
//   text hello%20there       typed text for the focused text field; spaces, '#', '%' and control bytes as %XX
//   padadded ID / padremoved ID         a game pad (the platform's id for it) comes or goes
//   paddown ID BUTTON / padup ID BUTTON a pad button ("a", "b", "start", "dpad_left", ...) goes down or up
//   padaxis ID AXIS VALUE               a stick or trigger's raw value: leftx, lefty, rightx, righty (-1..1, up
//                                       and right positive), lefttrigger, righttrigger (0..1)
//
// The stored progress a recorded game started from comes first, one key a line (key and text escaped as for `text`):
//
//   pref LEVEL_2_LOCKED int 0    also `float 0.5` and `string Captain%20Ahab`; `%` alone is the empty text
//   pref                         an empty store
//
// A script with `pref` lines starts from exactly those stored values: the store is emptied and given them before
// the first scene starts (apply_start_prefs). They come before any other line.
//
// A `frame` line both paces the script (like a wait of its length) and sets the frame's time, so a recorded game
// replays headless on the frame times it was played with; frames after the last `frame` line run at --dt.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/preference_store.h"

namespace th {

// Kept small: a script may hold millions of lines
struct ScriptAction {
    enum class Kind : std::uint8_t {
        Wait,
        Tap,
        Press,
        Release,
        Slider,
        Key,
        KeyDown,
        KeyUp,
        Frame,
        PointerDown,
        PointerMove,
        PointerUp,
        MouseDown,
        MouseUp,
        Text,
        PadAdded,
        PadRemoved,
        PadDown,
        PadUp,
        PadAxis
    };
    Kind kind = Kind::Wait;
    bool optional = false; // "try": skipped when the target is not there
    int line = 0;
    float seconds = 0;  // wait; frame: the frame time
    float value = 0;    // slider
    int number = 0;     // pointer id, mouse button; frame: how many frames (at least 1)
    float x = 0, y = 0; // pointer position
    std::string target; // object name, "@Method" / "@Method(ARG)", the key name of the key actions, typed text,
                        // pad button or axis name
};

// The script names of a pad's axes, in PadAxis order
extern const char* const k_pad_axis_names[6];

struct Script {
    std::string file;
    std::vector<ScriptAction> actions;
    // The `pref` lines, in order; `has_prefs` even when there are none to write (an empty store)
    std::vector<PreferenceStore::Entry> prefs;
    bool has_prefs = false;
};

// Parses script text; on a bad line fills `error` with "FILE:LINE: message" and returns nullopt
std::optional<Script> parse_script(std::string_view text, const std::string& file, std::string& error);
std::optional<Script> load_script(const std::string& path, std::string& error);

// The `pref` lines that give `store`'s every entry (a lone `pref` when it is empty), for the recorder
std::vector<std::string> pref_lines(const PreferenceStore& store);
// Empties `store` and writes the script's `pref` values into it, in one batch
void apply_start_prefs(const Script& script, PreferenceStore& store);

// One action as a script line (no line break), which parse_script reads back to the same action: numbers keep every
// bit of their float
std::string format_action(const ScriptAction& action);

// Frames until the script's last wait has passed: its `frame` lines, and frames of `dt` seconds for its waits. Nothing,
// with `error` naming the script line where the count passes `max_frames`, when it does.
std::optional<long long> script_frames(const Script& script, double dt, long long max_frames, std::string& error);

// A target of the form @Method or @Method(ARG)
struct MethodTarget {
    std::string method;
    std::optional<std::string> arg;
};
std::optional<MethodTarget> parse_method_target(const std::string& target);

// A name or line as messages show it: long ones are cut to their first bytes, with the full length said
std::string shown(std::string_view text);

} // namespace th
