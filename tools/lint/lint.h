#pragma once
// tidehaul-lint: loads every scene, prefab and level file it is given and reports each content fault as one
// line, "FILE: object 'PATH': Type.field: message". Scene files have "scene" (and "objects"), prefab files
// "root", level files only "objects"; other JSON files are not scene content and are skipped.
// A level file that some scene includes is checked as part of that scene; one that none includes is checked
// on its own. Numbers no level could mean (beyond a float, a position or rotation past 100000, a scale past
// 10000, any other number past 1e9) are faults too.
//
// Besides the scenes, the content folder's own files are checked when they are among the paths:
// - settings.json: the types of the values the game reads, and the build list, whose every scene file must
//   exist (a content folder checked as a whole without settings.json is a fault);
// - shaders/shaders.json: its entries, the source files they name, and the shape of each source (a VERTEX and
//   a FRAGMENT section with a main() each, balanced #if/#endif; compiling needs a GPU and is the renderer's);
// - *.gltf and *.glb models: each must load as the game loads it.
#include <iosfwd>
#include <string>
#include <vector>

namespace th::lint {

enum class FileKind { Scene, Prefab, Level, Other, Broken }; // of the JSON files

struct Report {
    std::vector<std::string> faults;
    int files_checked = 0;
    int files_with_faults = 0;
    // Files that are not scene content, as shown in messages
    std::vector<std::string> skipped;
};

// Checks the files and, recursively, every *.json under the folders in `paths`. Includes and prefabs are
// looked up under `content_dir`. Component types must be registered before.
Report check(const std::vector<std::string>& paths, const std::string& content_dir);

// The command line: `tidehaul-lint [--content DIR] [--quiet] [PATH...]`. Faults go to `out`, usage errors
// and the summary to `err`. Returns the exit code: 0 clean, 1 content faults, 2 usage error.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace th::lint
