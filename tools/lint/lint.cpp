/*
 * Checks game content without starting the game and prints one line per fault. run() parses the
 * options and check() gathers the files, telling them apart by path, extension and top-level keys.
 * Models, settings and the shader manifest are judged as they are read. Scenes, levels and prefabs
 * wait until all files are classified, because the scenes must load first to show which levels
 * they include. All faults pass through one shared set, so a repeated message is reported once and
 * counts against the file that raised it first.
 */
#include "tools/lint/lint.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <unordered_set>

#include "engine/core/build_list.h"
#include "engine/core/json_reader.h"
#include "engine/core/registry.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/render/model_loader.h"

#ifndef TIDEHAUL_CONTENT_DIR
// This fallback is a relative path, so it depends on the working directory. A build that defines
// the macro overrides it.
#define TIDEHAUL_CONTENT_DIR "content"
#endif

namespace th::lint {
namespace {

namespace fs = std::filesystem;

// Gives every path one spelling so that paths can be compared as strings and used as keys. The
// clean-up is purely textual: it works for files that do not exist, and it does not resolve
// symbolic links.
std::string normal(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    return (ec ? p : abs).lexically_normal().string();
}

// How a file is named in messages: relative to the content folder when it is inside it (as scenes name their
// includes and prefabs), else its full path
std::string display_name(const std::string& full, const std::string& content_full) {
    if (!content_full.empty()) {
        // The prefix must end in a slash, or "/x/content2/a.json" would count as inside
        // "/x/content". A folder given with a trailing slash still has it after normal(), so it is
        // not added twice.
        std::string prefix = content_full.back() == '/' ? content_full : content_full + "/";
        if (full.rfind(prefix, 0) == 0) return full.substr(prefix.size());
    }
    return full;
}

// The kind is decided by top-level keys, not by file name or folder. The order matters: a scene
// has both "scene" and "objects", so testing "objects" first would turn every such scene into a
// level.
FileKind classify(const JsonDoc& doc) {
    JsonRef root = doc.root();
    if (!root.is_object()) return FileKind::Other;
    if (root.find("scene")) return FileKind::Scene;
    if (root.find("root")) return FileKind::Prefab;
    if (root.find("objects")) return FileKind::Level;
    return FileKind::Other;
}

// A scene, prefab or level kept from the first pass of check() for the second. The text stays with
// it because loading happens only in the second pass.
struct File {
    std::string full; // absolute, normalised
    std::string name; // as shown in messages
    std::string text;
    FileKind kind = FileKind::Other;
    // Numbers no level could mean, found before the file is loaded
    std::vector<std::string> number_faults;
};

// Only files found by walking a folder are filtered by extension. A path that is not a folder is
// passed on whatever it is called, and check() reports it if it cannot be read.
void collect(const fs::path& path, std::vector<std::string>& out) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::vector<std::string> found;
        // The error_code overloads keep the walk from throwing. If a step fails the loop ends, and
        // the files found up to then are kept.
        for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::path ext = it->path().extension();
            if (it->is_regular_file(ec) && (ext == ".json" || ext == ".gltf" || ext == ".glb")) {
                found.push_back(normal(it->path()));
            }
        }
        // Directory order is arbitrary; messages come out in a stable order
        std::sort(found.begin(), found.end());
        // Sorting covers one folder at a time, so the order of the PATH arguments is preserved.
        out.insert(out.end(), found.begin(), found.end());
    } else {
        out.push_back(normal(path));
    }
}

// Loads `text` into a world of its own. The world stays in one open batch, so no behaviour's hooks run:
// the lint looks at content, it does not start the game.
SceneLoadResult load_quietly(const std::string& text, const std::string& label, const std::string& content_dir) {
    // The world is destroyed on return, so objects from one file cannot satisfy a reference in the
    // next. Only the load result leaves this function.
    World world;
    world.begin_batch();
    return load_scene_text(world, text, label, content_dir);
}

// -- Numbers -------------------------------------------------------------------------------------------------

