// The ads facade over the engine's house-ads provider, as the real first scene sets it up: the identifier
// rotation, the wait after failed loads, the request extras with and without consent, one advert per show,
// the game held still behind an interstitial, and the close tap that never reaches the game underneath.
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_rect.h"

#include "game/services/ads_facade.h"
#include "game/services/mob_ads_network.h"

#include "tests/game/frontend/front_end_fixture.h"

namespace th::test {
namespace {

const std::string kIds[3] = {"house-interstitial-harbour", "house-interstitial-lighthouse", "house-interstitial-fleet"};

class AdsTest : public FrontEndTest {
protected:
    // The menu of a player who answered the first-run questions; the facade is started and its first adverts
    // have loaded
    void start(bool consent = true) {
        if (consent) {
            store_first_run_answers();
        } else {
            stored({{"Privacy", 1}});
        }
        launch();
        run_for(1.0f);
        facade = MobAdsNetwork::instance.get();
        ASSERT_NE(facade, nullptr);
        ASSERT_TRUE(facade->initialized);
    }
    int requests(const std::string& id) { return logged("ads: request interstitial '" + id + "'"); }
    // Shows the loaded advert and closes it at once; the next identifier starts loading
    void show_and_close_quickly() {
        facade->ShowInterstitial();
        ASSERT_FALSE(ads().showing_interstitial().empty());
        tap(ads().close_button_object());
    }
    void show_and_close() {
        facade->ShowInterstitial();
        ASSERT_FALSE(ads().showing_interstitial().empty());
        tap(ads().close_button_object());
        run_for(1.0f);
    }

