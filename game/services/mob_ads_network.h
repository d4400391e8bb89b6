#pragma once
// The ads facade: the one object the game asks for adverts. It lives on an object of the first scene, survives
// every scene change, and a copy made by loading that scene again removes itself. Behind its four operations
// (initialise, show banner, hide banner, show interstitial) it keeps one banner and one interstitial loaded,
// trying the interstitial identifiers in turn: after each shown advert and after each failed load it moves on
// to the next identifier, wrapping after the last. After a failed load it waits before the next one (10 s at
// first, doubling up to 120 s, back to 10 s after a load that succeeds).
//
// Every request carries the keyword "game", and "npa" = "1" while no consent to personalised adverts is stored
// ("ConsentSet" = 1). Calls are fire-and-forget; an advert that is not loaded is skipped.
//
// An interstitial covers the whole app: while one is on screen the game stands still (time scale 0), as it
// would behind a full-screen advert on a phone, and the time scale it had comes back when the advert closes.
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/ads_sdk.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

#include "game/services/ads_facade.h"

namespace th {

template <class T> class TypeInfo;

class MobAdsNetwork : public Behaviour, public AdsFacade, private AdsListener {
public:
    // The surviving facade; empty until the first one is created
    static Ref<MobAdsNetwork> instance;

    // Identifiers; empty ones are filled from content/settings.json ("ads_banner_id", "ads_rewarded_id",
    // "ads_interstitial_ids") and the package name from "package_identifier"
    std::string BannerID;
    std::string RewardedVideoId;
    std::string PackageName;
    std::vector<std::string> InterstitialIds;
    int interstitialCounter = 0; // run-time: index of the interstitial identifier being loaded

    // The SDK's current adverts (run-time): the banner exists, and the identifier of the current interstitial
    // and rewarded advert (empty: none)
    bool bannerView = false;
    std::string interstitial;
    std::string rewardedAd;

    bool initialized = false;       // run-time: the SDK finished initialising
    bool consentSet = false;        // run-time: the consent handed to the SDK at initialisation
    bool initializedCalled = false; // run-time: the SDK's initialisation was started
    bool bannerUsed = true;         // load a banner after initialisation; default true
    bool intersitialUsed = true;    // load interstitials after initialisation; default true
    bool rewardedAdUsed = false;    // load a rewarded advert after initialisation; default false

    // Callbacks of a rewarded advert (run-time)
    std::function<void()> successAction;
    std::function<void()> failAction;

    // Seconds to wait after a failed interstitial load, doubling after each further failure up to the most
    float retryDelay = 10.0f;     // default 10
    float retryDelayMax = 120.0f; // default 120

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;
    // The facade never outlives its object, whether or not the world ran its destroy hook
    ~MobAdsNetwork() override;

    void InitializeAds();
    void showBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;

    // Loads the interstitial of identifier index `id` (or the next one when `id` is past the end)
    void LoadInterstitial(int id);
    // Moves on to the next identifier, wrapping to the first after the last
    void LoadInterstitial();
    void RequestBanner();
    void RequestRewardedAd();
    // The game never asks for one; this provider loads rewarded adverts but does not show them, so the
    // failure callback runs
    void ShowRewardedAd(std::function<void()> success, std::function<void()> fail);

    // -- Queries (tests) --
    // The request every load carries now
    AdRequest CreateAdRequest() const;
    // Seconds until the next identifier is loaded after a failure; 0 when no load is waiting
    float retry_wait_left() const { return retry_left_; }
    bool is_duplicate() const { return duplicate_; }
    const std::string& outputMessage() const { return output_message_; }

    static void describe(TypeInfo<MobAdsNetwork>& t);

private:
    void on_sdk_initialized();
    void status(const std::string& line);
    void hold_time();
    void release_time();

    // Notifications of the SDK
    void on_banner_loaded() override;
    void on_banner_failed_to_load(const std::string& message) override;
    void on_banner_opening() override;
    void on_banner_closed() override;
    void on_banner_left_application() override;
    void on_interstitial_loaded(const std::string& id) override;
    void on_interstitial_failed_to_load(const std::string& id, const std::string& message) override;
    void on_interstitial_opening(const std::string& id) override;
    void on_interstitial_closed(const std::string& id) override;
    void on_interstitial_left_application(const std::string& id) override;
    // The notification comes from the current interstitial while its notifications are attached
    bool ours(const std::string& id) const { return attached_ && id == interstitial; }

    bool duplicate_ = false;
    bool attached_ = false; // the five interstitial notifications are attached to `interstitial`
    float retry_left_ = 0.0f;
    float next_retry_ = 0.0f;
    bool holding_time_ = false;
    float held_time_scale_ = 1.0f;
    std::string output_message_;
};

} // namespace th
