/*
 * Reads optional overrides from the running engine's settings and falls back to built-in values.
 * The address and screen functions go through `text`, which looks a key up with `find` and warns
 * when the value has the wrong kind. Nothing is cached here, so each call looks the setting up
 * afresh and repeats its warning.
 */
#include "game/services/app_settings.h"

#include <cctype>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/runtime/engine.h"

namespace th::app_settings {

namespace {

// Null means no engine or no such key, and callers treat both as "not set", without a warning. The
// pointer refers into the engine's own settings, so use it at once and don't keep it.
const nlohmann::json* find(const std::string& key) {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    const nlohmann::json& j = e->settings();
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

void wrong_kind(const std::string& key, const char* expected) {
    log::warning("settings.json: " + key + ": expected " + expected + "; using the built-in value");
}

} // namespace

std::string text(const std::string& key, const std::string& fallback) {
    const nlohmann::json* v = find(key);
    if (!v) return fallback;
    if (!v->is_string()) {
        wrong_kind(key, "a string");
        return fallback;
    }
    return v->get<std::string>();
}

std::vector<std::string> texts(const std::string& key) {
    std::vector<std::string> out;
    const nlohmann::json* v = find(key);
    if (!v) return out;
    if (!v->is_array()) {
        wrong_kind(key, "a list of strings");
        return out;
    }
    // A bad entry is dropped alone and the rest keep their order; the warning gives its index in
    // the settings list, not in the result.
    for (size_t i = 0; i < v->size(); ++i) {
        const nlohmann::json& e = (*v)[i];
        if (e.is_string()) {
            out.push_back(e.get<std::string>());
        } else {
            log::warning("settings.json: " + key + "[" + std::to_string(i) + "]: expected a string; dropped");
        }
    }
    return out;
}

std::string url_encode(const std::string& s) {
    std::string encoded;
    // Goes byte by byte as unsigned, because `isalnum` is undefined for negative values. A space
    // becomes %20, and a two-byte UTF-8 character becomes two escapes, such as %C3%A9.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            encoded += buf;
        }
    }
    return encoded;
}

std::string store_page_address() {
    // The encoded identifier is appended at the very end, so a configured address must end where
    // it belongs, as the built-in one does with "id=".
    return text("store_page", "https://store.example.com/apps/details?id=") + url_encode(device().package_identifier);
}

std::string privacy_policy_address() {
    return text("privacy_policy", "https://tidehaul.example.com/privacy");
}

std::string developer_page_address() {
    return text("developer_page", "https://store.example.com/apps/developer?id=Tidehaul");
}

std::string selection_screen() {
    const std::string standard = "Selection";
    std::string name = text("selection_screen", standard);
    // The standard name is returned without a look at the build list.
    if (name == standard) return name;
    Engine* e = Engine::current();
    // A negative index means the scene isn't in the list. Without an engine there is no list to
    // check, and the name is returned as it is.
    if (e && e->world().build_index_of(name) < 0) {
        log::warning("settings.json: selection_screen: no scene named '" + name + "' in the build list; using '" +
                     standard + "'");
        return standard;
    }
    return name;
}

} // namespace th::app_settings
