/*
 * Holds the shader table and fills it from a JSON manifest at the first lookup. Lookups go through
 * loaded_table, which triggers load_manifest; that parses the content folder's list, or the
 * installed one if the first is unusable, and passes each valid entry to Shader::declare. A Shader
 * in the table stays at its address once made: reset and declare change it in place. An empty file
 * name marks an entry that reset has forgotten.
 */
#include "engine/render/shader.h"

#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/render/resources.h"

namespace th {
namespace {

struct ShaderTable {
    bool loaded = false;
    // Stable addresses: materials keep pointers between lookups
    std::map<std::string, std::unique_ptr<Shader>> entries;
};

ShaderTable& table() {
    static ShaderTable t;
    return t;
}

constexpr const char* kManifest = "shaders/shaders.json";

void load_manifest();

ShaderTable& loaded_table() {
    ShaderTable& t = table();
    if (!t.loaded) {
        // Set before loading, so a failed load is not repeated at each lookup; reset clears it.
        t.loaded = true;
        load_manifest();
    }
    return t;
}

// Declares the shaders of a manifest; false when the text is not one
bool read_manifest(const std::string& text, const std::string& file) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("shaders") || !doc["shaders"].is_object()) return false;
    for (auto it = doc["shaders"].begin(); it != doc["shaders"].end(); ++it) {
        const auto& v = it.value();
        // The short form, a bare file name, means no defines and an opaque shader.
        if (v.is_string()) {
            Shader::declare(it.key(), v.get<std::string>());
            continue;
        }
        // A malformed entry is logged and skipped without failing the manifest, so it does not
        // bring in the installed list.
        if (!v.is_object() || !v.contains("file") || !v["file"].is_string()) {
            log::error("render", file + ": shader '" + it.key() + "': expected a file name or {\"file\": ...}");
            continue;
        }
        std::vector<std::string> defines;
        if (v.contains("defines")) {
            if (!v["defines"].is_array()) {
                // The shader is still declared, just without defines.
                log::error("render", file + ": shader '" + it.key() + "': 'defines' must be a list of names");
            } else {
                for (const auto& d : v["defines"]) {
                    if (d.is_string()) defines.push_back(d.get<std::string>());
                }
            }
        }
        bool transparent = v.value("transparent", false);
        Shader::declare(it.key(), v["file"].get<std::string>(), std::move(defines), transparent);
    }
    return true;
}

void load_manifest() {
    const std::string file = resources::path(kManifest);
    std::string text;
    // Kept back until the fallback has been tried, so the one error line also tells how it ended.
    std::string problem;
    if (!resources::read_file(kManifest, text)) {
        problem = "cannot read " + file;
    } else if (!read_manifest(text, file)) {
        problem = file + ": expected an object with a 'shaders' object";
    } else {
        return;
    }
    // Another content folder falls back on the installed list
    if (resources::read_installed_file(kManifest, text) &&
        read_manifest(text, resources::installed_content_dir() + "/" + kManifest)) {
        log::error("render", problem + "; using the installed " + kManifest);
        return;
    }
    log::error("render", problem + "; no shaders are available");
}

} // namespace

const Shader* Shader::find(const std::string& name) {
    const Shader* s = declared(name);
    return s && s->available_ ? s : nullptr;
}

const Shader* Shader::declared(const std::string& name) {
    ShaderTable& t = loaded_table();
    auto it = t.entries.find(name);
    return it == t.entries.end() || it->second->file_.empty() ? nullptr : it->second.get();
}

std::vector<const Shader*> Shader::all() {
    std::vector<const Shader*> out;
    for (const auto& [name, s] : loaded_table().entries) {
        if (!s->file_.empty()) out.push_back(s.get());
    }
    return out;
}

void Shader::declare(const std::string& name, const std::string& file, std::vector<std::string> defines,
                     bool transparent) {
    // Uses table and not loaded_table, so declaring does not read the manifest. An entry declared
    // before the first lookup is therefore overwritten if the manifest has the same name.
    ShaderTable& t = table();
    auto& slot = t.entries[name];
    if (!slot) slot = std::make_unique<Shader>();
    slot->name_ = name;
    slot->file_ = file;
    slot->defines_ = std::move(defines);
    slot->transparent_ = transparent;
    // Also undoes an earlier set_available(name, false).
    slot->available_ = true;
}

void Shader::set_available(const std::string& name, bool available) {
    // Loads the manifest first, since declare would turn the flag back on afterwards.
    ShaderTable& t = loaded_table();
    auto it = t.entries.find(name);
    if (it != t.entries.end()) it->second->available_ = available;
}

void Shader::reset() {
    ShaderTable& t = table();
    // Entries stay allocated (materials keep pointers to them); they only stop being available until the
    // manifest declares them again
    for (auto& [name, s] : t.entries) {
        s->available_ = false;
        s->file_.clear();
    }
    t.loaded = false;
}

} // namespace th
