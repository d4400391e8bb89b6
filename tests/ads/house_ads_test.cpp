// The house-ads provider: load timing and failures, the request log line, and the adverts drawn as UI that
// take taps before the game does.
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ads_types.h"
#include "engine/ads/house_ads_provider.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/ui/text.h"

#include "tests/ui/ui_test_support.h"

namespace th::test {
namespace {

// Records every notification as "kind:event[:id][:message]"
class Recorder : public AdsListener {
public:
    // Kept in order of arrival, and the tests compare whole vectors, so an extra, missing or
    // swapped notification fails them. Several tests clear it after their set-up so that loading
    // events stay out of the comparison.
    std::vector<std::string> events;
    // Runs inside on_interstitial_failed_to_load / closed (a facade moving on to the next identifier)
    std::function<void(const std::string&)> on_interstitial_done;

    void on_banner_loaded() override { events.push_back("banner:loaded"); }
    void on_banner_failed_to_load(const std::string& m) override { events.push_back("banner:failed:" + m); }
    void on_banner_opening() override { events.push_back("banner:opening"); }
    void on_banner_closed() override { events.push_back("banner:closed"); }
    void on_banner_left_application() override { events.push_back("banner:left"); }
    void on_interstitial_loaded(const std::string& id) override { events.push_back("inter:loaded:" + id); }
    // The event is recorded before the hook runs, so whatever the hook sets off in the provider is
    // listed after it. The hook is tested first because calling an empty std::function throws.
    void on_interstitial_failed_to_load(const std::string& id, const std::string& m) override {
        events.push_back("inter:failed:" + id + ":" + m);
        if (on_interstitial_done) on_interstitial_done(id);
    }
    void on_interstitial_opening(const std::string& id) override { events.push_back("inter:opening:" + id); }
    void on_interstitial_closed(const std::string& id) override {
        events.push_back("inter:closed:" + id);
        if (on_interstitial_done) on_interstitial_done(id);
    }
    void on_interstitial_left_application(const std::string& id) override { events.push_back("inter:left:" + id); }
};

// Nothing loads by itself here: a load moves on when a test calls the provider's update, directly
// or through run(), so each load ends on a frame the test has picked.
class HouseAds : public UiFixture {
protected:
    // The base fixture comes up first and goes down last, so the provider lives wholly inside it.
    // The provider's surroundings are the fixture's own Device, which lets a test change the
    // reachability and count the URLs opened.
    void SetUp() override {
        UiFixture::SetUp();
        register_ads_types(registry());
        set_device(&dev);
        ads = std::make_unique<HouseAdsProvider>();
        ads->set_listener(&events);
    }
    // Reverse order of SetUp. The provider removes its scene objects when it is destroyed, so it
    // has to go while the world still exists, and the device pointer is cleared before `dev`
    // itself goes.
    void TearDown() override {
        ads.reset();
        set_device(nullptr);
        UiFixture::TearDown();
    }

    // Advances the provider by `seconds` in frames of `step`
    void run(float seconds, float step = 0.1f) {
        // Adding 0.5 before the cast rounds to the nearest whole frame. 0.5 / 0.1 gives 5 even if
        // the quotient comes out a hair under it, where a plain cast would lose a frame and leave
        // a load unfinished. A time shorter than half a step runs no frame at all.
        int frames = static_cast<int>(seconds / step + 0.5f);
        for (int i = 0; i < frames; ++i)
            ads->update(step);
    }
    // Relies on the default delay of 0.5 s, a reachable network and no random failures. The fatal
    // assertion leaves this helper only, so the calling test carries on after a failure here.
    void loaded_interstitial(const std::string& id) {
        ads->load_interstitial(id, game_ad_request(false));
        run(0.5f);
        ASSERT_TRUE(ads->interstitial_loaded(id));
    }
    // Leaves "banner:loaded" in the recorder, and leaves the banner on screen too, since a
    // finished load shows it unless it was hidden in the meantime.
    void loaded_banner() {
        ads->load_banner("banner-1", game_ad_request(false));
        run(0.5f);
        ASSERT_TRUE(ads->banner_loaded());
    }
    // Asks the UI system what it would draw now, not the object's own state. Null counts as not
    // drawn, so a getter's result can be passed straight in after a destroy. The pointer is
    // compared and not followed, so one kept from before a close may be passed as well. A match
    // needs a graphic on the object itself; one on a child doesn't count.
    bool drawn(SceneObject* o) const {
        if (!o) return false;
        for (const UiDrawItem& item : system.draw_list(world)) {
            if (&item.graphic->object() == o) return true;
        }
        return false;
    }
    // The result is in the same screen coordinates that tap takes. The object must exist, so tests
    // that are unsure of it check the pointer first.
    Vec2 center_of(SceneObject* o) const { return UiSystem::screen_center(*o); }

