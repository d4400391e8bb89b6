/*
 * Checks the flags and first-run defaults kept in the preference store, where a flag is an int and
 * only 1 reads as true. The first tests work on the fixture's own store and look at the stored
 * ints as well as the answers of the game classes. The last part runs each first-run setup in a
 * child process that is killed at a chosen write. The parent then reopens the SQLite file and
 * expects either every key of that setup or none.
 */
#include <filesystem>
#include <functional>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/state/app_constants.h"
#include "game/state/bool_prefs.h"
#include "game/state/lock_in_apps.h"
#include "game/state/prefs1.h"

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

using PrefsTest = GameTest;

TEST_F(PrefsTest, BoolPrefsReadsOnlyOneAsTrue) {
    struct Case {
        const char* what;
        std::optional<int> stored;
        bool get;
        bool get_default_true;
        bool get_default_false;
    };
    // The default matters only when the key is missing. A stored 2 with default true still gives
    // false, while an absent key gives true.
    const Case cases[] = {
        {"absent", std::nullopt, false, true, false},
        {"one", 1, true, true, true},
        {"zero", 0, false, false, false},
        {"two", 2, false, false, false},
        {"minus one", -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is not rebuilt between rows, so the value of the previous row has to go, or
        // "absent" would not be absent.
        store().delete_key("k");
        if (c.stored) store().set_int("k", *c.stored);
        EXPECT_EQ(BoolPrefs::GetBool("k"), c.get);
        EXPECT_EQ(BoolPrefs::GetBool("k", true), c.get_default_true);
        EXPECT_EQ(BoolPrefs::GetBool("k", false), c.get_default_false);
    }
    BoolPrefs::SetBool("b", true);
    // The fallback of -5 is a value SetBool doesn't write, so a missing key can't pass for a
    // stored 0 or 1.
    EXPECT_EQ(store().get_int("b", -5), 1);
    BoolPrefs::SetBool("b", false);
    EXPECT_EQ(store().get_int("b", -5), 0);
}

TEST_F(PrefsTest, LockInitialisationRunsOncePerInstall) {
    EXPECT_FALSE(BoolPrefs::GetBool("LEVEL_5_LOCKED")) << "an unwritten flag reads unlocked";
    // Adding the component is enough to run the setup; no frame is needed before the checks.
    make("Locks")->add_component<LockInApps>();
    EXPECT_EQ(store().get_int(AppConstants::IS_FIRST_TIME, -1), 1);
    EXPECT_EQ(store().get_int(AppConstants::CHECK_LEVEL_1_LOCKED, -1), 0);
    for (int n = 2; n <= 12; ++n) {
        EXPECT_EQ(store().get_int("LEVEL_" + std::to_string(n) + "_LOCKED", -1), 1) << n;
    }
    // Levels 13 to 15 get no key at all, and they read as unlocked because a missing flag is
    // false.
    for (int n = 13; n <= 15; ++n) {
        EXPECT_FALSE(store().has_key("LEVEL_" + std::to_string(n) + "_LOCKED")) << n;
        EXPECT_FALSE(BoolPrefs::GetBool("LEVEL_" + std::to_string(n) + "_LOCKED")) << n;
    }
    // A later start (the first scene loaded again) keeps the progress made since
    BoolPrefs::SetBool("LEVEL_4_LOCKED", false);
    // The stored first-time key makes this second component leave the locks alone; without it,
    // level 4 would be locked again.
    make("Locks again")->add_component<LockInApps>();
    EXPECT_FALSE(BoolPrefs::GetBool("LEVEL_4_LOCKED"));
    EXPECT_TRUE(BoolPrefs::GetBool("LEVEL_5_LOCKED"));
}

TEST_F(PrefsTest, LevelKeyConstants) {
    // These strings are the keys under which progress is saved, so changing one would make
    // existing saves read as if it had never been written.
    EXPECT_STREQ(AppConstants::CHECK_LEVEL_1_LOCKED, "LEVEL_1_LOCKED");
    EXPECT_STREQ(AppConstants::CHECK_LEVEL_15_LOCKED, "LEVEL_15_LOCKED");
    EXPECT_STREQ(AppConstants::IS_FIRST_TIME, "first_time_lock_items");
}

TEST_F(PrefsTest, JetSkiAndWorldFlags) {
    auto* p = make("Garage")->add_component<prefs1>();
    // The array counts from 0 but the jet-ski numbers count from 1, so JETS[0] belongs to number 1
    // and JETS[4] to number 5.
    EXPECT_EQ(p->JETS[0], "JETSKI1");
    EXPECT_EQ(p->JETS[4], "JETSKI5");
    EXPECT_FALSE(p->check_jetski_locked(2)) << "absent reads 0";
    p->setFIRST();
    // Number 1 is written as 0, so it is unlocked from the start, while 2 to 5 begin locked.
    EXPECT_EQ(store().get_int("JETSKI1", -1), 0);
    for (int k = 2; k <= 5; ++k)
        EXPECT_TRUE(p->check_jetski_locked(k)) << k;
    EXPECT_TRUE(p->check_world2());
    EXPECT_EQ(store().get_int("WORLD22", -1), 1);
    p->unlock_jetski(3);
    EXPECT_FALSE(p->check_jetski_locked(3));
    EXPECT_TRUE(p->check_jetski_locked(4));
    p->unlock_WORLD2();
    EXPECT_FALSE(p->check_world2());
    // Out of range: nothing written, one debug line
    p->unlock_jetski(6);
    EXPECT_FALSE(store().has_key("JETSKI6"));
    EXPECT_TRUE(logs_.contains("prefs1: no jet-ski number 6"));
}

TEST_F(PrefsTest, FirstRunSwitchesComeOnWithTheSoundManager) {
    build_sound_rig(world());
    frames(1);
    EXPECT_EQ(store().get_int("Music", -1), 1);
    EXPECT_EQ(store().get_int("Sound", -1), 1);
    EXPECT_EQ(store().get_int("Vibration", -1), 1);
    EXPECT_EQ(store().get_int("FirstTime", -1), 1);
}

TEST_F(PrefsTest, FirstRunLeavesChosenSwitchesAlone) {
    // With this key present the setup is taken as done. Even the missing Vibration key is not
    // filled in, as the last check shows.
    store().set_int("FirstTime", 1);
    store().set_int("Music", 0);
    store().set_int("Sound", 0);
    build_sound_rig(world());
    frames(1);
    EXPECT_EQ(store().get_int("Music", -1), 0);
    EXPECT_EQ(store().get_int("Sound", -1), 0);
    EXPECT_FALSE(store().has_key("Vibration"));
}

// Forwards to a store on disk and kills the process at its `kill_at`-th change, before making it: what the phone OS
// closing the game in the middle of its first start leaves behind
class KilledAtChange final : public PreferenceStore {
public:
    // Takes over the wrapped store. Changes are counted from 1, so a kill_at above the number of
    // changes lets the process run to its end.
    KilledAtChange(std::unique_ptr<PreferenceStore> store, int kill_at) : store_(std::move(store)), kill_at_(kill_at) {}
    void set_int(const std::string& key, int value) override {
        change();
        store_->set_int(key, value);
    }
    // Reads are forwarded uncounted, which keeps kill_at equal to the number of a write however
    // often a setup looks at its keys.
    int get_int(const std::string& key, int fallback) const override { return store_->get_int(key, fallback); }
    void set_float(const std::string& key, float value) override {
        change();
        store_->set_float(key, value);
    }
    float get_float(const std::string& key, float fallback) const override { return store_->get_float(key, fallback); }
    void set_string(const std::string& key, const std::string& value) override {
        change();
        store_->set_string(key, value);
    }
    std::string get_string(const std::string& key, const std::string& fallback) const override {
        return store_->get_string(key, fallback);
    }
    bool has_key(const std::string& key) const override { return store_->has_key(key); }
    void delete_key(const std::string& key) override {
        change();
        store_->delete_key(key);
    }
    void delete_all() override {
        change();
        store_->delete_all();
    }
    void save() override { store_->save(); }
    // Batch calls are not counted either, so a kill lands on a write inside an open batch and
    // never on its begin or commit.
    void begin_batch() override { store_->begin_batch(); }
    void commit_batch() override { store_->commit_batch(); }
    std::vector<Entry> entries() const override { return store_->entries(); }

private:
    void change() {
        // SIGKILL can't be caught, so no destructor or exit handler gets to finish or flush the
        // work.
        if (++changes_ == kill_at_) raise(SIGKILL);
    }
    std::unique_ptr<PreferenceStore> store_;
    int kill_at_;
    int changes_ = 0;
};

// The list must name every key once, because its size is taken as the number of changes. With a
// key left out, the round meant to finish would be killed at the last write.
struct FirstRunSetup {
    const char* name;
    std::vector<std::string> keys; // what the setup writes
    std::function<void(Engine&)> run;
};

class FirstRunKill : public PrefsTest, public ::testing::WithParamInterface<FirstRunSetup> {
public:
    void start(int kill_at, const std::string& file) {
        // The fixture's engine is destroyed first, so two engines never exist side by side.
        engine_.reset();
        EngineConfig config;
        config.prefs = std::make_unique<KilledAtChange>(open_sqlite_store(file), kill_at);
        engine_ = std::make_unique<Engine>(std::move(config));
    }
};

// Killed before any of its writes, the setup is still to do; killed at none, it is done: never anything between
TEST_P(FirstRunKill, LeavesTheSetupWholeOrNotStarted) {
    const FirstRunSetup& setup = GetParam();
    const int writes = static_cast<int>(setup.keys.size());
    // The process id and setup name keep test runs going on at the same time out of each other's
    // files.
    const std::string folder =
        ::testing::TempDir() + "tidehaul-first-run-" + std::to_string(::getpid()) + "-" + setup.name;
    // The extra round is the one without a kill. The four switches, for example, give rounds 1 to
    // 4 that die and round 5 that completes.
    for (int kill_at = 1; kill_at <= writes + 1; ++kill_at) {
        SCOPED_TRACE("killed at write " + std::to_string(kill_at) + " of " + std::to_string(writes));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string file = folder + "/prefs.sqlite";
        // The kill has to hit a separate process, or it would take the test runner with it.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            start(kill_at, file);
            setup.run(engine());
            // _exit runs no destructors, so the engine and its store are closed by hand. It also
            // keeps the child from running the exit handlers it inherited from the test runner.
            engine_.reset();
            _exit(0);
        }
        int status = 0;
        // The file is read only after the child has ended, and its status shows whether it died by
        // the signal or finished.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (kill_at <= writes) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        // A newly opened store sees what the next start of the game would find on disk.
        auto saved = open_sqlite_store(file);
        int found = 0;
        for (const std::string& key : setup.keys)
            found += saved->has_key(key) ? 1 : 0;
        EXPECT_EQ(found, kill_at <= writes ? 0 : writes);
    }
    std::filesystem::remove_all(folder);
}

