// tidehaul-lint: checks scene content; see tools/lint/lint.h and --help.
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/log/log.h"

#include "app/all_types.h"
#include "tools/lint/lint.h"

int main(int argc, char** argv) {
    // Every component type a scene may name must be known, or the lint reports it as unknown.
    th::register_all_types(th::registry());

    // Components may log while they are built; the lint's own lines are the report
    th::log::set_stderr_enabled(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return th::lint::run(args, std::cout, std::cerr);
}
