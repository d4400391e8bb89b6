#pragma once
// tidehaul-lint: loads every scene, prefab and level file it is given and reports each content fault as one
// line, "FILE: object 'PATH': Type.field: message". Scene files have "scene" (and "objects"), prefab files
// "root", level files only "objects"; other JSON files (settings) are not scene content and are skipped.
// A level file that some scene includes is checked as part of that scene; one that none includes is checked
// on its own.
#include <iosfwd>
#include <string>
#include <vector>

namespace th::lint {

enum class FileKind { Scene, Prefab, Level, Other, Broken };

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
