// Smoke test of the real window: the game draws the main menu and a level into PNGs that are not blank.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;

bool have_xvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    size_t distinct(int x0, int y0, int x1, int y1) const {
        std::set<unsigned> colours;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
                colours.insert(static_cast<unsigned>(p[0]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[2]);
            }
        }
        return colours.size();
    }
};

bool load(const fs::path& file, Picture& out) {
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &out.w, &out.h, &n, 3);
    if (!data) return false;
    out.rgb.assign(data, data + static_cast<size_t>(out.w * out.h * 3));
    stbi_image_free(data);
    return true;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_xvfb() && !std::getenv("DISPLAY")) GTEST_SKIP() << "skipped: no display and no xvfb-run";
        // Named by process too: other builds run these tests at the same time
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("tidehaul-shot-" + std::to_string(::getpid()) + "-" + test);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The executable path and these arguments are fixed in this file
    int shoot(const std::string& args, const fs::path& png) {
        std::string prefix =
            have_xvfb() ? "xvfb-run -a -e " + (dir / "xvfb.txt").string() + " -s \"-screen 0 1280x720x24\" " : "";
        // The GL and windowing libraries keep allocations that a leak checker reports; our own code's leaks
        // are checked by the headless tests
        prefix = "env ASAN_OPTIONS=detect_leaks=0 " + prefix;
        std::string cmd = prefix + TIDEHAUL_EXE + std::string(" ") + args + " --screenshot " + png.string() +
                          " --data-dir " + dir.string() + " >" + (dir / "out.txt").string() + " 2>&1";
        // On a busy machine xvfb-run now and then gives up before it starts the game (status 1, nothing
        // printed); only then is the shot taken again
        int code = -1;
        for (int attempt = 0; attempt < 3; ++attempt) {
            int status = std::system(cmd.c_str());
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::error_code ec;
            if (code == 0 || fs::file_size(dir / "out.txt", ec) > 0) break;
        }
        return code;
    }
    // The end of what the last shot printed, for failure messages
    std::string output() const {
        std::ifstream in(dir / "out.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::string text = std::to_string(lines.size()) + " lines of output\n";
        for (size_t n = lines.size() > 30 ? lines.size() - 30 : 0; n < lines.size(); ++n)
            text += lines[n] + "\n";
        std::ifstream xvfb(dir / "xvfb.txt");
        for (std::string line; std::getline(xvfb, line);)
            text += "xvfb-run: " + line + "\n";
        return text;
    }
    fs::path dir;
};

TEST_F(ScreenshotTest, MainMenuIsDrawn) {
    fs::path png = dir / "menu.png";
    ASSERT_EQ(shoot("--frames 20", png), 0) << output();
    Picture p;
    ASSERT_TRUE(load(png, p));
    EXPECT_EQ(p.w, 1280);
    EXPECT_EQ(p.h, 720);
    EXPECT_GT(p.distinct(0, 0, p.w, p.h), 500u);
}

TEST_F(ScreenshotTest, LevelShowsTheWorldAndTheHud) {
    fs::path png = dir / "level.png";
    ASSERT_EQ(shoot("--level 2 --frames 60", png), 0) << output();
    Picture p;
    ASSERT_TRUE(load(png, p));
    EXPECT_GT(p.distinct(0, 0, p.w, p.h), 500u);
    // The countdown sits top centre; the pause button top right
    EXPECT_GT(p.distinct(540, 10, 740, 80), 20u);
    EXPECT_GT(p.distinct(1160, 20, 1260, 100), 5u);
}

std::string read_all(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void replace_in(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = read_all(file);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file << " has no '" << from << "'";
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::trunc) << text;
}

// --content: shaders and models come from the given folder; a broken one there is named, and the installed
// one stands in so the level still plays
TEST_F(ScreenshotTest, AContentFolderBringsItsOwnShadersAndModels) {
    fs::path content = dir / "content";
    fs::copy(TIDEHAUL_CONTENT_DIR, content, fs::copy_options::recursive);
    replace_in(content / "shaders/sky.glsl", "frag_color = vec4(col, 1.0);", "frag_color = vec4(1.0, 0.0, 1.0, 1.0);");
    std::ofstream(content / "shaders/water.glsl", std::ios::trunc) << "#ifdef VERTEX\nnot glsl\n#endif\n";
    std::ofstream(content / "models/enemy_ship.gltf", std::ios::trunc) << "{ not json";

    fs::path png = dir / "level.png";
    ASSERT_EQ(shoot("--level 2 --frames 10 --content " + content.string(), png), 0) << read_all(dir / "out.txt");
    std::string out = read_all(dir / "out.txt");
    for (const std::string& said :
         std::vector<std::string>{"shader 'Water' does not compile: " + (content / "shaders/water.glsl").string(),
                                  "; using the installed shaders/water.glsl",
                                  "model 'enemy_ship': " + (content / "models/enemy_ship.gltf").string(),
                                  "; using the installed models/enemy_ship.gltf"}) {
        EXPECT_NE(out.find(said), std::string::npos) << said << "\n" << out;
    }
    // The folder's sky is magenta: above the horizon, between the timer and the buttons
    Picture p;
    ASSERT_TRUE(load(png, p));
    int magenta = 0;
    for (int y = 20; y < 80; ++y) {
        for (int x = 780; x < 1060; ++x) {
            const unsigned char* c = &p.rgb[static_cast<size_t>((y * p.w + x) * 3)];
            magenta += c[0] > 200 && c[1] < 60 && c[2] > 200;
        }
    }
    EXPECT_GT(magenta, 60 * 280 / 2);
}

} // namespace
