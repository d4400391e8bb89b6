// The engine's services: what each global accessor does with no engine running, and the build list the engine
// reads from the settings.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/engine.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/ui_system.h"

namespace th {
namespace {

// Counts how far its routine got: steps goes up by one before the wait and by one more after it. A
// start that only reaches the wait therefore adds 1, and a routine that was resumed adds 2.
class Idler : public Behaviour {
public:
    int steps = 0;
    Routine step_then_wait() {
        ++steps;
        co_await wait_seconds(0.5f);
        ++steps;
    }
};

// Builds an engine on a fresh in-memory preference store, so values set through one engine don't
// reach the next one and no test depends on saved preferences.
std::unique_ptr<Engine> memory_engine(std::string content_dir = {}) {
    EngineConfig config;
    config.content_dir = std::move(content_dir);
    config.prefs = make_memory_store();
    return std::make_unique<Engine>(std::move(config));
}

// A world of our own, not installed, for the services that act on objects
struct Objects {
    // Members are initialised in the order they are declared, and each one here is made through
    // the one before it. The world has to stay first and the object before its component.
    World world;
    SceneObject* a = world.create_object("A");
    Idler* idler = a->add_component<Idler>();
};

// One row of the table below. The name only labels failures in the trace; the warning is the text
// looked up in the captured log, so a reworded message has to be changed here too.
struct Accessor {
    const char* name;
    const char* warning;
    // Reaches the service twice over and checks that the idle one does its job
    std::function<void(Objects&)> use;
};

// Each row's use runs twice on the same Objects, so a check has to hold the second time as well:
// it either undoes what it did or compares with a value read just before. The number of rows is
// also the number of log lines the test expects, so a new row must cause exactly one line and
// touch no other service.
const Accessor kAccessors[] = {
    {"clock", "clock: no clock installed; using an idle one that stays at 0 s",
     [](Objects&) {
         EXPECT_EQ(clock().time(), 0.0f);
         EXPECT_EQ(clock().frame_count(), 0);
     }},
    {"scheduler",
     "scheduler: no scheduler installed; timed calls and routine waits go to an idle one that never runs them",
     [](Objects& o) {
         // Runs to its first wait at once, as always, and then never comes due
         int before = o.idler->steps;
         // The second use starts from the steps the first one left: 0 becomes 1, then 1 becomes 2.
         // That is why the check compares with before + 1 and not with a fixed number.
         scheduler().start_routine(*o.idler, o.idler->step_then_wait());
         scheduler().advance();
         EXPECT_EQ(o.idler->steps, before + 1);
         // Drops the routine still waiting from this pass, so the next pass starts with none left
         // over.
         scheduler().stop_all_routines(*o.idler);
     }},
    {"tweens", "tween: no tween service installed; using an idle one whose tweens never advance",
     [](Objects& o) {
         EXPECT_TRUE(tweens().move(*o.a, {.x = 1.0f, .duration = 1.0f}));
         // The tween stays listed until it is stopped, since nothing advances it to its end.
         // Stopping it afterwards gives the second pass the same starting point.
         EXPECT_TRUE(tweens().has_tween(*o.a, TweenKind::Move));
         tweens().stop(*o.a);
         // Still null although tweens() has just handed out the idle service: this accessor
         // reports an installed service only, and looking through it doesn't count as a use that
         // warns.
         EXPECT_EQ(tweens_if_any(), nullptr);
     }},
    {"prefs", "prefs: no preference store installed; keeping values in an idle in-memory one",
     [](Objects&) {
         prefs().set_int("LEVEL_2_LOCKED", 0);
         // The fallback of 1 differs from the stored 0, so a store that dropped the write would
         // return 1 and fail here.
         EXPECT_EQ(prefs().get_int("LEVEL_2_LOCKED", 1), 0);
         prefs().delete_key("LEVEL_2_LOCKED");
         EXPECT_EQ(data_dir(), "");
     }},
    {"physics", "physics: no physics world installed; colliders and bodies join an idle one that never steps",
     [](Objects&) {
         RaycastHit hit;
         // A ray from a height of 10 straight down over 100 units, which has nothing to hit
         // because no collider was added to the idle world.
         EXPECT_FALSE(physics().raycast({0, 10, 0}, {0, -1, 0}, 100.0f, hit));
         EXPECT_EQ(physics().stats().steps, 0);
     }},
    {"audio", "audio: no audio system installed; sources play into an idle one with the null backend",
     [](Objects&) {
         audio().set_listener_volume(0.5f);
         EXPECT_EQ(audio().listener_volume(), 0.5f);
         // Put back so the changed volume doesn't stay behind in the idle system for later code in
         // the same process.
         audio().set_listener_volume(1.0f);
     }},
    {"input", "input: no input installed; reading an idle one where nothing is ever pressed",
     [](Objects&) { EXPECT_FALSE(input().get_key("escape")); }},
    {"device", "device: no device installed; using an idle null device that only records calls",
     [](Objects&) {
         // The recorded calls add up over both passes, so the count is taken first and only the
         // difference is checked.
         int before = device().count("vibrate");
         device().vibrate();
         EXPECT_EQ(device().count("vibrate"), before + 1);
     }},
    {"ui", "ui: no UI system installed; using an idle one",
     [](Objects& o) {
         // The world is passed in, so the hit test has no need of current_world() and its separate
         // warning. It holds only object A with an Idler, and nothing there can be hit.
         EXPECT_EQ(ui().hit_test(o.world, {640.0f, 360.0f}), nullptr);
     }},
    {"current_world", "world: no world installed; using an idle empty one",
     [](Objects&) { EXPECT_EQ(current_world().find("A"), nullptr); }},
};

TEST(Services, WithoutAnEngineEachAccessorWarnsOnceAndWorksIdle) {
    // An engine that came and went leaves every slot empty (and ready to warn again)
    memory_engine().reset();
    ASSERT_EQ(Engine::current(), nullptr);
    // Starts after the engine is gone, so lines from its start and end aren't counted, and before
    // Objects is built, so that a warning caused by making a world or a component would show up in
    // the total.
    log::Capture capture;
    Objects objects;
    for (const Accessor& a : kAccessors) {
        SCOPED_TRACE(a.name);
        a.use(objects);
        // The second call must stay silent: with one warning per call the count below would be 2.
        a.use(objects);
        EXPECT_EQ(capture.count(a.warning), 1);
    }
    // Nothing else was said: no accessor reached another one's idle service
    EXPECT_EQ(capture.lines().size(), std::size(kAccessors));
    for (const auto& line : capture.lines())
        EXPECT_EQ(line.level, log::Level::Warning) << line.text;
}

// Compares addresses, not behaviour: the global accessor and the engine's own getter must give the
// very same object. The capture opens before the engine is built, so a service that used another
// one before it was installed would leave a warning and fail the test.
TEST(Services, AnEngineInstallsItsOwnAndTakesThemOutWhenItEnds) {
    log::Capture capture;
    auto engine = memory_engine();
    EXPECT_EQ(&clock(), &engine->clock());
    EXPECT_EQ(&scheduler(), &engine->scheduler());
    EXPECT_EQ(&tweens(), &engine->tweens());
    EXPECT_EQ(&prefs(), &engine->prefs());
    EXPECT_EQ(&physics(), &engine->physics());
    EXPECT_EQ(&audio(), &engine->audio());
    EXPECT_EQ(&input(), &engine->input());
    EXPECT_EQ(&ui(), &engine->ui());
    EXPECT_EQ(&current_world(), &engine->world());
    EXPECT_TRUE(capture.lines().empty());

    // Destroying the engine has to clear the slots, or the accessors would go on returning
    // references into a dead engine.
    engine.reset();
    EXPECT_EQ(tweens_if_any(), nullptr);
    prefs().set_int("k", 1);
    // The capture has been open since before the engine existed, so a count of 1 means the warning
    // came only from the call after the engine ended.
    EXPECT_EQ(capture.count("prefs: no preference store installed; keeping values in an idle in-memory one"), 1);
}

// -- Build list ---------------------------------------------------------------------------------------------

TEST(BuildList, TheShippedSettingsListTheGamesScenesInBuildOrder) {
    // Reads the content folder whose path the build passes in as a macro, so an edit to the
    // shipped scene list can fail this test.
    auto engine = memory_engine(TIDEHAUL_CONTENT_DIR);
    log::Capture capture;
    ASSERT_TRUE(engine->use_standard_build_list());
    EXPECT_TRUE(capture.lines().empty());
    const World& w = engine->world();
    // Asserted because an entry is read by its index further down; a shorter list has to stop the
    // test before that read.
    ASSERT_EQ(w.build_list().size(), 8u);
    EXPECT_EQ(w.build_index_of("MainMenu"), 0);
    EXPECT_EQ(w.build_index_of("Selection"), 1);
    EXPECT_EQ(w.build_index_of("Gameplay"), 2);
    EXPECT_EQ(w.build_list()[2].path, "scenes/gameplay.json");
    EXPECT_EQ(w.build_index_of("SlidingSelection"), 6);
    EXPECT_EQ(w.build_index_of("MiniGame"), 7);
}

// Gives a test a content folder of its own making under the test temp directory. The folder name
// is the same for the whole fixture, so TearDown removes it with its settings.json and the next
// test can't read an older list.
class BuildListFromFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(testing::TempDir()) / "build_list_content";
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before an engine looks for it.
    void write_settings(const std::string& text) { std::ofstream(dir_ / "settings.json") << text; }
    // Must be spelled the way the engine builds the path from the same folder, because the error
    // messages are compared with it.
    std::string settings_file() const { return (dir_ / "settings.json").string(); }

