// The soak's random input over the shipped gameplay scene: what it aims at, that the same seed gives the same
// script, and that the script is one `tidehaul --script` plays.
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/log/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/script.h"

#include "game/state/game_manager.h"

#include "app/all_types.h"
#include "tests/soak/soak_input.h"

namespace th {
namespace {

class SoakInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool registered = false;
        if (!registered) register_all_types(registry());
        log::set_stderr_enabled(false);
        registered = true;
        EngineConfig config;
        config.content_dir = TIDEHAUL_CONTENT_DIR;
        config.prefs = make_memory_store();
        config.offline = true;
        Engine engine(std::move(config));
        ASSERT_TRUE(engine.use_standard_build_list());
        GameManager::Instance().i_CurrentLevel = 7;
        ASSERT_TRUE(engine.world().load_scene_now(0));
        ASSERT_TRUE(engine.world().load_scene_now(engine.world().build_index_of("Gameplay")));
        engine.frame(1.0f / 60.0f);
        targets_ = soak_targets(engine.world());
    }

    static SoakTargets targets_;
};

SoakTargets SoakInputTest::targets_;

TEST_F(SoakInputTest, AimsAtTheHudThePopupsAndTheDialogs) {
    const auto has = [](const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    // The HUD, the cannon panel, a dialog's button and the advert's close, whether shown at the start or not
    for (const char* t : {"@PauseBtnUp", "@resetcar", "@shoot", "@toop1", "@rateus", "CloseButton"})
        EXPECT_TRUE(has(targets_.taps, t)) << t;
    for (const char* h : {"Gas", "Brake", "AimUp"})
        EXPECT_TRUE(has(targets_.holds, h)) << h;
    ASSERT_FALSE(targets_.sliders.empty());
    EXPECT_TRUE(std::any_of(targets_.sliders.begin(), targets_.sliders.end(),
                            [](const SoakSlider& s) { return s.target == "@Forwad"; }));
    // Each target once
    EXPECT_EQ(std::set<std::string>(targets_.taps.begin(), targets_.taps.end()).size(), targets_.taps.size());
}

TEST_F(SoakInputTest, TheSameSeedGivesTheSameScriptAndEverySeedAPlayableOne) {
    SoakPlan plan{.level = 7, .seed = 42, .seconds = 300.0f, .repro = "scripts/soak --level 7 --seed 42"};
    std::string a = soak_script(targets_, plan);
    EXPECT_EQ(a, soak_script(targets_, plan));
    plan.seed = 43;
    EXPECT_NE(a, soak_script(targets_, plan));
    plan.seed = 42;
    plan.level = 8;
    EXPECT_NE(a, soak_script(targets_, plan));
    EXPECT_NE(a.find("# Play it again: scripts/soak --level 7 --seed 42\n"), std::string::npos);

    std::string error;
    auto script = parse_script(a, "soak.txt", error);
    ASSERT_TRUE(script) << error;
    // The waits cover the countdown (plus the closing wait), and every line that aims at a widget is a "try"
    auto frames = script_frames(*script, 1.0 / 60.0, 100'000'000, error);
    ASSERT_TRUE(frames) << error;
    EXPECT_GE(*frames, 300 * 60);
    EXPECT_LE(*frames, 305 * 60);
    std::map<ScriptAction::Kind, int> kinds;
    std::set<std::string> tapped;
    std::map<std::string, int> holds, keys;
    for (const ScriptAction& x : script->actions) {
        ++kinds[x.kind];
        using K = ScriptAction::Kind;
        if (x.kind == K::Tap || x.kind == K::Press || x.kind == K::Release || x.kind == K::Slider) {
            EXPECT_TRUE(x.optional) << "line " << x.line;
        }
        if (x.kind == K::Tap) tapped.insert(x.target);
        if (x.kind == K::Press) ++holds[x.target];
        if (x.kind == K::Release) --holds[x.target];
        if (x.kind == K::KeyDown) ++keys[x.target];
        if (x.kind == K::KeyUp) --keys[x.target];
    }
    for (auto k :
         {ScriptAction::Kind::Tap, ScriptAction::Kind::Press, ScriptAction::Kind::Release, ScriptAction::Kind::Slider,
          ScriptAction::Kind::KeyDown, ScriptAction::Kind::KeyUp, ScriptAction::Kind::Key})
        EXPECT_GT(kinds[k], 0) << static_cast<int>(k);
    // Five minutes of taps reach every button but the rarest
    for (const std::string& t : targets_.taps)
        EXPECT_TRUE(tapped.count(t) || soak_tap_weight(t) < 0.1) << t;
    // Nothing is left held at the end
    for (const auto& [name, n] : holds)
        EXPECT_EQ(n, 0) << name;
    for (const auto& [name, n] : keys)
        EXPECT_EQ(n, 0) << name;
}

TEST(SoakWeights, LeavingPausingAndReplayingAreRareResumingIsOften) {
    const std::pair<const char*, double> cases[] = {
        {"@MenuBtnUp", 0.02},  {"@NextLevelBtnUp", 0.02}, {"@NextLevelBtnUp(1)", 0.02}, {"@PauseBtnUp", 0.2},
        {"@ReplayBtnUp", 0.2}, {"@ResumeBtnUp", 4.0},     {"@resetcar", 1.0},           {"MenuBtnUp", 1.0},
    };
    for (const auto& [target, weight] : cases)
        EXPECT_DOUBLE_EQ(soak_tap_weight(target), weight) << target;
}

} // namespace
} // namespace th
