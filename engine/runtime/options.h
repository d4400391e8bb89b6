#pragma once
// Command-line options of the `tidehaul` executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace th {

// Most frames one run may ask for, by --frames, --seconds or a script's waits
constexpr long long k_max_run_frames = 100'000'000;
// Shortest headless frame time
constexpr float k_min_dt = 0.0001f;

struct Options {
    bool headless = false;
    std::string scene;        // start in this scene instead of the first of the build list
    std::optional<int> level; // start a level directly
    std::optional<int> frames;
    std::optional<float> seconds;
    float dt = 1.0f / 60.0f; // headless frame time
    uint64_t seed = 1;
    std::string data_dir; // default $XDG_DATA_HOME/tidehaul (or ~/.local/share/tidehaul); never ""
    std::string log_file;
    std::string script_file;
    std::string state_out;
    bool offline = false;
    // Desktop only
    bool fullscreen = false;
    int window_width = 1280;
    int window_height = 720;
    bool mute = false; // the sound device is never opened
    bool print_fps = false;
    std::string record_file; // the player's input, written as a script
    bool keep_open = false;  // a --script run stays in the window after the script ends
    std::string screenshot;
    std::string content_dir; // default: the source tree's content folder

    bool show_help = false;
    bool show_version = false;
};

// Parses argv; on a usage error fills `error` and returns nullopt. A flag's value is never empty, and a
// --seconds run fits between one frame and k_max_run_frames.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);
// Frames of `dt` in `seconds`, to the nearest
long long seconds_to_frames(float seconds, float dt);
std::string usage_text();
// The data folder for `options` (creates it; empty string with `error` set when it can't)
std::string resolve_data_dir(const Options& options, std::string& error);

} // namespace th
