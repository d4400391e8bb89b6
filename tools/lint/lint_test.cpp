// tidehaul-lint names file, object path and field for every fault of a broken content folder, is quiet about
// a clean one, and tells usage errors apart by its exit status.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdio.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/engine_fixture.h"
#include "tools/lint/lint.h"

namespace th::lint {
namespace {

using Lines = std::vector<std::string>;

// Fault lines show files relative to the content folder, as in "scenes/broken.json", so the
// expected texts below hold wherever the fixtures are stored.
const std::string kContent = test::fixture_path("lint/content");

// Cuts text at each newline and drops the newline itself: "a\nb\n" and "a\nb" both give two lines,
// so a missing final newline goes unnoticed. Empty text gives no lines, which is what the checks
// for silent output rely on. A blank line in the middle is kept as an empty string.
Lines split(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// What one lint run left behind, whether from run_lint or run_binary. The error text stays one
// string so that tests compare it exactly, final newline included.
struct Outcome {
    int status;
    Lines out;
    std::string err;
};

// Runs the command line inside the test process, with string streams in place of the console. The
// component types are registered first, because check() needs them. This happens on every call, so
// registering again in the same process has to be harmless.
Outcome run_lint(const std::vector<std::string>& args) {
    test::register_test_types();
    std::ostringstream out;
    std::ostringstream err;
    int status = run(args, out, err);
    return {status, split(out.str()), err.str()};
}

TEST(Lint, BrokenContentGivesOneLinePerFaultAndExitOne) {
    // No PATH is given, so the folder named by --content is itself what gets checked.
    Outcome r = run_lint({"--content", kContent});
    EXPECT_EQ(r.status, 1);
    // The glTF parser words its own reasons
    ASSERT_FALSE(r.out.empty());
    // rfind with position 0 can match only at the very start, so a result of 0 means the line
    // begins with this prefix. The rest of the line is left open.
    EXPECT_EQ(r.out[0].rfind("models/broken.gltf: not a glTF model: ", 0), 0u) << r.out[0];
    const Lines expected = {
        "scenes/truncated.json: not valid JSON: parse error at line 2, column 1: expected ',' or ']'",
        // The settings: types of what the game reads, and a build list naming a scene that isn't there
        "settings.json: privacy_policy: expected string, got number 42",
        "settings.json: build_list[1]: scene 'Gone': no scene file 'scenes/gone.json'",
        // The shader manifest and the sources it names
        "shaders/shaders.json: shader 'Missing': cannot read 'shaders/nope.glsl'",
        "shaders/shaders.json: shader 'Odd': unknown key 'blend'",
        "shaders/shaders.json: shader 'Odd': file: expected string, got number 3",
        "shaders/one_stage.glsl: line 2: #if is never closed",
        "shaders/one_stage.glsl: no '#ifdef FRAGMENT' section",
        "scenes/broken.json: object 'UI/Timer': Probe.speed: expected number, got string \"fast\"",
        "scenes/broken.json: object 'UI/Timer': Probe.sped: unknown field",
        "scenes/broken.json: object 'UI/Timer': Frobnicator: unknown component type",
        "scenes/broken.json: object 'UI/Clock': id: duplicate id 'timer' (also on 'UI/Timer')",
        "levels/faulty_level.json: object 'Level02': Probe.count: expected int, got number 2.5",
        "scenes/broken.json: include: cannot read 'levels/missing.json'",
        "scenes/broken.json: object 'UI/Timer': Probe.target: dangling reference 'UI/Nowhere'",
        "scenes/broken.json: object 'Dock': Probe.targets: dangling reference '#nobody'",
        // Numbers no level could mean, in the scene, a prefab override and the level it includes
        "scenes/broken.json: object 'UI/Clock': scale: 1e+30 is out of range (at most 10000 either way)",
        "scenes/broken.json: object 'Dock': Probe.offset: 1e+300 does not fit a float",
        "scenes/broken.json: object 'Buoy/Light': position: -250000 is out of range (at most 100000 either way)",
        "levels/faulty_level.json: object 'Level02': position: 200000 is out of range (at most 100000 either way)",
        "levels/orphan.json: object 'Spare': Probe.flag: expected bool, got string \"yes\"",
        "prefabs/bad.json: object 'Bad': MeshFilter.mesh: expected string, got number 3",
        "prefabs/bad.json: object 'Bad': MeshFilter.colour: unknown field",
    };
    // The first line was compared by its prefix above. The others must match in text and in order,
    // so a change to the order in which faults are found breaks this test too.
    EXPECT_EQ(Lines(r.out.begin() + 1, r.out.end()), expected);
    // 24 is the glTF line plus the 23 expected above. The 7 is not the number of different file
    // names in those lines, which is nine.
    EXPECT_EQ(r.err, "tidehaul-lint: 24 faults in 7 of 10 files\n");
}

TEST(Lint, IncludedLevelsAreCheckedWithTheirSceneAndOtherJsonIsSkipped) {
    test::register_test_types();
    Report report = check({kContent}, kContent);
    EXPECT_EQ(report.skipped, Lines{"notes.json"});
    // The clean level names an object of the scene that includes it: no dangling reference, and no
    // standalone check of it either; the good model and shader give nothing
    for (const auto& f : report.faults) {
        // The search covers the whole line, so a mention inside another file's message fails as
        // well.
        EXPECT_EQ(f.find("clean_level.json"), std::string::npos) << f;
        EXPECT_EQ(f.find("buoy.json"), std::string::npos) << f;
        EXPECT_EQ(f.find("scenes/clean.json"), std::string::npos) << f;
        EXPECT_EQ(f.find("cone.gltf"), std::string::npos) << f;
        EXPECT_EQ(f.find("good.glsl"), std::string::npos) << f;
    }
}

// Each number at and just past its limit, in a scene of its own
TEST(Lint, NumbersAreCheckedAgainstTheirLimits) {
    test::register_test_types();
    struct Case {
        const char* object; // the object's keys
        const char* fault;  // "" when the scene is clean
    };
    // Each row adds one key to an otherwise plain object. Limits are inclusive: a speed of 1e9
    // passes. 3.5e38 is past both 1e9 and the largest float, about 3.4e38, and must give only the
    // float fault. The last row gives just the start of its message, with the path 'Thing/Kid' to
    // show that children are checked too.
    const Case cases[] = {
        {R"("scale": [10000, -10000, 0])", ""},
        {R"("scale": [1, 10001, 1])", "scale: 10001 is out of range (at most 10000 either way)"},
        {R"("position": [-100000, 0, 100000])", ""},
        {R"("position": [0, -100001, 0])", "position: -100001 is out of range (at most 100000 either way)"},
        {R"("rotation": [0, 100001, 0])", "rotation: 100001 is out of range (at most 100000 either way)"},
        {R"("components": [{"type": "Probe", "speed": 1e9}])", ""},
        {R"("components": [{"type": "Probe", "speed": -1e10}])",
         "Probe.speed: -1e+10 is out of range (at most 1e+09 either way)"},
        {R"("components": [{"type": "Probe", "offset": [0, 0, 3.5e38]}])",
         "Probe.offset: 3.5e+38 does not fit a float"},
        {R"("children": [{"name": "Kid", "scale": [1, 1, 2e4]}])", "object 'Thing/Kid': scale: 20000"},
    };
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::string dir = ::testing::TempDir() + "tidehaul-lint-numbers-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/numbers.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before check() reads it. Opening it again for the next case empties the old
        // content.
        std::ofstream(file) << R"({"scene": "Numbers", "objects": [{"name": "Thing", )" << c.object << "}]}";
        // The file is passed, not its folder; passing the folder would add the fault about the
        // missing settings.json to every case.
        Report report = check({file}, dir);
        if (*c.fault == 0) {
            EXPECT_TRUE(report.faults.empty()) << ::testing::PrintToString(report.faults);
        } else {
            // Exactly one fault is required, and the ASSERT stops the test before faults[0] could
            // be read from an empty list.
            ASSERT_EQ(report.faults.size(), 1u) << ::testing::PrintToString(report.faults);
            EXPECT_NE(report.faults[0].find(c.fault), std::string::npos) << report.faults[0];
        }
    }
    // Checked as a content folder, a clean scene alone is not enough: the game starts from the settings
    std::ofstream(file) << R"({"scene": "Numbers", "objects": [{"name": "Thing"}]})";
    // The same folder is now both the path and the content folder, which makes it a content folder
    // checked as a whole.
    Report folder = check({dir}, dir);
    EXPECT_EQ(folder.faults, Lines{"settings.json: missing; the game reads its build list from it"});
    std::filesystem::remove_all(dir);
}

TEST(Lint, GivenFilesAreCheckedAlone) {
    Outcome clean = run_lint({"--content", kContent, kContent + "/scenes/clean.json", kContent + "/prefabs/buoy.json"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_TRUE(clean.out.empty()) << ::testing::PrintToString(clean.out);
    EXPECT_EQ(clean.err, "tidehaul-lint: 2 files, no faults\n");

    // A level checked without its scene cannot see the scene's objects
    Outcome level = run_lint({"--quiet", "--content=" + kContent, kContent + "/levels/clean_level.json"});
    EXPECT_EQ(level.status, 1);
    EXPECT_EQ(level.out,
              Lines{"levels/clean_level.json: object 'Level01': Probe.target: dangling reference 'Main Camera'"});
    EXPECT_EQ(level.err, "");
}

TEST(Lint, UsageErrorsExitTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
        int status;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "tidehaul-lint: unknown option '--frobnicate' (see --help)\n", 2},
        {{"--content", kContent, "/no/such/place.json"},
         "tidehaul-lint: no such file or folder '/no/such/place.json'\n",
         2},
        {{"--content"}, "tidehaul-lint: --content needs a folder (see --help)\n", 2},
        {{"--content", "/no/such/folder"},
         "tidehaul-lint: content folder '/no/such/folder' not found (give one with --content)\n",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Outcome r = run_lint(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        // A usage error must leave the fault output empty, so that its text is never taken for a
        // fault line.
        EXPECT_TRUE(r.out.empty());
    }
    // Asking for help is no error: the usage text goes to the normal output and the status is 0.
    Outcome help = run_lint({"--help"});
    EXPECT_EQ(help.status, 0);
    ASSERT_FALSE(help.out.empty());
    EXPECT_EQ(help.out[0], "usage: tidehaul-lint [--content DIR] [--quiet] [PATH...]");
}

// The real executable, as CI runs it: output lines and exit status
Outcome run_binary(const std::string& args) {
    // The shell splits this string, so args must hold no paths with spaces or shell characters.
    // Error output is discarded, which is why err stays empty in the result.
    std::string command = std::string(TIDEHAUL_LINT_EXE) + " " + args + " 2>/dev/null";
    // The status starts at -1, which no normal exit gives, so a command that could not be started
    // matches no expected status.
    Outcome r{-1, {}, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return r;
    }
    std::string text;
    char buffer[4096];
    // Reads until fread returns 0. Emptying the pipe before pclose lets the program finish writing
    // however long its output is. The buffer has no terminating zero, so the byte count is passed
    // along.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, n);
    }
    int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, so the code has to be extracted. A program
    // ended by a signal has none and gives -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = split(text);
    return r;
}

TEST(LintExecutable, ExitStatusAndLines) {
    // The executable is a separate process that registers its own types in main.cpp; the test
    // types that run_lint registers do not reach it.
    std::string dir = test::fixture_path("lint/core_only");
    Outcome bad = run_binary("--content " + dir + " " + dir);
    EXPECT_EQ(bad.status, 1);
    // The extra parentheses keep the macro from taking the comma between the two strings as the
    // start of another argument.
    EXPECT_EQ(bad.out, (Lines{"bad.json: object 'Cam': Camera.fov: unknown field",
                              "bad.json: object 'Cam': Frobnicator: unknown component type"}));
    Outcome good = run_binary("--content " + dir + " " + dir + "/good.json");
    EXPECT_EQ(good.status, 0);
    EXPECT_TRUE(good.out.empty());
    EXPECT_EQ(run_binary("--bogus").status, 2);
    EXPECT_EQ(run_binary("--help").status, 0);
}

} // namespace
} // namespace th::lint