// Largest magnitude a transform key may hold in scene data; any other number must stay under k_any_limit
struct Limit {
    std::string_view key;
    double most;
};
// walk_object() also uses this table to decide which keys directly on an object are checked at
// all, so adding an entry both sets a limit and makes a new key checked.
constexpr Limit k_transform_limits[] = {{"position", 1e5}, {"rotation", 1e5}, {"scale", 1e4}};
constexpr double k_any_limit = 1e9;

// Default stream formatting keeps six significant digits, so 123456789 is shown as 1.23457e+08 and
// the general limit as 1e+09.
std::string number_text(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Faults for numbers in scene data that no level could mean: beyond a float, or far beyond any size the game uses
class NumberCheck {
public:
    // Faults are written through a reference into the caller's vector, which must outlive the
    // checker and must not be moved away while a check is running.
    NumberCheck(std::string file, std::string content_dir, std::vector<std::string>& faults)
        : file_(std::move(file)), content_dir_(std::move(content_dir)), faults_(faults) {}

    void scene_or_level(JsonRef root) {
        if (JsonRef objects = root.find("objects"); objects && objects.is_array()) walk_objects(objects, "");
    }
    void prefab(JsonRef root) {
        if (JsonRef r = root.find("root"); r && r.is_object()) walk_object(r, "");
    }

private:
    void walk_objects(JsonRef list, const std::string& parent) {
        for (JsonRef o : list.elements()) {
            // Entries that include a level are skipped. The included file gets a checker of its
            // own when it is among the files read, and its faults then carry its own name.
            if (o.is_object() && !o.find("include")) walk_object(o, parent);
        }
    }

    void walk_object(JsonRef o, const std::string& parent) {
        std::string name;
        if (JsonRef n = o.find("name"); n && n.is_string()) {
            // An explicit name wins over the one from the prefab. The result is joined to the
            // parent's path, so Level3 under UI becomes "UI/Level3".
            name = std::string(n.as_string());
        } else if (JsonRef prefab = o.find("prefab"); prefab && prefab.is_string()) {
            name = prefab_root_name(std::string(prefab.as_string()));
        }
        const std::string path = parent.empty() ? name : parent + "/" + name;
        // For example, "position": [0, 200000, 0] on UI/A is reported as "object 'UI/A': position:
        // 200000 is out of range (at most 100000 either way)".
        for (const Limit& limit : k_transform_limits) {
            if (JsonRef v = o.find(limit.key)) check(v, path, std::string(limit.key), limit.most);
        }
        if (JsonRef components = o.find("components"); components && components.is_array()) {
            for (JsonRef c : components.elements()) {
                if (!c.is_object()) continue;
                JsonRef type = c.find("type");
                const std::string type_name = type && type.is_string() ? std::string(type.as_string()) : "?";
                for (auto it = c.members().begin(); it != c.members().end(); ++it) {
                    if (it.key() == "type" || it.key() == "enabled") continue;
                    // Component fields get the general limit whatever they are called: a field
                    // named "scale" is not held to the transform limit here, unlike in the
                    // overrides below.
                    check(it.value(), path, type_name + "." + std::string(it.key()), k_any_limit);
                }
            }
        }
        if (JsonRef overrides = o.find("overrides"); overrides && overrides.is_object()) {
            for (auto it = overrides.members().begin(); it != overrides.members().end(); ++it) {
                if (!it.value().is_object()) continue;
                // An override key is a path below the instance, and an empty key means the
                // instance itself. Faults are therefore filed under the object being changed, not
                // under the one holding the override.
                const std::string target = it.key().empty() ? path : path + "/" + std::string(it.key());
                for (auto f = it.value().members().begin(); f != it.value().members().end(); ++f) {
                    double most = k_any_limit;
                    // Overrides can set transform keys as well as other fields, so the tight limit
                    // applies when the key is in the table and the general one otherwise.
                    for (const Limit& limit : k_transform_limits) {
                        if (f.key() == limit.key) most = limit.most;
                    }
                    check(f.value(), target, std::string(f.key()), most);
                }
            }
        }
        if (JsonRef children = o.find("children"); children && children.is_array()) walk_objects(children, path);
    }

    // Every number inside `v` (lists and objects included)
    void check(JsonRef v, const std::string& path, const std::string& field, double most) {
        if (v.is_array() || v.is_object()) {
            // One loop serves both lists and objects. Nested values keep the outer field's name,
            // so a number deep inside a component field is still reported as Type.field.
            for (auto it = v.is_array() ? v.elements().begin() : v.members().begin();
                 it != (v.is_array() ? v.elements().end() : v.members().end()); ++it) {
                check(it.value(), path, field, most);
            }
            return;
        }
        if (!v.is_number()) return;
        const double x = v.as_double();
        std::string why;
        // This test comes first because a value such as 1e39 also exceeds the other limits, and
        // not fitting a float is the more exact reason. It also catches NaN, which would slip past
        // the comparison with `most`.
        if (!std::isfinite(x) || std::fabs(x) > static_cast<double>(std::numeric_limits<float>::max())) {
            why = number_text(x) + " does not fit a float";
        } else if (std::fabs(x) > most) {
            why = number_text(x) + " is out of range (at most " + number_text(most) + " either way)";
        } else {
            return;
        }
        // Each offending number adds its own line. Equal numbers in one field, as in [200000,
        // 200000, 0], give identical lines, which check() later merges into one.
        faults_.push_back(file_ + ": object '" + path + "': " + field + ": " + why);
    }

    // The name an unnamed prefab instance takes: its prefab's root name
    std::string prefab_root_name(const std::string& rel) {
        // The entry is created before the file is read, so a failure is remembered too: a prefab
        // that cannot be read or has no root name keeps an empty name and is not opened again.
        auto [it, fresh] = prefab_names_.try_emplace(rel);
        if (fresh) {
            std::string text, why;
            JsonDoc doc;
            std::string full = !rel.empty() && rel[0] == '/' ? rel : content_dir_ + "/" + rel;
            if (read_text_file(full, text) && doc.parse(std::move(text), why)) {
                if (JsonRef n = doc.root().find("root").find("name"); n && n.is_string()) {
                    it->second = std::string(n.as_string());
                }
            }
        }
        return it->second;
    }

    std::string file_;
    std::string content_dir_;
    std::vector<std::string>& faults_;
    // Keyed by the prefab path as written in the file. check() makes one checker per file, so a
    // prefab placed many times in one scene is read once for it.
    std::map<std::string, std::string> prefab_names_;
};

// -- Settings ------------------------------------------------------------------------------------------------

// Keys of content/settings.json the game reads as strings
constexpr const char* k_string_settings[] = {"package_identifier", "store_page", "developer_page", "privacy_policy"};

std::vector<std::string> check_settings(const std::string& text, const std::string& name,
                                        const std::string& content_dir) {
    std::vector<std::string> faults;
    // With exceptions turned off, a syntax error yields a discarded value instead of a throw,
    // which the next line tests.
    nlohmann::json settings = nlohmann::json::parse(text, nullptr, false);
    if (settings.is_discarded()) return {name + ": not valid JSON"};
    if (!settings.is_object()) return {name + ": expected an object, got " + json_kind(settings)};
    for (const char* key : k_string_settings) {
        auto it = settings.find(key);
        // A missing key is accepted; only a value of the wrong type is a fault.
        if (it != settings.end() && !it->is_string()) {
            faults.push_back(name + ": " + key + ": expected string, got " + json_kind(*it));
        }
    }
    std::vector<BuildEntry> build_list;
    std::string error;
    // When the build list cannot be read there are no reliable entries to look up, so the function
    // returns here, keeping the faults already found for the string keys.
    if (!read_build_list(settings, name, build_list, error)) {
        faults.push_back(error);
        return faults;
    }
    for (size_t i = 0; i < build_list.size(); ++i) {
        const BuildEntry& e = build_list[i];
        std::string full = e.path[0] == '/' ? e.path : content_dir + "/" + e.path;
        std::error_code ec;
        // An error while looking up the file also gives false, so a scene that cannot be examined
        // is reported like a missing one. The index in the message counts from 0.
        if (!fs::is_regular_file(full, ec)) {
            faults.push_back(name + ": build_list[" + std::to_string(i) + "]: scene '" + e.name + "': no scene file '" +
                             e.path + "'");
        }
    }
    return faults;
}

// -- Shaders -------------------------------------------------------------------------------------------------

// A GLSL ES source serves both stages: the renderer compiles it once with VERTEX and once with FRAGMENT
// defined. Without a GPU the lint checks its shape: balanced conditionals and a main() for each stage.
std::vector<std::string> check_shader_source(const std::string& text, const std::string& name) {
    std::vector<std::string> faults;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return {name + ": empty shader source"};
    struct Open {
        int line;
        std::string stage; // "VERTEX" or "FRAGMENT" when the condition names one
    };
    // Works as a stack: each conditional is pushed with its line number and popped by its #endif.
    // What is left at the end was never closed.
    std::vector<Open> open;
    // Index 0 is VERTEX and 1 is FRAGMENT, in the order of `stages`. `section` records that a
    // conditional for the stage was seen, `main_in` that a main() was found inside one.
    bool main_in[2] = {false, false};
    bool section[2] = {false, false};
    const char* stages[2] = {"VERTEX", "FRAGMENT"};
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::string_view l(line);
        // On a blank line the search returns npos, and taking the smaller of that and the length
        // stops remove_prefix() from running past the end.
        l.remove_prefix(std::min(l.find_first_not_of(" \t"), l.size()));
        // The prefix also matches #ifdef and #ifndef, and all of them must be pushed because each
        // is closed by an #endif.
        if (l.starts_with("#if")) {
            std::string stage;
            for (const char* s : stages) {
                // Negated conditions such as #ifndef VERTEX or #if !defined(VERTEX) do not open
                // that stage's section. They are still pushed, with no stage, to keep the balance
                // right.
                if (l.find(s) != std::string_view::npos && l.find("!") == std::string_view::npos &&
                    !l.starts_with("#ifndef")) {
                    stage = s;
                }
            }
            open.push_back({number, stage});
            for (int k = 0; k < 2; ++k)
                section[k] = section[k] || stage == stages[k];
        } else if (l.starts_with("#endif")) {
            if (open.empty()) {
                faults.push_back(name + ": line " + std::to_string(number) + ": #endif without #if");
            } else {
                open.pop_back();
            }
        } else if (l.find("main(") != std::string_view::npos || l.find("main (") != std::string_view::npos) {
            // The whole stack is searched, not just its top, so a main() inside an #ifdef FOG
            // nested in the VERTEX section still counts for VERTEX.
            for (const Open& o : open) {
                for (int k = 0; k < 2; ++k)
                    main_in[k] = main_in[k] || o.stage == stages[k];
            }
        }
    }
    for (const Open& o : open)
        faults.push_back(name + ": line " + std::to_string(o.line) + ": #if is never closed");
    // A stage gives at most one fault: without a section, the missing main() is not reported as
    // well.
    for (int k = 0; k < 2; ++k) {
        if (!section[k]) {
            faults.push_back(name + ": no '#ifdef " + stages[k] + "' section");
        } else if (!main_in[k]) {
            faults.push_back(name + ": no main() under '#ifdef " + stages[k] + "'");
        }
    }
    return faults;
}