    log::Capture capture;
    Device dev;
    Recorder events;
    // Declared last so that it is destroyed first: the provider holds a plain pointer to `events`,
    // which must outlive it.
    std::unique_ptr<HouseAdsProvider> ads;
};

// Each case stops one frame short of the delay, expects nothing, then runs the one frame that must
// finish the load. A load that ends a frame early or a frame late fails.
TEST_F(HouseAds, LoadsCompleteAfterTheDelayInRealTimeAndNotBefore) {
    enum class Kind { Banner, Interstitial, Rewarded };
    struct Case {
        const char* label;
        Kind kind;
        float load_seconds;
        float step;
    };
    // The delays come to 5, 30 and 6 frames. Thirty steps of 1/60 need not add up to exactly 0.5
    // in floats, so that case also demands that rounding doesn't push the load into a 31st frame.
    const Case cases[] = {
        {"banner, default delay in 0.1 s frames", Kind::Banner, 0.5f, 0.1f},
        {"interstitial, default delay in 60 Hz frames", Kind::Interstitial, 0.5f, 1.0f / 60.0f},
        {"rewarded, 1.2 s in 0.2 s frames", Kind::Rewarded, 1.2f, 0.2f},
    };
    for (const auto& c : cases) {
        // A new provider for each case, so nothing is loaded yet. The listener set in SetUp
        // belonged to the previous one and has to be attached again.
        ads = std::make_unique<HouseAdsProvider>();
        ads->set_listener(&events);
        events.events.clear();
        ads->load_seconds = c.load_seconds;
        auto is_loaded = [&] {
            switch (c.kind) {
            case Kind::Banner: return ads->banner_loaded();
            case Kind::Interstitial: return ads->interstitial_loaded("inter-1");
            case Kind::Rewarded: return ads->rewarded_loaded("reward-1");
            }
            return false;
        };
        switch (c.kind) {
        case Kind::Banner: ads->load_banner("banner-1", game_ad_request(true)); break;
        case Kind::Interstitial: ads->load_interstitial("inter-1", game_ad_request(true)); break;
        case Kind::Rewarded: ads->load_rewarded("reward-1", game_ad_request(true)); break;
        }
        // Game time is frozen (the game shows adverts while paused); the provider only counts real time
        clock.set_time_scale(0.0f);
        // Rounded as in run(). For 0.5 s in 0.1 s frames this is 5, so four updates run before the
        // "not yet" checks and the fifth follows them.
        int frames = static_cast<int>(c.load_seconds / c.step + 0.5f);
        for (int i = 0; i < frames - 1; ++i)
            ads->update(c.step);
        EXPECT_FALSE(is_loaded()) << c.label;
        EXPECT_TRUE(events.events.empty()) << c.label;
        ads->update(c.step);
        EXPECT_TRUE(is_loaded()) << c.label;
        // Recorder overrides no rewarded callback, so the rewarded case is judged by
        // rewarded_loaded alone.
        if (c.kind == Kind::Banner) {
            EXPECT_EQ(events.events, std::vector<std::string>{"banner:loaded"}) << c.label;
        }
        if (c.kind == Kind::Interstitial) {
            EXPECT_EQ(events.events, std::vector<std::string>{"inter:loaded:inter-1"}) << c.label;
        }
        clock.set_time_scale(1.0f);
    }
}

// The network counts at the moment the load ends: a request made online still fails when the
// connection has gone by then. Both kinds of advert are requested together, so one run covers the
// two.
TEST_F(HouseAds, OfflineLoadsFailWithTheFailedNotification) {
    struct Case {
        const char* label;
        Reachability at_request;
        Reachability at_answer;
        bool loads;
    };
    const Case cases[] = {
        {"online throughout", Reachability::ViaLocalArea, Reachability::ViaLocalArea, true},
        {"on the carrier", Reachability::ViaCarrier, Reachability::ViaCarrier, true},
        {"offline throughout", Reachability::NotReachable, Reachability::NotReachable, false},
        {"connection lost during the load", Reachability::ViaLocalArea, Reachability::NotReachable, false},
    };
    for (const auto& c : cases) {
        events.events.clear();
        dev.set_reachability(c.at_request);
        ads->load_interstitial("inter-1", game_ad_request(false));
        ads->load_banner("banner-1", game_ad_request(false));
        // Three of the five frames run before the reachability changes and two after it, which
        // puts the change in the middle of the 0.5 s load.
        run(0.3f);
        dev.set_reachability(c.at_answer);
        run(0.2f);
        EXPECT_EQ(ads->interstitial_loaded("inter-1"), c.loads) << c.label;
        // The banner isn't destroyed between cases. The third expects no banner although the
        // second has just loaded one, so a new request has to drop the old banner at the latest
        // when it fails.
        EXPECT_EQ(ads->banner_loaded(), c.loads) << c.label;
        EXPECT_EQ(ads->banner_visible(), c.loads) << c.label;
        // Both loads end in the same update, and the banner is reported first although the
        // interstitial was requested first.
        if (c.loads) {
            EXPECT_EQ(events.events, (std::vector<std::string>{"banner:loaded", "inter:loaded:inter-1"})) << c.label;
        } else {
            EXPECT_EQ(events.events, (std::vector<std::string>{"banner:failed:Network error: not reachable",
                                                               "inter:failed:inter-1:Network error: not reachable"}))
                << c.label;
        }
        // A failed interstitial is never shown
        ads->show_interstitial("inter-1");
        EXPECT_EQ(ads->showing_interstitial().empty(), !c.loads) << c.label;
        // Closing uses up the interstitial, so the next case starts with none loaded. In the
        // offline cases nothing is showing and the call has no effect on the checks.
        ads->close_interstitial();
    }
}

TEST_F(HouseAds, RandomFailuresFollowTheSeedAndTheRate) {
    // Gives one character per load, '1' for loaded and '0' for failed, so two runs can be compared
    // as strings. These providers get no listener, so loads have to finish without one, and
    // nothing reaches the recorder.
    auto outcomes = [&](float rate, uint32_t seed) {
        ads = std::make_unique<HouseAdsProvider>();
        ads->fail_rate = rate;
        ads->set_seed(seed);
        std::string out;
        for (int i = 0; i < 40; ++i) {
            ads->load_rewarded("r" + std::to_string(i), game_ad_request(true));
        }
        run(0.5f);
        for (int i = 0; i < 40; ++i)
            out += ads->rewarded_loaded("r" + std::to_string(i)) ? '1' : '0';
        return out;
    };
    // The ends of the range are exact: a rate of 0 lets all 40 loads through and a rate of 1 fails
    // all 40.
    EXPECT_EQ(outcomes(0.0f, 7), std::string(40, '1'));
    EXPECT_EQ(outcomes(1.0f, 7), std::string(40, '0'));
    std::string half = outcomes(0.5f, 7);
    // A new provider with the same seed must repeat the pattern, and seed 8 must give another one.
    // With fixed seeds the mixed result is the same on each run of the test, so looking for both
    // digits isn't left to luck.
    EXPECT_EQ(outcomes(0.5f, 7), half);
    EXPECT_NE(half.find('0'), std::string::npos);
    EXPECT_NE(half.find('1'), std::string::npos);
    EXPECT_NE(outcomes(0.5f, 8), half);

    // The failed notification carries the reason
    ads = std::make_unique<HouseAdsProvider>();
    ads->set_listener(&events);
    ads->fail_rate = 1.0f;
    ads->load_interstitial("inter-1", game_ad_request(true));
    run(0.5f);
    // A random failure has its own reason, "No fill", which tells it apart from the "Network
    // error" of an unreachable device.
    EXPECT_EQ(events.events, std::vector<std::string>{"inter:failed:inter-1:No fill"});
}

// No update runs in this test, so the lines have to be written when the request is made and not
// when the load ends. With false, game_ad_request adds the extra npa=1; with true it adds none.
TEST_F(HouseAds, EveryRequestWritesOneLineWithItsKeywordsAndExtras) {
    ads->load_interstitial("inter-1", game_ad_request(false));
    ads->load_banner("banner-1", game_ad_request(true));
    ads->load_rewarded("reward-1", game_ad_request(false));
    // The extras are given with npa first but logged with max_ad_content_rating first: the line
    // lists them in key order, whatever order the request was filled in.
    AdRequest custom;
    custom.keywords = {"game", "racing"};
    custom.extras = {{"npa", "1"}, {"max_ad_content_rating", "G"}};
    ads->load_interstitial("inter-2", custom);

    std::vector<std::string> requests;
    for (const auto& line : capture.lines()) {
        // rfind with position 0 matches at the start of the line only, so other log lines are
        // passed over.
        if (line.text.rfind("ads: request", 0) == 0) {
            EXPECT_EQ(line.level, log::Level::Debug);
            requests.push_back(line.text);
        }
    }
    EXPECT_EQ(requests, (std::vector<std::string>{
                            "ads: request interstitial 'inter-1' keywords [game] extras {npa=1}",
                            "ads: request banner 'banner-1' keywords [game] extras {}",
                            "ads: request rewarded 'reward-1' keywords [game] extras {npa=1}",
                            "ads: request interstitial 'inter-2' keywords [game, racing] extras "
                            "{max_ad_content_rating=G, npa=1}",
                        }));
}

// The callback runs from update and not inside initialize, so `done` is still 0 after both calls.
// With 0.2 s to wait, the first frame of 0.1 s leaves it at 0 and the second completes it.
TEST_F(HouseAds, InitialisationCompletesOnceFromUpdate) {
    int done = 0;
    ads->init_seconds = 0.2f;
    ads->initialize(false, [&] { ++done; });
    // A second call while the first is pending is ignored as a whole: its consent isn't taken over
    // and its callback is dropped. Adding 100 makes a stray call stand out from the expected 1.
    ads->initialize(true, [&] { done += 100; });
    EXPECT_FALSE(ads->initialized());
    EXPECT_FALSE(ads->consent());
    run(0.1f);
    EXPECT_EQ(done, 0);
    run(0.1f);
    EXPECT_TRUE(ads->initialized());
    EXPECT_EQ(done, 1);
    // Ignored after completion too, however long the provider runs on.
    ads->initialize(true, [&] { done += 100; });
    run(1.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(HouseAds, TheBannerIsAStripAcrossTheTopOfTheScreen) {
    // Showing a banner that was never created does nothing
    ads->show_banner();
    EXPECT_EQ(ads->banner_object(), nullptr);

    ads->load_banner("banner-1", game_ad_request(false));
    // Four of the five frames of the default delay; the next run supplies the fifth. The banner
    // then appears without a call to show_banner.
    run(0.4f);
    EXPECT_FALSE(ads->banner_visible());
    run(0.1f);
    ASSERT_TRUE(ads->banner_visible());
    SceneObject* strip = ads->banner_object();
    EXPECT_TRUE(drawn(strip));
    // Screen y grows upwards, so 660 to 720 is the top 60 units of a 1280 by 720 screen.
    EXPECT_EQ(screen_rect(*strip), (Rect{{0.0f, 660.0f}, {1280.0f, 720.0f}}));
    SceneObject* canvas_obj = ads->canvas_object();
    ASSERT_NE(canvas_obj, nullptr);
    // The advert canvas has to sort above the game's canvases to be drawn over them and get taps
    // first; those in these tests use 100.
    EXPECT_GT(canvas_obj->get_component<Canvas>()->sort_order, 1000);
    // The strip carries a line of text
    auto* label = strip->get_component_in_children<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->text.empty());

    // Hiding keeps the object: show_banner draws the same strip again, which is why the pointer
    // taken above still serves.
    ads->hide_banner();
    EXPECT_FALSE(ads->banner_visible());
    EXPECT_FALSE(drawn(strip));
    ads->show_banner();
    EXPECT_TRUE(drawn(strip));

    // Hidden before it loads: it stays hidden when the load completes
    ads->load_banner("banner-1", game_ad_request(false));
    // Hiding during a load is remembered, so loaded and visible are separate states: the banner
    // ends up loaded but not on screen.
    ads->hide_banner();
    run(0.5f);
    EXPECT_TRUE(ads->banner_loaded());
    EXPECT_FALSE(ads->banner_visible());
}

TEST_F(HouseAds, TheBannerTakesTapsBeforeTheGame) {
    SceneObject* game = probe_object();
    // The button covers y 680 to 720, wholly inside the strip's 660 to 720, so the tap hits both
    // and only the order of the canvases decides who gets it.
    button(canvas("Hud", 100), "TopButton", {640, 700}, {200, 40}, call(game, "okbtn"));
    ads->click_url = "https://example.invalid/tidehaul";
    loaded_banner();

    tap({640, 700});
    EXPECT_TRUE(calls().empty());
    // One tap gives the whole sequence: opening, left and closed, in that order, with the URL
    // opened once.
    EXPECT_EQ(events.events,
              (std::vector<std::string>{"banner:loaded", "banner:opening", "banner:left", "banner:closed"}));
    EXPECT_EQ(dev.count("open_url https://example.invalid/tidehaul"), 1);

    // A hidden banner must not go on catching taps: the same point now reaches the game's button.
    ads->hide_banner();
    tap({640, 700});
    EXPECT_EQ(calls(), std::vector<std::string>{"okbtn"});
}

TEST_F(HouseAds, TheInterstitialBlocksTapsAndItsCloseButtonClosesIt) {
    SceneObject* game = probe_object();
    button(canvas("Menu", 100), "PlayButton", {640, 360}, {400, 200}, call(game, "okbtn"));
    // The banner is up as well, so the test also shows that the interstitial covers the other
    // advert and not just the game.
    loaded_banner();
    loaded_interstitial("inter-1");
    events.events.clear();

    ads->show_interstitial("inter-1");
    ASSERT_EQ(ads->showing_interstitial(), "inter-1");
    EXPECT_EQ(events.events, std::vector<std::string>{"inter:opening:inter-1"});
    SceneObject* panel = ads->interstitial_object();
    EXPECT_TRUE(drawn(panel));
    EXPECT_EQ(screen_rect(*panel), (Rect{{0.0f, 0.0f}, {1280.0f, 720.0f}}));

    // Taps on the game's button and on the banner strip land on the advert
    tap({640, 360});
    tap({640, 700});
    EXPECT_TRUE(calls().empty());
    // Neither tap counts as a click: no banner event came through, and the advert's own body
    // reports nothing and stays open.
    EXPECT_EQ(events.events, std::vector<std::string>{"inter:opening:inter-1"});

    // A second show while it is up does nothing
    ads->show_interstitial("inter-1");
    EXPECT_EQ(events.events.size(), 1u);

    SceneObject* close = ads->close_button_object();
    ASSERT_TRUE(drawn(close));
    Rect close_rect = screen_rect(*close);
    // A loose bound for the top right corner of the 1280 by 720 screen, so the button may be moved
    // or resized a little without breaking the test.
    EXPECT_GT(close_rect.min.y, 600.0f);
    EXPECT_GT(close_rect.min.x, 1100.0f);
    auto* x = close->get_component_in_children<Text>();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->text, "X");

    // Goes through real input instead of calling close_interstitial, so the button's wiring is
    // tested along with the closing.
    tap(center_of(close));
    EXPECT_EQ(events.events, (std::vector<std::string>{"inter:opening:inter-1", "inter:closed:inter-1"}));
    EXPECT_TRUE(ads->showing_interstitial().empty());
    EXPECT_FALSE(drawn(panel));
    // Shown once, used up
    EXPECT_FALSE(ads->interstitial_loaded("inter-1"));

    tap({640, 360});
    EXPECT_EQ(calls(), std::vector<std::string>{"okbtn"});
}

TEST_F(HouseAds, AListenerMayLoadTheNextAdvertFromANotification) {
    // What the game's facade does: after a close or a failure, load the next identifier in the rotation
    const std::vector<std::string> ids{"inter-0", "inter-1", "inter-2"};
    // Runs while the provider is still sending its notification, and both destroys an advert and
    // starts a load there, so the provider must cope with its adverts changing under it.
    events.on_interstitial_done = [&](const std::string& id) {
        size_t i = 0;
        // There is no end check, so each identifier loaded in this test has to be in `ids`.
        while (ids[i] != id)
            ++i;
        ads->destroy_interstitial(id);
        ads->load_interstitial(ids[(i + 1) % ids.size()], game_ad_request(false));
    };
    // Starts from the last identifier so that the rotation wraps: (2 + 1) % 3 is 0, and inter-0 is
    // loaded next.
    loaded_interstitial("inter-2");
    ads->show_interstitial("inter-2");
    ads->close_interstitial();
    run(0.5f);
    EXPECT_TRUE(ads->interstitial_loaded("inter-0"));

    // A failure moves on as well; the reload starts inside the failed notification
    dev.set_reachability(Reachability::NotReachable);
    ads->load_interstitial("inter-1", game_ad_request(false));
    run(0.5f);
    EXPECT_FALSE(ads->interstitial_loaded("inter-1"));
    // The hook asked for inter-2 while the device was offline. It still loads, because the network
    // is back before that load ends, and its own 0.5 s starts at the failure.
    dev.set_reachability(Reachability::ViaLocalArea);
    run(0.5f);
    EXPECT_TRUE(ads->interstitial_loaded("inter-2"));
}

TEST_F(HouseAds, DestroyRemovesTheAdvert) {
    loaded_banner();
    ads->destroy_banner();
    EXPECT_FALSE(ads->banner_exists());
    EXPECT_FALSE(ads->banner_visible());
    EXPECT_FALSE(drawn(ads->banner_object()));
    // Show and hide after destroy do nothing
    ads->show_banner();
    EXPECT_FALSE(ads->banner_visible());

    // Destroyed while on screen: gone at once, without a closed notification
    loaded_interstitial("inter-1");
    ads->show_interstitial("inter-1");
    // Cleared after the opening event, so the empty check at the end covers this destroy as well
    // as the two made during loading.
    events.events.clear();
    ads->destroy_interstitial("inter-1");
    EXPECT_TRUE(ads->showing_interstitial().empty());
    EXPECT_FALSE(drawn(ads->interstitial_object()));
    EXPECT_FALSE(ads->interstitial_loaded("inter-1"));

    // Destroyed while loading: no notification ever arrives
    ads->load_interstitial("inter-2", game_ad_request(false));
    ads->load_banner("banner-1", game_ad_request(false));
    // Stops 0.2 s into a 0.5 s load. The 1.0 s run after the destroys is well past the remaining
    // 0.3 s, so a load that was still alive would have reported by then.
    run(0.2f);
    ads->destroy_interstitial("inter-2");
    ads->destroy_banner();
    run(1.0f);
    EXPECT_TRUE(events.events.empty());
    EXPECT_FALSE(ads->interstitial_loaded("inter-2"));
    EXPECT_FALSE(ads->banner_exists());
}

TEST_F(HouseAds, TheAdvertObjectsSurviveSceneChangesAndAreRebuiltWhenGone) {
    loaded_interstitial("inter-1");
    ads->show_interstitial("inter-1");
    SceneObject* canvas_obj = ads->canvas_object();
    ASSERT_NE(canvas_obj, nullptr);
    EXPECT_TRUE(world.is_persistent(*canvas_obj));

    // Removed from outside anyway (a cleared scene): the next update builds them again, still showing
    world.destroy(canvas_obj);
    // Ends the frame so that the removal is complete before the check. canvas_object must then
    // give null and not a pointer to the destroyed object.
    world.end_frame(clock.time());
    EXPECT_EQ(ads->canvas_object(), nullptr);
    // What is showing is kept apart from the scene objects, so one update can rebuild them from
    // it. The tap below proves that the new close button is wired up too.
    ads->update(0.016f);
    ASSERT_NE(ads->interstitial_object(), nullptr);
    EXPECT_TRUE(drawn(ads->interstitial_object()));
    tap(center_of(ads->close_button_object()));
    EXPECT_TRUE(ads->showing_interstitial().empty());

    // The provider takes its objects with it
    ads.reset();
    world.end_frame(clock.time());
    EXPECT_EQ(world.find("HouseAds"), nullptr);
}

} // namespace
} // namespace th::test
