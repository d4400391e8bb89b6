#pragma once
// Command-line options of the `tidehaul` executable.
#include <optional>
#include <string>
#include <vector>

namespace th {

struct Options {
    bool headless = false;
    std::string scene;               // start in this scene instead of the first of the build list
    std::optional<int> level;        // start a level directly
    std::optional<int> frames;
    std::optional<float> seconds;
    float dt = 1.0f / 60.0f;         // headless frame time
    uint64_t seed = 1;
    std::string data_dir;            // default $XDG_DATA_HOME/tidehaul (or ~/.local/share/tidehaul)
    std::string log_file;
    std::string script_file;
    std::string state_out;
    bool offline = false;
    // Desktop only
    bool fullscreen = false;
    int window_width = 1280;
    int window_height = 720;
    bool mute = false;
    bool print_fps = false;
    std::string screenshot;
    std::string content_dir;         // default: the source tree's content folder

    bool show_help = false;
    bool show_version = false;
};

// Parses argv; on a usage error fills `error` and returns nullopt
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);
std::string usage_text();
// The data folder for `options` (creates it; empty string with `error` set when it can't)
std::string resolve_data_dir(const Options& options, std::string& error);

}  // namespace th