    std::filesystem::path dir_;
};

// An unknown field such as "note" is no error, and an absolute path comes back unchanged, not
// joined to the content folder.
TEST_F(BuildListFromFile, AGoodListIsTheWorldsBuildList) {
    write_settings(R"({"build_list": [{"name": "Menu", "path": "scenes/menu.json"},
                                     {"name": "Level", "path": "/abs/level.json", "note": "ignored"}]})");
    auto engine = memory_engine(dir_.string());
    ASSERT_TRUE(engine->use_standard_build_list());
    ASSERT_EQ(engine->world().build_list().size(), 2u);
    EXPECT_EQ(engine->world().build_list()[1].name, "Level");
    EXPECT_EQ(engine->world().build_list()[1].path, "/abs/level.json");
}

TEST_F(BuildListFromFile, AMalformedListIsAnErrorNamingFileAndFieldAndLoadsNothing) {
    write_settings(R"({"build_list": [{"name": "Menu", "path": "scenes/menu.json"}, {"name": "Level", "path": 7}]})");
    auto engine = memory_engine(dir_.string());
    log::Capture capture;
    EXPECT_FALSE(engine->use_standard_build_list());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, log::Level::Error);
    // The index in the message counts from 0, so build_list[1] is the second entry, the one whose
    // path is the number 7.
    EXPECT_EQ(capture.lines()[0].text, "settings: " + settings_file() +
                                           ": build_list[1].path: expected a non-empty string, got a number; no "
                                           "scene can be loaded");
    // No half list: build index 0 would still work and every later index would be wrong
    EXPECT_TRUE(engine->world().build_list().empty());
    // Menu was a valid entry, but it went with the rest of the refused list, so loading it by name
    // fails too.
    EXPECT_FALSE(engine->world().load_scene("Menu"));
}

TEST_F(BuildListFromFile, SettingsWithoutAListSayItIsMissing) {
    write_settings(R"({"package_identifier": "com.example"})");
    auto engine = memory_engine(dir_.string());
    log::Capture capture;
    EXPECT_FALSE(engine->use_standard_build_list());
    EXPECT_TRUE(capture.contains("settings: " + settings_file() + ": build_list: missing; no scene can be loaded"));
}

} // namespace
} // namespace th