std::vector<std::string> check_shader_manifest(const std::string& text, const std::string& name,
                                               const std::string& content_dir) {
    std::vector<std::string> faults;
    nlohmann::json manifest = nlohmann::json::parse(text, nullptr, false);
    if (manifest.is_discarded()) return {name + ": not valid JSON"};
    auto shaders = manifest.is_object() ? manifest.find("shaders") : manifest.end();
    if (!manifest.is_object() || shaders == manifest.end() || !shaders->is_object()) {
        return {name + ": shaders: expected an object of name -> file"};
    }
    // Source files already checked. Several shader entries may share one file with different
    // defines, and its shape needs checking only once.
    std::set<std::string> sources;
    for (auto it = shaders->begin(); it != shaders->end(); ++it) {
        const std::string at = name + ": shader '" + it.key() + "'";
        const nlohmann::json& v = it.value();
        std::string file;
        if (v.is_string()) {
            file = v.get<std::string>();
        } else if (v.is_object()) {
            for (auto f = v.begin(); f != v.end(); ++f) {
                const std::string& key = f.key();
                // An unknown key counts as ok here because the branch below reports it under its
                // own message. For known keys this holds whether the type is right.
                bool ok = key == "file"          ? f->is_string()
                          : key == "transparent" ? f->is_boolean()
                          : key == "defines"     ? f->is_array() && std::all_of(f->begin(), f->end(),
                                                                                [](const auto& d) { return d.is_string(); })
                                                 : true;
                if (key != "file" && key != "transparent" && key != "defines") {
                    faults.push_back(at + ": unknown key '" + key + "'");
                } else if (!ok) {
                    const char* expected = key == "file" ? "string" : key == "transparent" ? "bool" : "list of strings";
                    faults.push_back(at + ": " + key + ": expected " + expected + ", got " + json_kind(*f));
                }
            }
            // A "file" of the wrong type matches neither branch because the loop above has already
            // reported it. The name then stays empty and the source check is skipped.
            if (auto f = v.find("file"); f != v.end() && f->is_string()) {
                file = f->get<std::string>();
            } else if (f == v.end()) {
                faults.push_back(at + ": file: missing");
            }
        } else {
            faults.push_back(at + ": expected a file name or {\"file\": ...}, got " + json_kind(v));
        }
        if (file.empty()) continue;
        std::string source;
        // A file that cannot be read is not added to `sources`, so each shader entry naming it
        // gets a fault under its own name.
        if (!read_text_file(content_dir + "/shaders/" + file, source)) {
            faults.push_back(at + ": cannot read 'shaders/" + file + "'");
        } else if (sources.insert(file).second) {
            for (auto& f : check_shader_source(source, "shaders/" + file))
                faults.push_back(std::move(f));
        }
    }
    return faults;
}

} // namespace

