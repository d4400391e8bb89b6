/*
 * Runs the real engine in steps that a test controls. SetUp makes an empty data folder and an
 * analytics sink, and launch() builds an engine over that folder. From then on time passes only in
 * fixed frames of 1/60 second, so waits count frames and not real time. Objects are found by path,
 * and taps and keys are fed to the input between frames. quit() drops the engine but keeps the
 * folder, which is how a second launch sees the preferences of the first.
 */
#include "tests/game/frontend/front_end_fixture.h"

#include <unistd.h>

#include "engine/core/registry.h"
#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/runtime/all_types.h"
#include "engine/ui/ui_system.h"

#include "game/frontend/rate_us_script.h"
#include "game/register_game_types.h"
#include "game/services/ads_facade.h"
#include "game/state/game_manager.h"
#include "game/state/time_bonus.h"

#include "tests/game/content_engine.h"

namespace th::test {

namespace fs = std::filesystem;

void FrontEndTest::SetUp() {
    register_game_types_once();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
        if (c == '/') c = '-';
    }
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders. Slashes, which parameterised test names contain, would otherwise create subfolders.
    data_dir_ = fs::temp_directory_path() / ("tidehaul-frontend-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(data_dir_);
    fs::create_directories(data_dir_);
    auto sink = std::make_unique<MemoryAnalyticsSink>();
    // The raw pointer is taken before the move gives the sink away; it is valid until TearDown
    // replaces the sink.
    analytics_ = sink.get();
    AnalyticsUnity::set_sink(std::move(sink));
}

void FrontEndTest::TearDown() {
    // The engine goes first, because it still uses the preferences in the folder that is deleted
    // below.
    quit();
    AnalyticsUnity::set_sink(nullptr);
    fs::remove_all(data_dir_);
}

void FrontEndTest::launch(const std::string& scene, bool offline) {
    // These are static state that would otherwise carry over from the previous run in the same
    // process.
    GameManager::reset_instance_for_tests();
    TimeBonus::reset();
    RateUsScript::reset_for_tests();
    EngineConfig config;
    config.content_dir = TIDEHAUL_CONTENT_DIR;
    config.data_dir = data_dir_.string();
    config.offline = offline;
    engine_ = std::make_unique<Engine>(std::move(config));
    engine_->use_standard_build_list();
    ASSERT_TRUE(world().load_scene_now(0));
    if (!scene.empty()) {
        int index = world().build_index_of(scene);
        ASSERT_GE(index, 0) << scene;
        ASSERT_TRUE(world().load_scene_now(index)) << scene;
    }
}

void FrontEndTest::stored(std::initializer_list<std::pair<const char*, int>> values) {
    ASSERT_EQ(engine_, nullptr) << "preferences of earlier runs are written before the launch";
    auto prefs = open_sqlite_store((data_dir_ / "prefs.sqlite").string());
    for (const auto& [k, v] : values)
        prefs->set_int(k, v);
}

void FrontEndTest::open_scene(const std::string& name) {
    int index = world().build_index_of(name);
    ASSERT_GE(index, 0) << name;
    ASSERT_TRUE(world().load_scene_now(index)) << name;
}

void FrontEndTest::quit() {
    engine_.reset();
    set_ads_facade(nullptr);
}

void FrontEndTest::frames(int n) {
    for (int k = 0; k < n; ++k) {
        engine_->input().begin_frame();
        engine_->frame(1.0f / 60.0f);
    }
}

bool FrontEndTest::run_until_scene(const std::string& name, float limit) {
    for (int k = 0; k < static_cast<int>(limit * 60.0f); ++k) {
        if (scene_name() == name) return true;
        frames(1);
    }
    // The loop tests before each frame, so a change made by the last frame is seen only here.
    return scene_name() == name;
}

namespace {
// Follows `path` from position `from`, one name at a time. The first child with a matching name is
// taken, and later siblings of the same name are not tried.
SceneObject* walk(SceneObject* root, const std::string& path, size_t from) {
    if (from >= path.size()) return root;
    size_t slash = path.find('/', from);
    std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    for (Transform* child : root->transform().children()) {
        if (child->object().name() == part) {
            return slash == std::string::npos ? &child->object() : walk(&child->object(), path, slash + 1);
        }
    }
    return nullptr;
}
} // namespace

SceneObject* FrontEndTest::at(const std::string& path) {
    size_t slash = path.find('/');
    std::string root_name = path.substr(0, slash);
    for (Scene* scene : {&world().active_scene(), &world().persistent_scene()}) {
        for (SceneObject* root : scene->roots()) {
            if (root->name() != root_name) continue;
            SceneObject* found = slash == std::string::npos ? root : walk(root, path, slash + 1);
            if (found) return found;
        }
    }
    ADD_FAILURE() << "no object at '" << path << "'";
    return nullptr;
}

bool FrontEndTest::shown(const std::string& path) {
    SceneObject* o = at(path);
    return o && o->active_in_hierarchy();
}

// A null object is skipped, since at() has already recorded the failure. Each tap uses a new
// pointer id, so it cannot be taken for the continuation of an earlier one.
void FrontEndTest::tap(SceneObject* object) {
    if (!object) return;
    Vec2 p = UiSystem::screen_center(*object);
    int id = next_pointer_++;
    engine_->input().begin_frame();
    engine_->input().pointer_event(id, p, true);
    engine_->frame(1.0f / 60.0f);
    engine_->input().begin_frame();
    engine_->input().pointer_event(id, p, false);
    engine_->frame(1.0f / 60.0f);
}

void FrontEndTest::key(const std::string& name) {
    engine_->input().begin_frame();
    engine_->input().key_event(name, true);
    engine_->frame(1.0f / 60.0f);
    engine_->input().begin_frame();
    engine_->input().key_event(name, false);
    engine_->frame(1.0f / 60.0f);
}

// Counts lines, not occurrences: a line that holds `part` twice adds one.
int FrontEndTest::logged(std::string_view part) const {
    int n = 0;
    for (const auto& line : logs_.lines())
        n += line.text.find(part) != std::string::npos ? 1 : 0;
    return n;
}

} // namespace th::test
