/*
 * Reads input scripts into lists of actions and writes actions back as script lines. parse_script
 * goes line by line: split_words cuts out up to four words, a leading try is peeled off, and the
 * verb decides how the rest is checked; the first bad line ends the parse with its file, number
 * and reason. format_action and pref_lines write the same grammar, with exact floats and percent
 * escapes so that recorded values survive the trip. script_frames works out how long a script
 * runs, and apply_start_prefs puts its preferences into a store.
 */
#include "engine/runtime/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/scene_file.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"

namespace th {
namespace {

// Longest name or line a message repeats in full
constexpr std::size_t k_shown_bytes = 80;

// Newline isn't in the list because parse_script has already cut the text there. Unlike
// std::isspace, the answer doesn't depend on the locale.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A finite number that fits a float
bool to_float(std::string_view s, float& out) {
    // Read as a double first, so a tiny value such as 1e-50 is accepted and becomes 0;
    // to_exact_float refuses it as out of range.
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v) ||
        std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

// The words of one line, up to a word that starts a comment; views into the line
int split_words(std::string_view line, std::string_view (&words)[4]) {
    int count = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_space(line[i]))
            ++i;
        // '#' starts a comment only at the head of a word: "tap a#b" keeps its target whole, while
        // "tap a #b" loses the last word.
        if (i >= line.size() || line[i] == '#') break;
        std::size_t start = i;
        while (i < line.size() && !is_space(line[i]))
            ++i;
        // A fifth word is only counted: no action takes more than four
        if (count < 4) words[count] = line.substr(start, i - start);
        ++count;
    }
    // May be more than 4, so callers compare it with the number they expect before they read the
    // words.
    return count;
}

