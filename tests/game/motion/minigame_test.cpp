// The bonus course on its real scene: the computer bikes race the shore track, the pause popup freezes the
// course, and the back key leaves it.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/kits/bike/bike.h"
#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/log/log.h"
#include "engine/runtime/all_types.h"
#include "engine/runtime/engine.h"
#include "engine/time/clock.h"

#include "game/motion/ai_pts.h"
#include "game/motion/bike_ai_v2.h"
#include "game/motion/mini_game_course.h"
#include "game/register_game_types.h"
#include "game/services/ads_facade.h"
#include "game/services/analytics_unity.h"
#include "game/state/game_manager.h"
#include "game/vehicles/controller_bike_vok.h"
#include "game/visuals/loop_rotate_x.h"

#include "tests/game/content_engine.h"

namespace th {
namespace {

// Each test starts on a freshly loaded MiniGame scene in an engine of its own. `course` and
// `analytics` are borrowed pointers: the course belongs to the loaded scene, so a test that loads
// the scene again has to fetch `MiniGameCourse::instance` anew.
class MiniGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::register_game_types_once();
        GameManager::reset_instance_for_tests();
        AIpts::reset_published();
        auto sink = std::make_unique<MemoryAnalyticsSink>();
        // The raw pointer is taken before the move hands the sink over. The sink also has to be in
        // place before the scene loads, because the start event counted by the first test is
        // logged before any frame of that test has run.
        analytics = sink.get();
        AnalyticsUnity::set_sink(std::move(sink));
        engine = test::content_engine();
        int index = engine->world().build_index_of("MiniGame");
        ASSERT_GE(index, 0) << "the bonus course is in the build list";
        ASSERT_TRUE(engine->world().load_scene_now(index));
        course = MiniGameCourse::instance.get();
        ASSERT_NE(course, nullptr);
    }
    void TearDown() override {
        engine.reset();
        AnalyticsUnity::set_sink(nullptr);
        AIpts::reset_published();
    }
    void run_for(float seconds) {
        // Adding 0.5 rounds to the nearest frame where the cast alone would truncate: 0.1 s gives
        // 6 frames and 2 s gives 120.
        for (int k = 0; k < static_cast<int>(seconds * 60.0f + 0.5f); ++k)
            engine->frame(1.0f / 60.0f);
    }
    SceneObject* find(const std::string& name) { return engine->world().find(name); }

    std::unique_ptr<Engine> engine;
    MemoryAnalyticsSink* analytics = nullptr;
    MiniGameCourse* course = nullptr;
    log::Capture logs;
};

TEST_F(MiniGameTest, TheComputerBikesRaceTheTrackToTheFinish) {
    EXPECT_EQ(analytics->count("MiniGame GamePlayStartWithLevel==MiniGame"), 1);
    EXPECT_EQ(AIpts::size, 5);
    std::vector<SceneObject*> racers{find("AIBike1"), find("AIBike2"), find("AIBike3"), find("Bicycle")};
    for (SceneObject* r : racers)
        ASSERT_NE(r, nullptr);
    std::vector<float> furthest(racers.size(), 0.0f);
    std::vector<int> last_point(racers.size(), 0);
    float pedal_spin = 0.0f;
    Quat pedal_before = find("PedalCrank")->transform().local_rotation();
    for (int k = 0; k < 40 * 60; ++k) {
        engine->frame(1.0f / 60.0f);
        for (size_t i = 0; i < racers.size(); ++i) {
            furthest[i] = std::max(furthest[i], racers[i]->transform().position().x);
            // With five points published, index 4 is the last. Only the highest index seen is
            // kept, so a later fall in the index would not lower it.
            int p = racers[i]->get_component<bikeAIv2>()->point_index();
            if (p > last_point[i]) last_point[i] = p;
        }
        if (k == 300) {
            // The angle between two poses, taken once about 5 s in. It is not an accumulated turn:
            // whole revolutions drop out, so the check only asks that the crank is no longer where
            // it began.
            pedal_spin =
                glm::degrees(glm::angle(glm::inverse(pedal_before) * find("PedalCrank")->transform().local_rotation()));
        }
    }
    for (size_t i = 0; i < racers.size(); ++i) {
        SCOPED_TRACE(racers[i]->name());
        EXPECT_EQ(last_point[i], 4) << "every point of the course reached in turn";
        EXPECT_GT(furthest[i], 720.0f) << "over the finish line";
    }
    EXPECT_GT(pedal_spin, 1.0f) << "the bicycle's pedals turn while it rides";
    EXPECT_FALSE(course->finished()) << "only the rider's own crossing ends the course";
}

