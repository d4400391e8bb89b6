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
    const Case cases[] = {
        {"absent", std::nullopt, false, true, false},
        {"one", 1, true, true, true},
        {"zero", 0, false, false, false},
        {"two", 2, false, false, false},
        {"minus one", -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().delete_key("k");
        if (c.stored) store().set_int("k", *c.stored);
        EXPECT_EQ(BoolPrefs::GetBool("k"), c.get);
        EXPECT_EQ(BoolPrefs::GetBool("k", true), c.get_default_true);
        EXPECT_EQ(BoolPrefs::GetBool("k", false), c.get_default_false);
    }
    BoolPrefs::SetBool("b", true);
    EXPECT_EQ(store().get_int("b", -5), 1);
    BoolPrefs::SetBool("b", false);
    EXPECT_EQ(store().get_int("b", -5), 0);
}

TEST_F(PrefsTest, LockInitialisationRunsOncePerInstall) {
    EXPECT_FALSE(BoolPrefs::GetBool("LEVEL_5_LOCKED")) << "an unwritten flag reads unlocked";
    make("Locks")->add_component<LockInApps>();
    EXPECT_EQ(store().get_int(AppConstants::IS_FIRST_TIME, -1), 1);
    EXPECT_EQ(store().get_int(AppConstants::CHECK_LEVEL_1_LOCKED, -1), 0);
    for (int n = 2; n <= 12; ++n) {
        EXPECT_EQ(store().get_int("LEVEL_" + std::to_string(n) + "_LOCKED", -1), 1) << n;
    }
    for (int n = 13; n <= 15; ++n) {
        EXPECT_FALSE(store().has_key("LEVEL_" + std::to_string(n) + "_LOCKED")) << n;
        EXPECT_FALSE(BoolPrefs::GetBool("LEVEL_" + std::to_string(n) + "_LOCKED")) << n;
    }
    // A later start (the first scene loaded again) keeps the progress made since
    BoolPrefs::SetBool("LEVEL_4_LOCKED", false);
    make("Locks again")->add_component<LockInApps>();
    EXPECT_FALSE(BoolPrefs::GetBool("LEVEL_4_LOCKED"));
    EXPECT_TRUE(BoolPrefs::GetBool("LEVEL_5_LOCKED"));
}

TEST_F(PrefsTest, LevelKeyConstants) {
    EXPECT_STREQ(AppConstants::CHECK_LEVEL_1_LOCKED, "LEVEL_1_LOCKED");
    EXPECT_STREQ(AppConstants::CHECK_LEVEL_15_LOCKED, "LEVEL_15_LOCKED");
    EXPECT_STREQ(AppConstants::IS_FIRST_TIME, "first_time_lock_items");
}

TEST_F(PrefsTest, JetSkiAndWorldFlags) {
    auto* p = make("Garage")->add_component<prefs1>();
    EXPECT_EQ(p->JETS[0], "JETSKI1");
    EXPECT_EQ(p->JETS[4], "JETSKI5");
    EXPECT_FALSE(p->check_jetski_locked(2)) << "absent reads 0";
    p->setFIRST();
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
    store().set_int("FirstTime", 1);
    store().set_int("Music", 0);
    store().set_int("Sound", 0);
    build_sound_rig(world());
    frames(1);
    EXPECT_EQ(store().get_int("Music", -1), 0);
    EXPECT_EQ(store().get_int("Sound", -1), 0);
    EXPECT_FALSE(store().has_key("Vibration"));
}

} // namespace
} // namespace th::test