// A float written by format_action, read back bit for bit
bool to_exact_float(std::string_view s, float& out) {
    // Goes straight to float, since a detour through double could round twice and change the last
    // bit.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Both bounds are inclusive, and out may be written even when the answer is false.
bool to_int(std::string_view s, int lo, int hi, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}

std::string float_text(float v) {
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float,
    // for example 0.1 for 0.1f. That fits easily in 32 characters, so the error code isn't looked
    // at.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Typed text is one word: bytes that would end it, start a comment or be unreadable are written as %XX
bool needs_escape(unsigned char c) {
    // Bytes from 0x80 up are left as they are, so UTF-8 text stays readable in the script.
    return c <= 0x20 || c == 0x7f || c == '%' || c == '#';
}

std::string escape_text(std::string_view text) {
    static const char* const digits = "0123456789ABCDEF";
    // A lone '%' is no escape, so it can stand for nothing
    if (text.empty()) return "%";
    std::string out;
    for (char ch : text) {
        // Unsigned, so that a UTF-8 byte counts as 0x80 or more rather than as a negative number,
        // and both indexes below stay within 0 to 15.
        auto c = static_cast<unsigned char>(ch);
        if (needs_escape(c)) {
            out += '%';
            // High four bits first: '#' is 0x23 and becomes %23, a space becomes %20.
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// Undoes escape_text: a lone % is the empty string, and any other % needs two hex digits after it.
// out may hold part of the text when the answer is false.
bool unescape_text(std::string_view word, std::string& out) {
    out.clear();
    if (word == "%") return true;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out += word[i];
            continue;
        }
        unsigned value = 0;
        // Both digits must lie inside the word. In "a%2" i is 1 and the size is 3, so the cut-off
        // escape is refused.
        if (i + 2 >= word.size()) return false;
        auto r = std::from_chars(word.data() + i + 1, word.data() + i + 3, value, 16);
        // from_chars stops at the first character that is no hex digit, so "%2g" uses only one of
        // the two and fails the pointer check.
        if (r.ec != std::errc() || r.ptr != word.data() + i + 3) return false;
        out += static_cast<char>(value);
        i += 2;
    }
    return true;
}

std::string number_text(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

} // namespace

// The only axis names a padaxis line accepts, matched exactly. The error text in parse_script
// repeats them and has to change with them.
const char* const k_pad_axis_names[6] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

namespace {

// Asks pad_button_name about each button in turn, so scripts accept exactly the names that
// function gives.
bool is_pad_button_name(std::string_view name) {
    for (std::size_t i = 0; i < kPadButtonCount; ++i) {
        if (name == pad_button_name(static_cast<PadButton>(i))) return true;
    }
    return false;
}

bool is_pad_axis_name(std::string_view name) {
    return std::find(std::begin(k_pad_axis_names), std::end(k_pad_axis_names), name) != std::end(k_pad_axis_names);
}

} // namespace

std::string shown(std::string_view text) {
    if (text.size() <= k_shown_bytes) return std::string(text);
    // Leaves room for the tail that gives the full size: a plain text of 200 bytes shows its first
    // 60 and then "... (200 bytes)".
    std::size_t cut = k_shown_bytes - 20;
    // Not inside a UTF-8 sequence
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Accepts "@name" and "@name(arg)". Anything else, such as a lone "@" or an empty name, gives
// nullopt.
std::optional<MethodTarget> parse_method_target(const std::string& target) {
    if (target.size() < 2 || target[0] != '@') return std::nullopt;
    MethodTarget t;
    auto open = target.find('(');
    if (open == std::string::npos) {
        t.method = target.substr(1);
    } else {
        // The first '(' opens the argument and the last character must close it, so brackets
        // inside the argument are kept as part of it.
        if (target.back() != ')') return std::nullopt;
        // In "@Load(3)" open is 5 and the size 8, so the method is the 4 characters from 1 and the
        // argument the 8 - 5 - 2 = 1 character from 6.
        t.method = target.substr(1, open - 1);
        t.arg = target.substr(open + 1, target.size() - open - 2);
    }
    if (t.method.empty()) return std::nullopt;
    return t;
}

std::optional<Script> parse_script(std::string_view text, const std::string& file, std::string& error) {
    Script script;
    script.file = file;
    // One action a line at most: reserving that up front keeps a long script from holding twice its size while
    // the list grows
    script.actions.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    int number = 0;
    std::size_t pos = 0;
    bool past_prefs = false; // a line other than `pref` has come
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // When the last line has no newline, end is the size of the text, so pos goes past it and
        // the loop ends.
        pos = end + 1;
        ++number;
        // split_words would skip it as a space; it is taken off so that it doesn't show up in an
        // error message.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view w[4];
        int count = split_words(line, w);
        // Blank and comment lines have been counted, so error numbers match the file, and they
        // leave past_prefs alone, so they may stand among the pref lines.
        if (count == 0) continue;
        auto fail = [&](const std::string& why) {
            error = file + ":" + std::to_string(number) + ": " + why + " (in \"" + shown(line) + "\")";
            return std::nullopt;
        };
        ScriptAction a;
        a.line = number;
        if (w[0] == "try") {
            // The words after "try" form the action; a fifth word is only counted
            if (count == 1) return fail("try needs an action");
            // Moving the words down lets the checks below treat the action as if try weren't
            // there. The last slot keeps its old word, but the lowered count stops it from being
            // read.
            a.optional = true;
            for (int k = 0; k < 3; ++k)
                w[k] = w[k + 1];
            --count;
        }
        const std::string_view verb = w[0];
        if (a.optional && verb != "tap" && verb != "press" && verb != "release" && verb != "slider") {
            return fail("try goes with tap, press, release or slider only");
        }
        if (verb == "wait") {
            a.kind = ScriptAction::Kind::Wait;
            if (count != 2 || !to_float(w[1], a.seconds) || a.seconds < 0) return fail("wait needs seconds >= 0");
        } else if (verb == "tap" || verb == "press" || verb == "release") {
            a.kind = verb == "tap"     ? ScriptAction::Kind::Tap
                     : verb == "press" ? ScriptAction::Kind::Press
                                       : ScriptAction::Kind::Release;
            if (count != 2) return fail(std::string(verb) + " needs one target");
            a.target = w[1];
            // Checked while parsing, so that a malformed target is reported with its line. The
            // target itself is stored as written. A word has at least one character, so the index
            // is valid.
            if (a.target[0] == '@' && !parse_method_target(a.target)) {
                return fail("bad method target '" + shown(a.target) + "'");
            }
        } else if (verb == "slider") {
            a.kind = ScriptAction::Kind::Slider;
            if (count != 3 || !to_float(w[2], a.value)) return fail("slider needs a target and a value");
            a.target = w[1];
            if (a.target[0] == '@' && !parse_method_target(a.target)) {
                return fail("bad method target '" + shown(a.target) + "'");
            }
        } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
            a.kind = verb == "key"       ? ScriptAction::Kind::Key
                     : verb == "keydown" ? ScriptAction::Kind::KeyDown
                                         : ScriptAction::Kind::KeyUp;
            if (count != 2) return fail(std::string(verb) + " needs one key name");
            // The key name is taken as written, while pad buttons and axes are looked up by name
            // below.
            a.target = w[1];
        } else if (verb == "frame") {
            a.kind = ScriptAction::Kind::Frame;
            // A line without a count stands for one frame: "frame 0.016" leaves 1 here, and "frame
            // 0.016 3" sets 3.
            a.number = 1;
            if ((count != 2 && count != 3) || !to_exact_float(w[1], a.seconds) || a.seconds < 0 ||
                (count == 3 && !to_int(w[2], 1, std::numeric_limits<int>::max(), a.number))) {
                return fail("frame needs a frame time in seconds >= 0 and an optional count >= 1");
            }
        } else if (verb == "pointerdown" || verb == "pointermove" || verb == "pointerup") {
            a.kind = verb == "pointerdown"   ? ScriptAction::Kind::PointerDown
                     : verb == "pointermove" ? ScriptAction::Kind::PointerMove
                                             : ScriptAction::Kind::PointerUp;
            if (count != 4 || !to_int(w[1], 0, std::numeric_limits<int>::max(), a.number) ||
                !to_exact_float(w[2], a.x) || !to_exact_float(w[3], a.y)) {
                return fail(std::string(verb) + " needs a pointer id >= 0 and a position X Y");
            }
        } else if (verb == "mousedown" || verb == "mouseup") {
            a.kind = verb == "mousedown" ? ScriptAction::Kind::MouseDown : ScriptAction::Kind::MouseUp;
            if (count != 2 || !to_int(w[1], 0, 2, a.number)) {
                return fail(std::string(verb) + " needs a mouse button 0, 1 or 2");
            }
        } else if (verb == "pref") {
            // pref lines make no action. They fill script.prefs and leave by continue, before
            // past_prefs is set, so many can follow each other.
            if (past_prefs) return fail("pref lines come before any other line");
            script.has_prefs = true;
            // A bare pref means a start with no stored preferences. has_prefs tells that apart
            // from a script that says nothing about them.
            if (count == 1) continue;
            PreferenceStore::Entry e;
            const std::string_view type = count == 4 ? w[2] : std::string_view();
            std::string value;
            // The count is tested first, so the words are read only when all four are there. An
            // empty key is refused, but an empty string value, written as %, is fine.
            bool ok = count == 4 && unescape_text(w[1], e.key) && !e.key.empty() && unescape_text(w[3], value);
            if (ok && type == "int") {
                e.kind = PreferenceStore::Entry::Kind::Int;
                ok = to_int(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), e.i);
            } else if (ok && type == "float") {
                e.kind = PreferenceStore::Entry::Kind::Float;
                ok = to_exact_float(value, e.f);
            } else if (ok && type == "string") {
                e.kind = PreferenceStore::Entry::Kind::String;
                e.s = std::move(value);
            } else {
                ok = false;
            }
            if (!ok) return fail("pref needs a key, int, float or string, and a value of that kind");
            script.prefs.push_back(std::move(e));
            continue;
        } else if (verb == "padadded" || verb == "padremoved") {
            // Any int will do as a pad id, negative ones included.
            a.kind = verb == "padadded" ? ScriptAction::Kind::PadAdded : ScriptAction::Kind::PadRemoved;
            if (count != 2 ||
                !to_int(w[1], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), a.number)) {
                return fail(std::string(verb) + " needs a pad id");
            }
        } else if (verb == "paddown" || verb == "padup") {
            a.kind = verb == "paddown" ? ScriptAction::Kind::PadDown : ScriptAction::Kind::PadUp;
            if (count != 3 ||
                !to_int(w[1], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), a.number) ||
                !is_pad_button_name(w[2])) {
                return fail(std::string(verb) + " needs a pad id and a pad button (a, b, start, dpad_left, ...)");
            }
            a.target = w[2];
        } else if (verb == "padaxis") {
            a.kind = ScriptAction::Kind::PadAxis;
            if (count != 4 ||
                !to_int(w[1], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), a.number) ||
                !is_pad_axis_name(w[2]) || !to_exact_float(w[3], a.x)) {
                return fail("padaxis needs a pad id, an axis (leftx, lefty, rightx, righty, lefttrigger, righttrigger) "
                            "and a value");
            }
            a.target = w[2];
        } else if (verb == "text") {
            a.kind = ScriptAction::Kind::Text;
            // The target holds the unescaped text, which may contain spaces; format_action escapes
            // it again.
            if (count != 2 || !unescape_text(w[1], a.target)) {
                return fail("text needs one word of text, with %XX for spaces, '#', '%' and control bytes");
            }
        } else {
            return fail("unknown action '" + shown(verb) + "'");
        }
        past_prefs = true;
        script.actions.push_back(std::move(a));
    }
    return script;
}

