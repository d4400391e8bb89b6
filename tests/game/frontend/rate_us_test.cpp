// The rate-us prompt: its countdown of scene starts, the online and not-yet-rated conditions, the dimmer fade and
// frozen time, and the two buttons. Each new prompt object stands for one start of the scene that carries it.
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

#include "game/frontend/rate_us_script.h"

#include "tests/game/frontend/front_end_fixture.h"

namespace th::test {
namespace {

class RateUsTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        store_first_run_answers();
        launch();
        frames(1);
        // The menu's own prompt has counted its start; these tests count their own
        RateUsScript::reset_for_tests();
        canvas = world().create_object("RateCanvas");
        canvas->add_component<Canvas>();
    }
    // One start of the scene: a new prompt with its dimmer and popup, and two seconds of play
    RateUsScript* scene_start(bool counter_based = true) {
        if (prompt) world().destroy(prompt);
        frames(1);
        // The menu sets normal time as it starts
        clock().set_time_scale(1.0f);
        prompt = world().create_object("RateUs", &canvas->transform());
        SceneObject* dimmer = world().create_object("Dimmer", &prompt->transform());
        auto* image = dimmer->add_component<Image>();
        image->color = (Color{1.0f, 1.0f, 1.0f, 0.0f});
        image->raycast_target = false;
        popup = world().create_object("Popup", &prompt->transform());
        popup->set_active(false);
        auto* r = prompt->add_component<RateUsScript>();
        r->blackTexture = Ref<Image>(image);
        r->rateUsPopUp = ObjectRef(popup);
        r->isCounterBased = counter_based;
        run_for(2.0f);
        return r;
    }
    Image* dimmer() { return prompt->transform().children()[0]->object().get_component<Image>(); }

    SceneObject* canvas = nullptr;
    SceneObject* prompt = nullptr;
    SceneObject* popup = nullptr;
};

TEST_F(RateUsTest, TheThirdStartOffersThePromptAndItStaysOfferedUntilAnswered) {
    EXPECT_EQ(RateUsScript::iterationCounter, 2);
    scene_start();
    EXPECT_FALSE(popup->active_self());
    EXPECT_EQ(RateUsScript::iterationCounter, 1);
    scene_start();
    EXPECT_FALSE(popup->active_self());
    EXPECT_EQ(RateUsScript::iterationCounter, 0);
    scene_start();
    EXPECT_TRUE(popup->active_self());
    EXPECT_EQ(clock().time_scale(), 0.0f);
    EXPECT_TRUE(dimmer()->raycast_target) << "the dimmer swallows taps while the popup is up";
    EXPECT_NEAR(dimmer()->color.a, 0.5f, 1e-4f);
    // Showing leaves the counter at 0, so the next start offers it again
    scene_start();
    EXPECT_TRUE(popup->active_self());
}

TEST_F(RateUsTest, TheFadeTakesHalfASecondBeforeThePopupAndFrozenTime) {
    RateUsScript::iterationCounter = 0;
    if (prompt) world().destroy(prompt);
    prompt = world().create_object("RateUs", &canvas->transform());
    SceneObject* d = world().create_object("Dimmer", &prompt->transform());
    auto* image = d->add_component<Image>();
    image->color = (Color{1.0f, 1.0f, 1.0f, 0.0f});
    popup = world().create_object("Popup", &prompt->transform());
    popup->set_active(false);
    auto* r = prompt->add_component<RateUsScript>();
    r->blackTexture = Ref<Image>(image);
    r->rateUsPopUp = ObjectRef(popup);
    r->isCounterBased = true;
    run_for(0.4f);
    EXPECT_FALSE(popup->active_self());
    EXPECT_EQ(clock().time_scale(), 1.0f);
    run_for(0.2f);
    EXPECT_TRUE(popup->active_self());
    EXPECT_EQ(clock().time_scale(), 0.0f);
}

TEST_F(RateUsTest, NoPromptOfflineOrOnceRatedAndNoCountdownWithoutTheCounter) {
    struct Case {
        const char* name;
        bool offline;
        int rated;
        bool counter_based;
        int counter_after; // the countdown after one start at 0
    };
    for (Case c : {Case{"offline", true, 0, true, 0}, Case{"rated", false, 1, true, 0},
                   Case{"not counter based", false, 0, false, 0}}) {
        SCOPED_TRACE(c.name);
        RateUsScript::iterationCounter = 0;
        dev().set_reachability(c.offline ? Reachability::NotReachable : Reachability::ViaLocalArea);
        store().set_int("IsWeRated", c.rated);
        scene_start(c.counter_based);
        EXPECT_FALSE(popup->active_self());
        EXPECT_EQ(clock().time_scale(), 1.0f);
        EXPECT_EQ(RateUsScript::iterationCounter, c.counter_after);
    }
    // Without the counter the countdown is never touched
    RateUsScript::iterationCounter = 2;
    store().set_int("IsWeRated", 0);
    dev().set_reachability(Reachability::ViaLocalArea);
    scene_start(false);
    EXPECT_EQ(RateUsScript::iterationCounter, 2);
    // Offline at the third start, online at the next one: it shows then
    RateUsScript::iterationCounter = 0;
    dev().set_reachability(Reachability::NotReachable);
    scene_start();
    EXPECT_FALSE(popup->active_self());
    dev().set_reachability(Reachability::ViaCarrier);
    scene_start();
    EXPECT_TRUE(popup->active_self());
}

TEST_F(RateUsTest, RatingStoresTheAnswerAndLaterRestartsTheCountdown) {
    RateUsScript::iterationCounter = 0;
    RateUsScript* r = scene_start();
    ASSERT_TRUE(popup->active_self());
    r->WillRateUsLaterButton();
    EXPECT_EQ(clock().time_scale(), 1.0f);
    EXPECT_FALSE(popup->active_self());
    EXPECT_EQ(RateUsScript::iterationCounter, 4);
    EXPECT_FALSE(dimmer()->raycast_target);
    run_for(0.6f);
    EXPECT_NEAR(dimmer()->color.a, 0.0f, 1e-4f);

    RateUsScript::iterationCounter = 0;
    r = scene_start();
    ASSERT_TRUE(popup->active_self());
    r->rateUsButton();
    EXPECT_EQ(store().get_int("IsWeRated", 0), 1);
    EXPECT_EQ(dev().count("open_url https://store.example.com/apps/details?id=com.tidehaul.game"), 1);
    EXPECT_FALSE(popup->active_self());
    EXPECT_EQ(clock().time_scale(), 1.0f);
    scene_start();
    EXPECT_FALSE(popup->active_self()) << "rated for good";
}

TEST_F(RateUsTest, TheMenuCarriesThePromptOnItsCountdown) {
    // The real menu: the third start of the scene in a run offers the prompt
    quit();
    launch();
    for (int start = 1; start <= 2; ++start) {
        run_for(1.0f);
        EXPECT_FALSE(shown("MenuDialogs/RateUsPopup")) << start;
        tap("MenuUI/MenuButtons/PlayBtn");
        key("escape");
        ASSERT_EQ(scene_name(), "MainMenu");
    }
    run_for(1.0f);
    EXPECT_TRUE(shown("MenuDialogs/RateUsPopup"));
    tap("MenuDialogs/RateUsPopup/Panel/RateLater");
    EXPECT_FALSE(shown("MenuDialogs/RateUsPopup"));
    EXPECT_EQ(RateUsScript::iterationCounter, 4);
}

} // namespace
} // namespace th::test
