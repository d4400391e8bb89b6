#pragma once
// Small helpers shared by the render tests: a world with its clock, frame stepping, a scratch content folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/core_types.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/render_types.h"
#include "engine/render/resources.h"
#include "engine/time/clock.h"

namespace th::test {

// Captured lines that contain `text` (messages carry context around the part a test cares about)
inline int lines_with(const log::Capture& capture, std::string_view text) {
    int n = 0;
    for (const auto& line : capture.lines()) {
        if (line.text.find(text) != std::string::npos) ++n;
    }
    return n;
}

// A world that is the current one while the fixture lives
struct WorldFixture {
    World world;
    Clock clock;
    WorldFixture() {
        register_core_types(registry());
        register_render_types(registry());
        set_current_world(&world);
        set_clock(&clock);
    }
    ~WorldFixture() {
        set_current_world(nullptr);
        set_clock(nullptr);
    }
    // Runs the phases of one frame that matter for drawing
    void step(float dt = 1.0f / 60.0f) {
        clock.begin_frame(dt);
        world.run_starts();
        world.run_updates();
        world.run_late_updates();
        world.end_frame(clock.time());
    }
};

// A content folder of its own; the real one comes back afterwards
class ScratchContent {
public:
    ScratchContent() {
        dir_ = std::filesystem::temp_directory_path() /
               ("tidehaul-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(dir_ / "shaders");
        std::filesystem::create_directories(dir_ / "textures");
        std::filesystem::create_directories(dir_ / "models");
        resources::set_content_dir(dir_.string());
    }
    ~ScratchContent() {
        resources::set_content_dir(TIDEHAUL_CONTENT_DIR);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(dir_ / relative, std::ios::binary) << text;
        // A new file may change what lookups answer
        resources::clear();
    }
    std::string path(const std::string& relative) const { return (dir_ / relative).string(); }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path dir_;
};

} // namespace th::test