// Counts the frames that wait and frame lines take; other actions add none. Gives nullopt with
// error set once the total passes max_frames. dt is in seconds and must be above 0.
std::optional<long long> script_frames(const Script& script, double dt, long long max_frames, std::string& error) {
    double seconds = 0;
    double framed = 0; // frames of the `frame` lines
    long long frames = 0;
    for (const auto& a : script.actions) {
        if (a.kind == ScriptAction::Kind::Frame) {
            // A sum of doubles, so that many large counts can't overflow before the limit is
            // checked.
            framed += a.number;
        } else if (a.kind == ScriptAction::Kind::Wait) {
            seconds += a.seconds;
        } else {
            continue;
        }
        // The waits are rounded up as a sum, not one by one: two waits of 0.025 s at a dt of 0.02
        // are 2.5 frames and give 3, not 2 + 2. Taking off 1e-6 keeps floating-point noise from
        // adding a frame when the quotient lands just above a whole number.
        double f = framed + std::ceil(seconds / dt - 1e-6);
        // Put as a negated comparison so that a NaN is refused too. Testing at each timed line
        // lets the message name the one that went over the limit.
        if (!(f <= static_cast<double>(max_frames))) {
            error = script.file + ":" + std::to_string(a.line) + ": the script's waits come to more than " +
                    std::to_string(max_frames) + " frames of " + number_text(dt) + " s";
            return std::nullopt;
        }
        frames = static_cast<long long>(f);
    }
    return frames;
}