// Two fixed keys and levels 2 to 12 make 13 writes, so this setup goes through 14 rounds.
std::vector<std::string> lock_keys() {
    std::vector<std::string> keys = {AppConstants::IS_FIRST_TIME, AppConstants::CHECK_LEVEL_1_LOCKED};
    for (int n = 2; n <= 12; ++n)
        keys.push_back("LEVEL_" + std::to_string(n) + "_LOCKED");
    return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Setups, FirstRunKill,
    ::testing::Values(FirstRunSetup{"locks", lock_keys(),
                                    [](Engine& e) { e.world().create_object("Locks")->add_component<LockInApps>(); }},
                      FirstRunSetup{"switches",
                                    {"Music", "Sound", "Vibration", "FirstTime"},
                                    [](Engine& e) {
                                        // The switches are written once the rig has had a frame,
                                        // so one is run here by hand.
                                        build_sound_rig(e.world());
                                        e.frame(1.0f / 60.0f);
                                    }},
                      FirstRunSetup{
                          "jet_skis",
                          {"JETSKI1", "JETSKI2", "JETSKI3", "JETSKI4", "JETSKI5", "WORLD22"},
                          [](Engine& e) { e.world().create_object("Garage")->add_component<prefs1>()->setFIRST(); }}),
    [](const ::testing::TestParamInfo<FirstRunSetup>& info) { return std::string(info.param.name); });

} // namespace
} // namespace th::test
