#include "tools/lint/lint.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <unordered_set>

#include "engine/core/json_reader.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"

#ifndef TIDEHAUL_CONTENT_DIR
#define TIDEHAUL_CONTENT_DIR "content"
#endif

namespace th::lint {
namespace {

namespace fs = std::filesystem;

std::string normal(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    return (ec ? p : abs).lexically_normal().string();
}

// How a file is named in messages: relative to the content folder when it is inside it (as scenes name their
// includes and prefabs), else its full path
std::string display_name(const std::string& full, const std::string& content_full) {
    if (!content_full.empty()) {
        std::string prefix = content_full.back() == '/' ? content_full : content_full + "/";
        if (full.rfind(prefix, 0) == 0) return full.substr(prefix.size());
    }
    return full;
}

FileKind classify(const JsonDoc& doc) {
    JsonRef root = doc.root();
    if (!root.is_object()) return FileKind::Other;
    if (root.find("scene")) return FileKind::Scene;
    if (root.find("root")) return FileKind::Prefab;
    if (root.find("objects")) return FileKind::Level;
    return FileKind::Other;
}

struct File {
    std::string full; // absolute, normalised
    std::string name; // as shown in messages
    std::string text;
    FileKind kind = FileKind::Other;
};

void collect(const fs::path& path, std::vector<std::string>& out) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::vector<std::string> found;
        for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file(ec) && it->path().extension() == ".json") found.push_back(normal(it->path()));
        }
        // Directory order is arbitrary; messages come out in a stable order
        std::sort(found.begin(), found.end());
        out.insert(out.end(), found.begin(), found.end());
    } else {
        out.push_back(normal(path));
    }
}

// Loads `text` into a world of its own. The world stays in one open batch, so no behaviour's hooks run:
// the lint looks at content, it does not start the game.
SceneLoadResult load_quietly(const std::string& text, const std::string& label, const std::string& content_dir) {
    World world;
    world.begin_batch();
    return load_scene_text(world, text, label, content_dir);
}

} // namespace

Report check(const std::vector<std::string>& paths, const std::string& content_dir) {
    Report report;
    std::string content_full = content_dir.empty() ? std::string() : normal(content_dir);
    std::vector<std::string> names;
    for (const auto& p : paths)
        collect(p, names);

    std::vector<File> files;
    std::unordered_set<std::string> seen_files;
    std::set<std::string> seen_faults;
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
        if (!seen_files.insert(full).second) continue;
        File f;
        f.full = full;
        f.name = display_name(full, content_full);
        if (!read_text_file(full, f.text)) {
            ++report.files_checked;
            report.files_with_faults += add_faults({f.name + ": cannot read the file"}) > 0;
            continue;
        }
        JsonDoc doc;
        std::string why;
        if (!doc.parse(f.text, why)) {
            ++report.files_checked;
            report.files_with_faults += add_faults({f.name + ": not valid JSON: " + why}) > 0;
            continue;
        }
        f.kind = classify(doc);
        if (f.kind == FileKind::Other) {
            report.skipped.push_back(f.name);
            continue;
        }
        files.push_back(std::move(f));
    }

    // Scenes first: the level files they include are checked with them, where their references resolve
    std::unordered_set<std::string> included;
    for (const File& f : files) {
        if (f.kind != FileKind::Scene) continue;
        SceneLoadResult r = load_quietly(f.text, f.name, content_dir);
        for (const auto& read : r.files_read)
            included.insert(normal(read));
        ++report.files_checked;
        report.files_with_faults += add_faults(r.faults) > 0;
    }
    for (const File& f : files) {
        SceneLoadResult r;
        if (f.kind == FileKind::Prefab) {
            // A prefab is checked as a scene holding one instance of it. The scene around it is not a file, so
            // it gets a label of its own (the prefab's name would look like the prefab including itself)
            std::string text = R"({"objects": [{"prefab": )" + nlohmann::json(f.name).dump() + "}]}";
            r = load_quietly(text, f.name + " (placed once)", content_dir);
        } else if (f.kind == FileKind::Level) {
            if (included.count(f.full)) continue;
            r = load_quietly(f.text, f.name, content_dir);
        } else {
            continue;
        }
        ++report.files_checked;
        report.files_with_faults += add_faults(r.faults) > 0;
    }
    return report;
}

namespace {

const char* kUsage =
    "usage: tidehaul-lint [--content DIR] [--quiet] [PATH...]\n"
    "\n"
    "Checks scene, prefab and level files (every *.json under each folder PATH, or the files given; by\n"
    "default the content folder) and prints one line per fault:\n"
    "  FILE: object 'PATH': Type.field: message\n"
    "\n"
    "  --content DIR  folder that include and prefab paths are relative to (default: the build's content)\n"
    "  --quiet        no summary line\n"
    "  --help         this text\n"
    "\n"
    "Exit status: 0 no faults, 1 content faults, 2 usage error.\n";

} // namespace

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
            content_dir = args[++i];
        } else if (a.rfind("--content=", 0) == 0) {
            content_dir = a.substr(10);
        } else if (a.size() > 1 && a[0] == '-') {
            err << "tidehaul-lint: unknown option '" << a << "' (see --help)\n";
            return 2;
        } else {
            paths.push_back(a);
        }
    }
    std::error_code ec;
    if (!fs::is_directory(content_dir, ec)) {
        err << "tidehaul-lint: content folder '" << content_dir << "' not found (give one with --content)\n";
        return 2;
    }
    if (paths.empty()) paths.push_back(content_dir);
    for (const auto& p : paths) {
        if (!fs::exists(p, ec)) {
            err << "tidehaul-lint: no such file or folder '" << p << "'\n";
            return 2;
        }
    }

    Report report = check(paths, content_dir);
    for (const auto& f : report.faults)
        out << f << '\n';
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