// Writes one action as a line that parse_script accepts, without a newline or a try prefix.
// Targets go out as they are, since they were single words when read; only typed text needs
// escaping.
std::string format_action(const ScriptAction& a) {
    auto pointer = [&](const char* verb) {
        return std::string(verb) + " " + std::to_string(a.number) + " " + float_text(a.x) + " " + float_text(a.y);
    };
    switch (a.kind) {
    case ScriptAction::Kind::Wait: return "wait " + float_text(a.seconds);
    case ScriptAction::Kind::Tap: return "tap " + a.target;
    case ScriptAction::Kind::Press: return "press " + a.target;
    case ScriptAction::Kind::Release: return "release " + a.target;
    case ScriptAction::Kind::Slider: return "slider " + a.target + " " + float_text(a.value);
    case ScriptAction::Kind::Key: return "key " + a.target;
    case ScriptAction::Kind::KeyDown: return "keydown " + a.target;
    case ScriptAction::Kind::KeyUp: return "keyup " + a.target;
    case ScriptAction::Kind::Frame:
        // A count of 1 is left out, because parse_script assumes it.
        return "frame " + float_text(a.seconds) + (a.number > 1 ? " " + std::to_string(a.number) : std::string());
    case ScriptAction::Kind::PointerDown: return pointer("pointerdown");
    case ScriptAction::Kind::PointerMove: return pointer("pointermove");
    case ScriptAction::Kind::PointerUp: return pointer("pointerup");
    case ScriptAction::Kind::MouseDown: return "mousedown " + std::to_string(a.number);
    case ScriptAction::Kind::MouseUp: return "mouseup " + std::to_string(a.number);
    case ScriptAction::Kind::Text: return "text " + escape_text(a.target);
    case ScriptAction::Kind::PadAdded: return "padadded " + std::to_string(a.number);
    case ScriptAction::Kind::PadRemoved: return "padremoved " + std::to_string(a.number);
    case ScriptAction::Kind::PadDown: return "paddown " + std::to_string(a.number) + " " + a.target;
    case ScriptAction::Kind::PadUp: return "padup " + std::to_string(a.number) + " " + a.target;
    case ScriptAction::Kind::PadAxis:
        return "padaxis " + std::to_string(a.number) + " " + a.target + " " + float_text(a.x);
    }
    return {};
}

