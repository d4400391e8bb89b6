#include "engine/runtime/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/scene_file.h"

namespace th {
namespace {

bool to_float(const std::string& s, float& out) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

std::optional<MethodTarget> parse_method_target(const std::string& target) {
    if (target.size() < 2 || target[0] != '@') return std::nullopt;
    MethodTarget t;
    auto open = target.find('(');
    if (open == std::string::npos) {
        t.method = target.substr(1);
    } else {
        if (target.back() != ')') return std::nullopt;
        t.method = target.substr(1, open - 1);
        t.arg = target.substr(open + 1, target.size() - open - 2);
    }
    if (t.method.empty()) return std::nullopt;
    return t;
}

std::optional<Script> parse_script(const std::string& text, const std::string& file, std::string& error) {
    Script script;
    script.file = file;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        std::string word;
        while (words >> word) {
            if (word[0] == '#') break;
            w.push_back(word);
        }
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = file + ":" + std::to_string(number) + ": " + why + " (in \"" + line + "\")";
            return std::nullopt;
        };
        ScriptAction a;
        a.line = number;
        a.text = line;
        const std::string& verb = w[0];
        if (verb == "wait") {
            a.kind = ScriptAction::Kind::Wait;
            if (w.size() != 2 || !to_float(w[1], a.seconds) || a.seconds < 0) return fail("wait needs seconds >= 0");
        } else if (verb == "tap" || verb == "press" || verb == "release") {
            a.kind = verb == "tap" ? ScriptAction::Kind::Tap
                     : verb == "press" ? ScriptAction::Kind::Press
                                       : ScriptAction::Kind::Release;
            if (w.size() != 2) return fail(verb + " needs one target");
            a.target = w[1];
            if (a.target[0] == '@' && !parse_method_target(a.target)) return fail("bad method target '" + a.target + "'");
        } else if (verb == "slider") {
            a.kind = ScriptAction::Kind::Slider;
            if (w.size() != 3 || !to_float(w[2], a.value)) return fail("slider needs a target and a value");
            a.target = w[1];
            if (a.target[0] == '@' && !parse_method_target(a.target)) return fail("bad method target '" + a.target + "'");
        } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
            a.kind = verb == "key" ? ScriptAction::Kind::Key
                     : verb == "keydown" ? ScriptAction::Kind::KeyDown
                                         : ScriptAction::Kind::KeyUp;
            if (w.size() != 2) return fail(verb + " needs one key name");
            a.key = w[1];
        } else {
            return fail("unknown action '" + verb + "'");
        }
        script.actions.push_back(std::move(a));
    }
    return script;
}

double script_duration(const Script& script) {
    double t = 0;
    for (const auto& a : script.actions) {
        if (a.kind == ScriptAction::Kind::Wait) t += a.seconds;
    }
    return t;
}

std::optional<Script> load_script(const std::string& path, std::string& error) {
    std::string text;
    if (!read_text_file(path, text)) {
        error = path + ": cannot read the script";
        return std::nullopt;
    }
    return parse_script(text, path, error);
}

}  // namespace th