TEST_F(MiniGameTest, PauseFreezesTheCourseAndTheBackKeyLeavesIt) {
    run_for(1.0f);
    course->PauseBtnUp();
    EXPECT_FLOAT_EQ(clock().time_scale(), 0.0f);
    EXPECT_TRUE(find("PausePopup") != nullptr);
    EXPECT_EQ(find("HUD"), nullptr) << "the pedals are hidden behind the dialog";
    Vec3 at = find("AIBike1")->transform().position();
    // Frames still run while paused, only with a time scale of 0. The comparison below is exact
    // because not even a small drift is accepted.
    run_for(1.0f);
    EXPECT_EQ(find("AIBike1")->transform().position(), at);
    course->ResumeBtnUp();
    EXPECT_FLOAT_EQ(clock().time_scale(), 1.0f);
    EXPECT_NE(find("HUD"), nullptr);
    EXPECT_EQ(analytics->count("MiniGame PauseClicked=None"), 1);
    EXPECT_EQ(analytics->count("MiniGame ResumedFromPause=None"), 1);

    // Escape is held for one engine frame and released before the next. The 6 frames after it
    // leave time for the menu scene to become the active one.
    engine->input().begin_frame();
    engine->input().key_event("escape", true);
    engine->frame(1.0f / 60.0f);
    engine->input().begin_frame();
    engine->input().key_event("escape", false);
    run_for(0.1f);
    EXPECT_EQ(engine->world().active_scene().name(), "MainMenu");
    EXPECT_EQ(analytics->count("MiniGame ReturnToMenuFromPause=None"), 1);
}

// The banner, as in a level: down while riding, up on the pause popup, down again on resume
TEST_F(MiniGameTest, TheBannerIsDownWhileRidingAndUpOnThePausePopup) {
    struct CountingAds : AdsFacade {
        int hidden = 0;
        int shown = 0;
        void HideBanner() override { ++hidden; }
        void showBanner() override { ++shown; }
        void ShowInterstitial() override {}
    } ads;
    set_ads_facade(&ads);
    // The fixture's own load ran before `ads` was installed. Loading again lets the counter see
    // the start of a course, which is one hide and no show; the resume later brings the hides to
    // 2.
    ASSERT_TRUE(engine->world().load_scene_now(engine->world().build_index_of("MiniGame")));
    course = MiniGameCourse::instance.get();
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(ads.hidden, 1);
    EXPECT_EQ(ads.shown, 0);
    run_for(0.5f);
    course->PauseBtnUp();
    EXPECT_EQ(ads.shown, 1);
    course->ResumeBtnUp();
    EXPECT_EQ(ads.hidden, 2);
    set_ads_facade(nullptr);
}

TEST_F(MiniGameTest, ReplayStartsTheCourseAgain) {
    run_for(2.0f);
    course->ReplayBtnUp();
    run_for(0.1f);
    // `course` still holds the pointer from before the replay, so the instance is read again,
    // after 6 frames that let the reload happen.
    MiniGameCourse* again = MiniGameCourse::instance.get();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->finished());
    run_for(3.0f);
    EXPECT_GT(find("AIBike1")->transform().position().x, 20.0f) << "the race runs again";
    EXPECT_EQ(analytics->count("MiniGame LevelRestarted==Bike"), 1);
}

TEST_F(MiniGameTest, TheJetSkiTakesThePedalsAndTheCamera) {
    course->RideJetSki();
    SceneObject* jet = find("JETSKI");
    // Gas is sampled for the jet ski and Left for the bike, so the switch has to reach more than a
    // single pedal.
    EXPECT_EQ(find("Gas")->get_component<Controller_bike_vok>()->PLAYER.get(), jet);
    EXPECT_EQ(find("CourseCamera")->get_component<FollowCamera>()->target.get(), &jet->transform());
    EXPECT_EQ(course->course(), "JetSki");
    course->RideBike();
    EXPECT_EQ(find("Left")->get_component<Controller_bike_vok>()->PLAYER.get(), find("PlayerBike"));
}

} // namespace
} // namespace th
