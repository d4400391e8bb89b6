/*
 * Turns the command-line words into one Options value, or into one message saying what is wrong
 * with them. parse_options walks the words once, checking each value as it meets it, and
 * afterwards checks the rules that involve more than one flag, so the order of the flags doesn't
 * matter. seconds_to_frames and resolve_data_dir then work on values that parsing has settled.
 * Only resolve_data_dir touches the disk.
 */
#include "engine/runtime/options.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>

namespace th {
namespace {

// Takes the whole string or nothing: from_chars accepts no leading space or plus sign, and the
// pointer check turns down leftovers, so "12x" fails. Both bounds are inclusive. After a failure
// out may hold a number outside the range, so read it only on success.
bool parse_int(const std::string& s, long long lo, long long hi, long long& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && out >= lo && out <= hi;
}

// A finite number that fits a float
bool parse_float(const std::string& s, float& out) {
    // strtod converts nothing here and leaves end at the start, which is also the end of an empty
    // string, so "" would pass as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod reports range errors through errno but doesn't clear it on success, so an old error
    // would otherwise be taken for a new one.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v) ||
        std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

std::string number_text(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

} // namespace

// The limits and defaults are plain text here, so a change to k_max_run_frames, k_min_dt or a
// default in Options needs the same change in this text.
std::string usage_text() {
    return R"(usage: tidehaul [options]

Plays Tidehaul in a window, or headless for tests and bots.

  --headless            run without a window at a fixed frame time
  --scene NAME          start in scene NAME (MainMenu, Selection, Gameplay, ...)
  --level N             start level N directly, as if chosen from the selection screen: 1-12 are the
                        campaign; 13-15 are accepted too (the level slots kept free for more levels)
  --frames N            run N frames (at most 100000000), then exit
  --seconds S           run S seconds of frame time (at most 100000000 frames), then exit; in the window,
                        the real time the frames took
  --dt D                headless frame time in seconds, 0.0001 to 1 (default 0.016667)
  --seed N              random seed (default 1)
  --data-dir DIR        folder for saved progress and analytics (default $XDG_DATA_HOME/tidehaul)
  --log FILE            also write every console line to FILE
  --script FILE         play an input script (wait, tap, press, release, slider, key, keydown, keyup, and the
                        recorded pref, frame, pointerdown, pointermove, pointerup, mousedown, mouseup, text,
                        padadded, padremoved, paddown, padup, padaxis); the run ends with it unless --frames,
                        --seconds or --keep-open says otherwise. Its pref lines replace the stored progress
                        (kept in memory unless --data-dir is given). "try" before a tap, press, release or
                        slider line skips it when its widget is not there
  --state-out FILE      write a JSON summary of the game state at the end
  --offline             report no network
  --fullscreen          desktop: fullscreen window
  --window WxH          desktop: window size (default 1280x720)
  --mute                desktop: no sound (the sound device is not opened)
  --record FILE         desktop: write the player's input as a script, frame by frame with its frame times,
                        that replays the game with --headless --script FILE and the same start flags
  --keep-open           desktop: stay in the window after a --script has ended
  --fps                 desktop: print frames per second each second
  --screenshot FILE     desktop: save a PNG after the last frame (use with --frames; not with --headless)
  --content DIR         content folder (default: the installed content)
  --help                show this text
  --version             show the version
)";
}

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // Takes the word after the flag and moves i onto it, so the loop's own step then reaches the
    // next flag. The word is taken whatever it looks like: in "--log --mute" the log file is
    // called "--mute". Empty words are refused, so an empty string field later means that its flag
    // wasn't given.
    auto need = [&](size_t& i, const std::string& flag, std::string& value) {
        if (i + 1 >= args.size()) {
            error = "option " + flag + " needs a value";
            return false;
        }
        value = args[++i];
        if (value.empty()) {
            error = "option " + flag + " needs a value, got an empty one";
            return false;
        }
        return true;
    };
    // A flag given twice overwrites its field, so the last value counts.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        long long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after --help and --version, so a bad option elsewhere on the line
            // still gives an error.
            o.show_help = true;
        } else if (a == "--version") {
            o.show_version = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--fps") {
            o.print_fps = true;
        } else if (a == "--keep-open") {
            o.keep_open = true;
        } else if (a == "--record") {
            if (!need(i, a, o.record_file)) return std::nullopt;
        } else if (a == "--scene") {
            if (!need(i, a, o.scene)) return std::nullopt;
        } else if (a == "--level") {
            if (!need(i, a, v)) return std::nullopt;
            if (!parse_int(v, 1, 15, n)) {
                error = "--level needs a level number from 1 to 15, got '" + v + "'";
                return std::nullopt;
            }
            o.level = static_cast<int>(n);
        } else if (a == "--frames") {
            if (!need(i, a, v)) return std::nullopt;
            // The upper limit also makes the cast to int below exact. 0 is a valid count and
            // differs from an absent one, as frames is an optional.
            if (!parse_int(v, 0, k_max_run_frames, n)) {
                error =
                    "--frames needs a whole number from 0 to " + std::to_string(k_max_run_frames) + ", got '" + v + "'";
                return std::nullopt;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--seconds") {
            if (!need(i, a, v)) return std::nullopt;
            float s = 0;
            if (!parse_float(v, s) || s < 0) {
                error = "--seconds needs a number >= 0, got '" + v + "'";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--dt") {
            if (!need(i, a, v)) return std::nullopt;
            // k_min_dt is a float as well, so the text 0.0001 rounds to the same value and passes.
            if (!parse_float(v, o.dt) || !(o.dt >= k_min_dt) || o.dt > 1) {
                error = "--dt needs a frame time in seconds (0.0001 <= D <= 1), got '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!need(i, a, v)) return std::nullopt;
            // The limit fits a long long and nothing below 0 passes, so the cast to uint64_t keeps
            // the number.
            if (!parse_int(v, 0, (1LL << 62), n)) {
                error = "--seed needs a whole number >= 0, got '" + v + "'";
                return std::nullopt;
            }
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--data-dir") {
            if (!need(i, a, o.data_dir)) return std::nullopt;
        } else if (a == "--log") {
            if (!need(i, a, o.log_file)) return std::nullopt;
        } else if (a == "--script") {
            if (!need(i, a, o.script_file)) return std::nullopt;
        } else if (a == "--state-out") {
            if (!need(i, a, o.state_out)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!need(i, a, o.screenshot)) return std::nullopt;
        } else if (a == "--content") {
            if (!need(i, a, o.content_dir)) return std::nullopt;
        } else if (a == "--window") {
            if (!need(i, a, v)) return std::nullopt;
            // The first 'x' splits the value: in "1280x720" it is at 4, which gives "1280" and
            // "720". A second 'x' lands in the height text, where parse_int refuses it.
            auto x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !parse_int(v.substr(0, x), 160, 16384, w) ||
                !parse_int(v.substr(x + 1), 120, 16384, h)) {
                error = "--window needs WIDTHxHEIGHT (e.g. 1280x720), got '" + v + "'";
                return std::nullopt;
            }
            o.window_width = static_cast<int>(w);
            o.window_height = static_cast<int>(h);
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    // Tests whether the flags were given, not their values, so --frames 0 with --seconds 5 is
    // refused too.
    if (o.frames && o.seconds) {
        error = "--frames and --seconds can't be used together";
        return std::nullopt;
    }
    // Has to wait until the loop is done, because --dt may come after --seconds.
    if (o.seconds) {
        // Kept as a double until the limit is checked, since a huge --seconds over a small --dt
        // could be more than an integer holds. 10 seconds at the default frame time give 600.
        double frames = std::round(static_cast<double>(*o.seconds) / static_cast<double>(o.dt));
        std::string asked = "--seconds " + number_text(*o.seconds) + " at --dt " + number_text(o.dt);
        if (frames > static_cast<double>(k_max_run_frames)) {
            error = asked + " is more than " + std::to_string(k_max_run_frames) + " frames";
            return std::nullopt;
        }
        // Zero seconds passes as a run of no frames. At the default frame time 0.005 s is 0.3 of a
        // frame and rounds to 0, so it is refused, while 0.01 s is 0.6 and rounds to 1.
        if (*o.seconds > 0 && frames < 1) {
            error = asked + " is less than one frame";
            return std::nullopt;
        }
    }
    // Flags that can do nothing without a window are errors only in the checks below;
    // --fullscreen, --mute, --fps and --window are accepted with --headless.
    if (o.headless && !o.screenshot.empty()) {
        error = "--screenshot needs the window; it can't be used with --headless";
        return std::nullopt;
    }
    if (o.headless && !o.record_file.empty()) {
        error = "--record records play in the window; it can't be used with --headless";
        return std::nullopt;
    }
    if (o.headless && o.keep_open) {
        error = "--keep-open needs the window; it can't be used with --headless";
        return std::nullopt;
    }
    if (!o.record_file.empty() && !o.script_file.empty()) {
        error = "--record records the player's own input; it can't be used with --script";
        return std::nullopt;
    }
    return o;
}

// Rounds halves away from zero, the same as the check in parse_options, so a run accepted there
// gets the same count here. dt must not be 0.
long long seconds_to_frames(float seconds, float dt) {
    return std::llround(static_cast<double>(seconds) / static_cast<double>(dt));
}

std::string resolve_data_dir(const Options& options, std::string& error) {
    namespace fs = std::filesystem;
    // The first one that is set wins: the option, XDG_DATA_HOME, HOME, then a folder in the
    // working directory. A variable that is set but empty counts as unset.
    fs::path dir;
    if (!options.data_dir.empty()) {
        dir = options.data_dir;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = fs::path(xdg) / "tidehaul";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = fs::path(home) / ".local" / "share" / "tidehaul";
    } else {
        dir = fs::path(".tidehaul");
    }
    std::error_code ec;
    // With ec a failure is reported instead of thrown. A folder that already exists is no error,
    // and the second test catches a path that is something other than a folder.
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        error = "cannot use data folder '" + dir.string() + "': " + (ec ? ec.message() : "not a folder");
        return {};
    }
    return dir.string();
}

} // namespace th