Report check(const std::vector<std::string>& paths, const std::string& content_dir) {
    Report report;
    // The normalised form is used for comparing and shortening paths, while the loader and the
    // number check are given the folder as it was passed in.
    std::string content_full = content_dir.empty() ? std::string() : normal(content_dir);
    std::vector<std::string> names;
    for (const auto& p : paths)
        collect(p, names);

    std::vector<File> files;
    std::unordered_set<std::string> seen_files;
    std::set<std::string> seen_faults;
    // Returns how many faults were new. Callers add "> 0" to the file count, which adds 1 or 0, so
    // a file whose faults were all reported before does not count as faulty.
    auto add_faults = [&](const std::vector<std::string>& faults) {
        int added = 0;
        for (const auto& f : faults) {
            // A prefab or level checked through several scenes reports its own faults once
            if (seen_faults.insert(f).second) {
                report.faults.push_back(f);
                ++added;
            }
        }
        return added;
    };

    for (const auto& full : names) {
        // The same file can arrive twice, for example when a folder and a file inside it are both
        // given. Only the first is handled.
        if (!seen_files.insert(full).second) continue;
        File f;
        f.full = full;
        f.name = display_name(full, content_full);
        if (!read_text_file(full, f.text)) {
            ++report.files_checked;
            report.files_with_faults += add_faults({f.name + ": cannot read the file"}) > 0;
            continue;
        }
        const fs::path ext = fs::path(full).extension();
        if (ext == ".gltf" || ext == ".glb") {
            std::string why;
            ++report.files_checked;
            if (!parse_model(f.text, f.name, why)) report.files_with_faults += add_faults({why}) > 0;
            continue;
        }
        // These two are recognised by their exact place in the content folder. A settings.json
        // anywhere else goes on to be classified by its keys.
        if (!content_full.empty() &&
            (full == content_full + "/settings.json" || full == content_full + "/shaders/shaders.json")) {
            ++report.files_checked;
            std::vector<std::string> faults = full.ends_with("/settings.json")
                                                  ? check_settings(f.text, f.name, content_full)
                                                  : check_shader_manifest(f.text, f.name, content_full);
            report.files_with_faults += add_faults(faults) > 0;
            continue;
        }
        JsonDoc doc;
        std::string why;
        // The text is passed without being moved, because the second pass loads the file from it
        // again.
        if (!doc.parse(f.text, why)) {
            ++report.files_checked;
            report.files_with_faults += add_faults({f.name + ": not valid JSON: " + why}) > 0;
            continue;
        }
        f.kind = classify(doc);
        // JSON with none of the known keys is listed as skipped and does not count as checked.
        if (f.kind == FileKind::Other) {
            report.skipped.push_back(f.name);
            continue;
        }
        // The number faults are stored with the file and not reported yet, so that an included
        // level's faults can be counted with the scene that includes it.
        NumberCheck numbers(f.name, content_dir, f.number_faults);
        if (f.kind == FileKind::Prefab) {
            numbers.prefab(doc.root());
        } else {
            numbers.scene_or_level(doc.root());
        }
        files.push_back(std::move(f));
    }
    // The content folder itself is checked: the game cannot start without its settings
    std::error_code ec;
    const std::string settings_full = content_full + "/settings.json";
    // If the settings file is in the list it has already been read or reported. Otherwise it is
    // missed only when the content folder itself was asked for: checking a single scene does not
    // demand it.
    if (!content_full.empty() && std::find(names.begin(), names.end(), settings_full) == names.end()) {
        for (const auto& p : paths) {
            if (normal(p) == content_full && !fs::exists(settings_full, ec)) {
                ++report.files_checked;
                report.files_with_faults +=
                    add_faults({"settings.json: missing; the game reads its build list from it"}) > 0;
                break;
            }
        }
    }

    // Scenes first: the level files they include are checked with them, where their references resolve
    std::unordered_set<std::string> included;
    // These pointers lead into `files`, so nothing may be added to or removed from that vector
    // from here on.
    std::map<std::string, const File*> by_path;
    for (const File& f : files)
        by_path[f.full] = &f;
    for (const File& f : files) {
        if (f.kind != FileKind::Scene) continue;
        SceneLoadResult r = load_quietly(f.text, f.name, content_dir);
        r.faults.insert(r.faults.end(), f.number_faults.begin(), f.number_faults.end());
        for (const auto& read : r.files_read) {
            // The loader's paths are normalised to match the keys of `by_path`, which were made
            // the same way.
            std::string full = normal(read);
            // An included level's numbers are checked with the scene, like the rest of it
            if (auto it = by_path.find(full);
                it != by_path.end() && it->second->kind == FileKind::Level && included.insert(full).second) {
                // Reached only for the first scene that includes the level. Later scenes find it
                // in `included` already and do not add its numbers again.
                r.faults.insert(r.faults.end(), it->second->number_faults.begin(), it->second->number_faults.end());
            }
            // A level marked here is passed over in the next loop, so it is never loaded on its
            // own, where references to the scene's objects could not resolve.
            included.insert(full);
        }
        ++report.files_checked;
        report.files_with_faults += add_faults(r.faults) > 0;
    }
    for (const File& f : files) {
        SceneLoadResult r;
        if (f.kind == FileKind::Prefab) {
            // A prefab is checked as a scene holding one instance of it. The scene around it is not a file, so
            // it gets a label of its own (the prefab's name would look like the prefab including itself)
            std::string text = R"({"objects": [{"prefab": )" +
                               nlohmann::json(f.name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                               "}]}";
            // For a prefab named ships/boat.json the text is {"objects": [{"prefab":
            // "ships/boat.json"}]}. dump() does the quoting, so a quote or backslash in the name
            // cannot break the JSON, and invalid UTF-8 is replaced instead of throwing.
            r = load_quietly(text, f.name + " (placed once)", content_dir);
        } else if (f.kind == FileKind::Level) {
            // Only a level that no loaded scene included is left to be checked by itself.
            if (included.count(f.full)) continue;
            r = load_quietly(f.text, f.name, content_dir);
        } else {
            continue;
        }
        ++report.files_checked;
        r.faults.insert(r.faults.end(), f.number_faults.begin(), f.number_faults.end());
        report.files_with_faults += add_faults(r.faults) > 0;
    }
    return report;
}

namespace {

// The exit codes described here are the values run() returns, so the two must be kept in step.
const char* kUsage =
    "usage: tidehaul-lint [--content DIR] [--quiet] [PATH...]\n"
    "\n"
    "Checks scene, prefab and level files (every *.json under each folder PATH, or the files given; by\n"
    "default the content folder), the content folder's settings.json (with its build list) and shader\n"
    "manifest, and every *.gltf/*.glb model, and prints one line per fault:\n"
    "  FILE: object 'PATH': Type.field: message\n"
    "\n"
    "  --content DIR  folder that include and prefab paths are relative to (default: the build's content)\n"
    "  --quiet        no summary line\n"
    "  --help         this text\n"
    "\n"
    "Exit status: 0 no faults, 1 content faults, 2 usage error.\n";

} // namespace

// Faults go to `out`, while the summary and usage errors go to `err`, so the fault list can be
// piped on its own. Arguments are handled from left to right: --help ends the run at once, but not
// if a bad option came before it.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string content_dir = TIDEHAUL_CONTENT_DIR;
    bool quiet = false;
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a == "--quiet" || a == "-q") {
            quiet = true;
        } else if (a == "--content") {
            if (i + 1 >= args.size()) {
                err << "tidehaul-lint: --content needs a folder (see --help)\n";
                return 2;
            }
            // The increment uses up the following argument, so the loop does not treat it as an
            // option or a path.
            content_dir = args[++i];
        } else if (a.rfind("--content=", 0) == 0) {
            // 10 is the length of "--content=".
            content_dir = a.substr(10);
        } else if (a.size() > 1 && a[0] == '-') {
            err << "tidehaul-lint: unknown option '" << a << "' (see --help)\n";
            return 2;
        } else {
            paths.push_back(a);
        }
    }
    std::error_code ec;
    // The folder is required even when explicit paths are given, because includes and prefabs
    // inside those files are resolved against it.
    if (!fs::is_directory(content_dir, ec)) {
        err << "tidehaul-lint: content folder '" << content_dir << "' not found (give one with --content)\n";
        return 2;
    }
    if (paths.empty()) paths.push_back(content_dir);
    for (const auto& p : paths) {
        // All paths are tested before any work starts, so a mistyped one ends with status 2 and
        // not as a content fault with status 1.
        if (!fs::exists(p, ec)) {
            err << "tidehaul-lint: no such file or folder '" << p << "'\n";
            return 2;
        }
    }

    Report report = check(paths, content_dir);
    for (const auto& f : report.faults)
        out << f << '\n';
    // Flushing here puts the fault lines ahead of the summary when both streams go to the same
    // terminal.
    out.flush();
    if (!quiet) {
        if (report.faults.empty()) {
            err << "tidehaul-lint: " << report.files_checked << " files, no faults\n";
        } else {
            err << "tidehaul-lint: " << report.faults.size() << (report.faults.size() == 1 ? " fault" : " faults")
                << " in " << report.files_with_faults << " of " << report.files_checked << " files\n";
        }
    }
    return report.faults.empty() ? 0 : 1;
}

} // namespace th::lint