// One line for each stored entry, in the form parse_script reads. Keys and strings are escaped, so
// that spaces or '#' in them don't split the line or cut it short.
std::vector<std::string> pref_lines(const PreferenceStore& store) {
    std::vector<std::string> out;
    for (const auto& e : store.entries()) {
        std::string line = "pref " + escape_text(e.key) + " ";
        switch (e.kind) {
        case PreferenceStore::Entry::Kind::Int: line += "int " + std::to_string(e.i); break;
        case PreferenceStore::Entry::Kind::Float: line += "float " + float_text(e.f); break;
        case PreferenceStore::Entry::Kind::String: line += "string " + escape_text(e.s); break;
        }
        out.push_back(std::move(line));
    }
    // Without this line an empty store would leave no trace in the script, and reading it back
    // would leave has_prefs false.
    if (out.empty()) out.emplace_back("pref");
    return out;
}

// Replaces the contents of the store rather than adding to them. A script without pref lines would
// empty it, so has_prefs should be checked before the call.
void apply_start_prefs(const Script& script, PreferenceStore& store) {
    // Lives until the function returns, so it spans the deletion and all the writes.
    PreferenceBatch batch(store);
    store.delete_all();
    for (const auto& e : script.prefs) {
        switch (e.kind) {
        case PreferenceStore::Entry::Kind::Int: store.set_int(e.key, e.i); break;
        case PreferenceStore::Entry::Kind::Float: store.set_float(e.key, e.f); break;
        case PreferenceStore::Entry::Kind::String: store.set_string(e.key, e.s); break;
        }
    }
}

std::optional<Script> load_script(const std::string& path, std::string& error) {
    std::string text;
    if (!read_text_file(path, text)) {
        error = shown(path) + ": cannot read the script";
        return std::nullopt;
    }
    // The path serves as the script's file name, so parse errors begin with the path and the line
    // number.
    return parse_script(text, path, error);
}

} // namespace th
