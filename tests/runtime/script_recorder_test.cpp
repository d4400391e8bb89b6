/*
 * Checks how a played session becomes a script file. Input is added as it happens and end_frame
 * closes the frame it belongs to, writing the input first and the frame time after it; runs of
 * idle frames with the same time become one line. The text goes to a side file ending in .part,
 * and only finish puts it in place of the target, so an older recording survives until then.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/runtime/script_recorder.h"

namespace th {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so the comparisons below fail on a missing
// file without a separate check.
std::string read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ScriptRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Process id and test name together keep tests that run at the same time out of each
        // other's folder.
        dir = fs::temp_directory_path() / ("tidehaul-recorder-" + std::to_string(::getpid()) + "-" + test);
        // Clears what an earlier run that stopped before its TearDown may have left under the same
        // name.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Sets only the two fields a key action needs; the others keep their defaults.
ScriptAction key(ScriptAction::Kind kind, const char* name) {
    ScriptAction a;
    a.kind = kind;
    a.target = name;
    return a;
}

TEST_F(ScriptRecorderTest, WritesEachFrameAfterItsInputAndJoinsIdleFrames) {
    const fs::path file = dir / "rec.txt";
    std::ofstream(file) << "an older recording\n";
    ScriptRecorder r;
    std::string error;
    ASSERT_TRUE(r.open(file.string(), {"made by a test"}, error)) << error;
    r.end_frame(0.02f);
    r.end_frame(0.02f);
    r.end_frame(0.02f);
    r.add(key(ScriptAction::Kind::KeyDown, "up"));
    r.end_frame(0.0171f);
    // Until the recording finishes, the older file stands and the frames go to FILE.part
    EXPECT_EQ(read(file), "an older recording\n");
    // The keydown ends the run of three equal idle frames, so they come out as "frame 0.02 3"
    // before it.
    EXPECT_EQ(read(r.part_path()), "# made by a test\nframe 0.02 3\nkeydown up\nframe 0.0171\n");
    // Same time as the frame before, yet the finished file has two lines: the earlier frame
    // carried input, and only idle frames are joined.
    r.end_frame(0.0171f);
    r.end_frame(0.03f);
    // Input of a frame that never ran stays out
    r.add(key(ScriptAction::Kind::KeyUp, "up"));
    // Three frames of 0.02, two of 0.0171 and one of 0.03. The key added after the last end_frame
    // doesn't make a seventh.
    EXPECT_EQ(r.frames(), 6);
    ASSERT_TRUE(r.finish(error)) << error;
    EXPECT_EQ(read(file), "# made by a test\nframe 0.02 3\nkeydown up\nframe 0.0171\nframe 0.0171\nframe 0.03\n");
    EXPECT_FALSE(fs::exists(dir / "rec.txt.part"));
}

TEST_F(ScriptRecorderTest, AnUnwritableFileIsAnErrorNamingIt) {
    ScriptRecorder r;
    std::string error;
    // The folder "missing" is never created, and open doesn't create it either.
    const std::string path = (dir / "missing" / "rec.txt").string();
    EXPECT_FALSE(r.open(path, {}, error));
    EXPECT_EQ(error, "cannot write the recording '" + path + "': No such file or directory");
    EXPECT_FALSE(r.is_open());
}

TEST_F(ScriptRecorderTest, ARecordingThatCannotBeRenamedSaysSo) {
    // The target is a folder that is not empty: the rename fails, and the frames stay in FILE.part
    const fs::path target = dir / "taken";
    fs::create_directories(target / "inside");
    ScriptRecorder r;
    std::string error;
    ASSERT_TRUE(r.open(target.string(), {}, error)) << error;
    r.add(key(ScriptAction::Kind::KeyDown, "a"));
    r.end_frame(0.5f);
    EXPECT_FALSE(r.finish(error));
    // Only the start is compared, since the reason after the colon comes from the system.
    EXPECT_EQ(error.rfind("cannot write the recording '" + target.string() + "': ", 0), 0u) << error;
    // No header lines were passed to open, so the text begins with the input itself.
    EXPECT_EQ(read(dir / "taken.part"), "keydown a\nframe 0.5\n");
}

} // namespace
} // namespace th