    MobAdsNetwork* facade = nullptr;
};

TEST_F(AdsTest, ClosedAdvertsMoveOnThroughTheIdentifiersAndWrap) {
    start();
    ASSERT_EQ(facade->InterstitialIds, std::vector<std::string>(kIds, kIds + 3));
    EXPECT_EQ(requests(kIds[0]), 1);
    EXPECT_EQ(facade->interstitial, kIds[0]);
    show_and_close();
    EXPECT_EQ(facade->interstitial, kIds[1]);
    show_and_close();
    EXPECT_EQ(facade->interstitial, kIds[2]);
    EXPECT_EQ(requests(kIds[0]), 1);
    // Closing the advert of identifier 2 loads identifier 0 again
    show_and_close();
    EXPECT_EQ(facade->interstitialCounter, 0);
    EXPECT_EQ(facade->interstitial, kIds[0]);
    EXPECT_EQ(requests(kIds[0]), 2);
    EXPECT_EQ(logged("HandleInterstitialClosed event received"), 3);
}

TEST_F(AdsTest, FailedLoadsWaitLongerEachTimeAndASuccessResetsTheWait) {
    start();
    // Every load from now on fails with no fill
    ads().fail_rate = 1.0f;
    // Runs until the next failed load; the wait it set, or -1 when none came within `limit` seconds
    auto next_failure = [this](float limit) {
        int before = logged("HandleInterstitialFailedToLoad event received with message: No fill");
        for (int k = 0; k < static_cast<int>(limit * 60.0f); ++k) {
            frames(1);
            if (logged("HandleInterstitialFailedToLoad event received with message: No fill") > before)
                return facade->retry_wait_left();
        }
        return -1.0f;
    };
    show_and_close_quickly();
    const float waits[] = {10.0f, 20.0f, 40.0f, 80.0f, 120.0f, 120.0f};
    int requests_before = logged("ads: request interstitial");
    for (float expected : waits) {
        SCOPED_TRACE(expected);
        float wait = next_failure(expected + 2.0f);
        ASSERT_NEAR(wait, expected, 0.05f);
        // Nothing is requested while the wait runs, and the next identifier right after it
        int requested = logged("ads: request interstitial");
        run_for(expected - 0.2f);
        EXPECT_EQ(logged("ads: request interstitial"), requested);
        run_for(0.3f);
        EXPECT_EQ(logged("ads: request interstitial"), requested + 1);
    }
    EXPECT_EQ(logged("ads: request interstitial"), requests_before + 6);
    // A load that succeeds brings the wait back to its start
    ads().fail_rate = 0.0f;
    run_for(125.0f);
    ASSERT_GT(logged("HandleInterstitialLoaded event received"), 1);
    ads().fail_rate = 1.0f;
    show_and_close_quickly();
    EXPECT_NEAR(next_failure(2.0f), 10.0f, 0.05f);
}

TEST_F(AdsTest, TwoShowsInARowShowOneAdvert) {
    start();
    facade->ShowInterstitial();
    facade->ShowInterstitial();
    EXPECT_EQ(ads().showing_interstitial(), kIds[0]);
    EXPECT_EQ(logged("HandleInterstitialOpened event received"), 1);
    tap(ads().close_button_object());
    run_for(2.0f);
    EXPECT_TRUE(ads().showing_interstitial().empty()) << "the second call must not show the next advert later";
    EXPECT_EQ(logged("HandleInterstitialOpened event received"), 1);
}

TEST_F(AdsTest, InitialisingAgainChangesNothing) {
    start();
    int requests_before = logged("ads: request");
    facade->InitializeAds();
    run_for(1.0f);
    EXPECT_EQ(logged("ads: initialise consent"), 1);
    EXPECT_EQ(logged("ads: request"), requests_before);
}

TEST_F(AdsTest, RequestsCarryTheKeywordAndAskForNonPersonalisedAdvertsWithoutConsent) {
    start(false);
    EXPECT_EQ(logged("ads: initialise consent 0"), 1);
    EXPECT_EQ(logged("ads: request interstitial '" + kIds[0] + "' keywords [game] extras {npa=1}"), 1);
    EXPECT_EQ(logged("ads: request banner 'house-banner-top' keywords [game] extras {npa=1}"), 1);
    // The answer counts from the next request on
    store().set_int("ConsentSet", 1);
    show_and_close();
    EXPECT_EQ(logged("ads: request interstitial '" + kIds[1] + "' keywords [game] extras {}"), 1);
}

TEST_F(AdsTest, TheFacadeOfTheFirstSceneSurvivesAndACopyRemovesItself) {
    start();
    tap("MenuUI/MenuButtons/PlayBtn");
    key("escape");
    ASSERT_EQ(scene_name(), "MainMenu");
    frames(2);
    EXPECT_EQ(MobAdsNetwork::instance.get(), facade);
    EXPECT_EQ(ads_facade(), facade);
    EXPECT_EQ(logged("ads: initialise consent"), 1);
}

TEST_F(AdsTest, AnInterstitialHoldsTheGameStillUntilItCloses) {
    start();
    ASSERT_EQ(clock().time_scale(), 1.0f);
    facade->ShowInterstitial();
    EXPECT_EQ(clock().time_scale(), 0.0f);
    tap(ads().close_button_object());
    EXPECT_EQ(clock().time_scale(), 1.0f);
    // Behind a dialog that froze the game, closing the advert leaves it frozen
    run_for(1.0f);
    clock().set_time_scale(0.0f);
    facade->ShowInterstitial();
    tap(ads().close_button_object());
    EXPECT_EQ(clock().time_scale(), 0.0f);
}

TEST_F(AdsTest, TheCloseTapNeverReachesTheGameUnderneath) {
    start();
    // A game switch covering the corner where the advert's close button sits (the pause button's corner)
    SceneObject* canvas = world().create_object("GameCorner");
    canvas->add_component<Canvas>();
    SceneObject* corner = world().create_object("CornerSwitch", &canvas->transform());
    corner->add_component<UiRect>()->set_fixed({1.0f, 1.0f}, {200.0f, 200.0f}, {-100.0f, -100.0f});
    corner->add_component<Image>();
    auto* game_switch = corner->add_component<Toggle>();
    game_switch->set_is_on_without_notify(false);
    frames(1);
    facade->ShowInterstitial();
    SceneObject* close = ads().close_button_object();
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(screen_rect(*corner).contains(UiSystem::screen_center(*close)));
    tap(close);
    EXPECT_TRUE(ads().showing_interstitial().empty());
    EXPECT_FALSE(game_switch->is_on()) << "the tap that closed the advert reached the game";
    // The next tap is the game's
    tap(corner);
    EXPECT_TRUE(game_switch->is_on());
}

} // namespace
} // namespace th::test
