// tidehaul: the game in a window, or headless for tests and bots.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/options.h"
#include "engine/runtime/script.h"

#include "app/all_types.h"
#include "app/desktop.h"
#include "app/game_start.h"
#include "app/headless.h"

#ifndef TIDEHAUL_VERSION
#define TIDEHAUL_VERSION "0"
#endif

namespace {

// The end-of-run summary. Stored strings are the player's bytes: any that are not UTF-8 come out as U+FFFD.
bool write_state(th::Engine& engine, const std::string& path) {
    std::string text = engine.state_summary().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::FILE* out = std::fopen(path.c_str(), "w");
    bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    int error = ok ? 0 : errno;
    if (out && std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) std::fprintf(stderr, "tidehaul: cannot write '%s': %s\n", path.c_str(), std::strerror(error));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = th::parse_options(args, error);
    if (!options) {
        std::fprintf(stderr, "tidehaul: %s\n", error.c_str());
        return 2;
    }
    if (options->show_help) {
        std::fputs(th::usage_text().c_str(), stdout);
        return 0;
    }
    if (options->show_version) {
        std::printf("tidehaul %s\n", TIDEHAUL_VERSION);
        return 0;
    }
    if (!options->log_file.empty() && !th::log::open_file(options->log_file)) return 2;

    std::optional<th::Script> script;
    if (!options->script_file.empty()) {
        script = th::load_script(options->script_file, error);
        if (!script || !th::script_frames(*script, options->dt, th::k_max_run_frames, error)) {
            std::fprintf(stderr, "tidehaul: %s\n", error.c_str());
            return 2;
        }
    }

    std::string data = th::resolve_data_dir(*options, error);
    if (data.empty()) {
        std::fprintf(stderr, "tidehaul: %s\n", error.c_str());
        return 2;
    }

    th::EngineConfig config;
    config.content_dir = options->content_dir.empty() ? std::string(TIDEHAUL_CONTENT_DIR) : options->content_dir;
    config.data_dir = data;
    config.seed = options->seed;
    config.offline = options->offline;

    // A script that brings its own stored progress plays on a copy in memory, unless a data folder was named: a
    // replay never overwrites the player's own progress
    const bool script_prefs = script && script->has_prefs;
    if (script_prefs && options->data_dir.empty()) config.prefs = th::make_memory_store();

    th::register_all_types(th::registry());
    th::Engine engine(std::move(config));
    th::install_game(engine);
    if (script_prefs) th::apply_start_prefs(*script, engine.prefs());

    int code = 0;
    if (options->headless) {
        if (!th::start_first_scene(engine, *options, error)) {
            std::fprintf(stderr, "tidehaul: %s\n", error.c_str());
            return 2;
        }
        code = th::run_headless(engine, *options, std::move(script));
    } else {
        // Opens the window first, so a missing display fails before any scene loads
        code = th::run_desktop(engine, *options, std::move(script));
        if (code == 2) return code;
    }

    if (!options->state_out.empty() && !write_state(engine, options->state_out) && code == 0) code = 2;
    th::shutdown_game(engine);
    if (!options->log_file.empty() && !th::log::close_file()) {
        std::fprintf(stderr, "tidehaul: cannot write the log file '%s': some lines are missing\n",
                     options->log_file.c_str());
        if (code == 0) code = 2;
    }
    return code;
}
