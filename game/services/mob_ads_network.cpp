/*
 * Runs the game's adverts through the SDK pointer from ads_sdk(), which is checked for null before
 * use. awake keeps one surviving object and fills empty identifiers; InitializeAds then starts the
 * SDK, whose callback requests the kinds of advert that are switched on. From there the SDK's
 * notifications drive the interstitials: a close loads the next identifier at once, while a
 * failure sets a countdown that update runs down. The clock's time scale is shared with the game,
 * so the value replaced when an advert opens is put back on close or on destruction.
 */
#include "game/services/mob_ads_network.h"

#include <algorithm>
#include <utility>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/time/clock.h"

#include "game/services/app_settings.h"

namespace th {

Ref<MobAdsNetwork> MobAdsNetwork::instance;

namespace {

// No answer and a stored 0 both give false, so adverts count as not personalised until the player
// has agreed.
bool consent_stored() {
    PreferenceStore& store = prefs();
    return store.has_key("ConsentSet") && store.get_int("ConsentSet", 0) == 1;
}

} // namespace

// The strings are the registered names and are separate from the C++ names: renaming a member
// leaves its string as it was, and changing a string breaks whatever refers to it.
void MobAdsNetwork::describe(TypeInfo<MobAdsNetwork>& t) {
    t.field("BannerID", &MobAdsNetwork::BannerID);
    t.field("RewardedVideoId", &MobAdsNetwork::RewardedVideoId);
    t.field("PackageName", &MobAdsNetwork::PackageName);
    t.field("InterstitialIds", &MobAdsNetwork::InterstitialIds); // empty: "ads_interstitial_ids" of the settings
    t.field("interstitialCounter", &MobAdsNetwork::interstitialCounter);
    t.field("initialized", &MobAdsNetwork::initialized);
    t.field("consentSet", &MobAdsNetwork::consentSet);
    t.field("initializedCalled", &MobAdsNetwork::initializedCalled);
    t.field("bannerUsed", &MobAdsNetwork::bannerUsed);
    t.field("intersitialUsed", &MobAdsNetwork::intersitialUsed);
    t.field("rewardedAdUsed", &MobAdsNetwork::rewardedAdUsed);
    t.field("retryDelay", &MobAdsNetwork::retryDelay);       // seconds; default 10
    t.field("retryDelayMax", &MobAdsNetwork::retryDelayMax); // seconds; default 120

    t.method("InitializeAds", &MobAdsNetwork::InitializeAds);
    t.method("showBanner", &MobAdsNetwork::showBanner);
    t.method("HideBanner", &MobAdsNetwork::HideBanner);
    t.method("ShowInterstitial", &MobAdsNetwork::ShowInterstitial);
}

void MobAdsNetwork::awake() {
    if (instance && instance.get() != this) {
        // Set before the destroy call so that start, update and on_destroy of this copy leave the
        // survivor's state alone.
        duplicate_ = true;
        world().destroy(&object());
        return;
    }
    world().dont_destroy_on_load(&object());
    instance = Ref<MobAdsNetwork>(this);
    set_ads_facade(this);

    // Values already set on the object win; the settings and the device fill just the empty ones.
    if (BannerID.empty()) BannerID = app_settings::text("ads_banner_id", "");
    if (RewardedVideoId.empty()) RewardedVideoId = app_settings::text("ads_rewarded_id", "");
    if (InterstitialIds.empty()) InterstitialIds = app_settings::texts("ads_interstitial_ids");
    if (PackageName.empty()) PackageName = device().package_identifier;
    // Taken here and not in the field's initialiser, so that a retryDelay set on the object counts
    // for the first failure.
    next_retry_ = retryDelay;
}

MobAdsNetwork::~MobAdsNetwork() {
    if (ads_facade() == this) set_ads_facade(nullptr);
}

void MobAdsNetwork::on_destroy() {
    if (ads_facade() == this) set_ads_facade(nullptr);
    // A duplicate leaves here. It must not release the time, the listener or the instance, which
    // belong to the survivor.
    if (duplicate_ || instance.get() != this) return;
    // If the object goes while an advert is open, no close notification will reach it, so the game
    // would stay at time scale 0 without this call.
    release_time();
    if (AdsSdk* sdk = ads_sdk()) sdk->set_listener(nullptr);
    if (ads_facade() == this) set_ads_facade(nullptr);
    instance.reset();
}

void MobAdsNetwork::start() {
    if (duplicate_ || initialized) return;
    if (PackageName.empty()) {
        log::error("Enter a valid package name in inspector view!");
    } else {
        log::debug("Package Name IS :" + PackageName);
    }
}

void MobAdsNetwork::update() {
    if (duplicate_ || retry_left_ <= 0.0f) return;
    // Real time: adverts load while the game is frozen behind a dialog
    retry_left_ -= clock().unscaled_delta_time();
    // The small margin treats a remainder left by float rounding as elapsed. Zeroing the countdown
    // before loading keeps the next update from loading again.
    if (retry_left_ <= 1e-5f) {
        retry_left_ = 0.0f;
        LoadInterstitial();
    }
}

void MobAdsNetwork::status(const std::string& line) {
    output_message_ = line;
    log::debug(line);
}

AdRequest MobAdsNetwork::CreateAdRequest() const {
    return game_ad_request(consent_stored());
}

void MobAdsNetwork::InitializeAds() {
    // initialized turns true when the SDK calls back, initializedCalled as soon as the start is
    // requested. Testing both stops a second start while the first is still running.
    if (initialized || initializedCalled) return;
    AdsSdk* sdk = ads_sdk();
    // Leaves initializedCalled false, so a later call can try again once an SDK exists.
    if (!sdk) return;
    consentSet = consent_stored();
    initializedCalled = true;
    // The listener is set before the SDK starts, so no notification that follows can be missed.
    sdk->set_listener(this);
    // The callback may run after this object is gone. It therefore holds a Ref and asks for the
    // pointer when it runs, instead of capturing `this`.
    Ref<MobAdsNetwork> self(this);
    sdk->initialize(consentSet, [self] {
        if (MobAdsNetwork* facade = self.get()) facade->on_sdk_initialized();
    });
}

void MobAdsNetwork::on_sdk_initialized() {
    initialized = true;
    // Loads index 0 directly, without advancing interstitialCounter; the reset below makes the
    // counter agree with it.
    if (intersitialUsed) LoadInterstitial(0);
    if (bannerUsed) RequestBanner();
    if (rewardedAdUsed) RequestRewardedAd();
    interstitialCounter = 0;
}

void MobAdsNetwork::RequestBanner() {
    AdsSdk* sdk = ads_sdk();
    if (!sdk) return;
    // One banner at a time: an earlier one is destroyed before the next is requested. bannerView
    // records that a banner was requested, not that it finished loading.
    if (bannerView) sdk->destroy_banner();
    sdk->load_banner(BannerID, CreateAdRequest());
    bannerView = true;
}

void MobAdsNetwork::showBanner() {
    if (AdsSdk* sdk = ads_sdk(); sdk && bannerView) sdk->show_banner();
}

void MobAdsNetwork::HideBanner() {
    if (AdsSdk* sdk = ads_sdk(); sdk && bannerView) sdk->hide_banner();
}

void MobAdsNetwork::ShowInterstitial() {
    AdsSdk* sdk = ads_sdk();
    if (!sdk || interstitial.empty() || !sdk->interstitial_loaded(interstitial)) return;
    sdk->show_interstitial(interstitial);
}

// Replaces the current interstitial with the one at index `id`. An index out of range is passed to
// the overload without arguments, which picks the next identifier and calls back here with its
// index.
void MobAdsNetwork::LoadInterstitial(int id) {
    AdsSdk* sdk = ads_sdk();
    if (!sdk) return;
    // The two overloads call each other, so with an empty list no index would ever be valid and
    // the calls would not end. Both test for it.
    if (InterstitialIds.empty()) {
        status("No interstitial identifiers; no interstitial loaded");
        return;
    }
    if (id < 0 || id >= static_cast<int>(InterstitialIds.size())) {
        LoadInterstitial();
        return;
    }
    if (!interstitial.empty()) sdk->destroy_interstitial(interstitial);
    // The identifier and attached_ are set before the load call, so a notification sent during
    // that call already passes ours().
    interstitial = InterstitialIds[static_cast<size_t>(id)];
    attached_ = true;
    sdk->load_interstitial(interstitial, CreateAdRequest());
}

void MobAdsNetwork::LoadInterstitial() {
    if (InterstitialIds.empty()) {
        status("No interstitial identifiers; no interstitial loaded");
        return;
    }
    // With three identifiers the counter goes 0, 1, 2; the next step gives 3, which is not below
    // the size, so it returns to 0. With one identifier the same advert is loaded each time.
    interstitialCounter += 1;
    if (interstitialCounter < static_cast<int>(InterstitialIds.size())) {
        LoadInterstitial(interstitialCounter);
    } else {
        interstitialCounter = 0;
        LoadInterstitial(0);
    }
}

void MobAdsNetwork::RequestRewardedAd() {
    AdsSdk* sdk = ads_sdk();
    if (!sdk || RewardedVideoId.empty()) return;
    rewardedAd = RewardedVideoId;
    sdk->load_rewarded(rewardedAd, CreateAdRequest());
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> success, std::function<void()> fail) {
    successAction = std::move(success);
    failAction = std::move(fail);
    AdsSdk* sdk = ads_sdk();
    if (!sdk || rewardedAd.empty() || !sdk->rewarded_loaded(rewardedAd)) {
        status("Rewarded advert is not ready");
    } else {
        status("Rewarded adverts are not shown by this provider");
    }
    // Runs whichever status was written above. The test is needed because calling an empty
    // std::function throws.
    if (failAction) failAction();
}

void MobAdsNetwork::hold_time() {
    // A second hold would save the 0 set by the first as the scale to restore, and the game would
    // stay frozen after release_time.
    if (holding_time_) return;
    holding_time_ = true;
    held_time_scale_ = clock().time_scale();
    clock().set_time_scale(0.0f);
}

void MobAdsNetwork::release_time() {
    if (!holding_time_) return;
    holding_time_ = false;
    clock().set_time_scale(held_time_scale_);
}

// -- Banner notifications --------------------------------------------------------------------------------

void MobAdsNetwork::on_banner_loaded() {
    status("HandleAdLoaded event received");
}

void MobAdsNetwork::on_banner_failed_to_load(const std::string& message) {
    status("HandleFailedToReceiveAd event received with message: " + message);
}

void MobAdsNetwork::on_banner_opening() {
    status("HandleAdOpened event received");
}

void MobAdsNetwork::on_banner_closed() {
    status("HandleAdClosed event received");
}

void MobAdsNetwork::on_banner_left_application() {
    status("HandleAdLeftApplication event received");
}

// -- Interstitial notifications --------------------------------------------------------------------------

void MobAdsNetwork::on_interstitial_loaded(const std::string& id) {
    if (!ours(id)) return;
    // A success ends the row of failures, so the next failure waits the first delay again.
    next_retry_ = retryDelay;
    status("HandleInterstitialLoaded event received");
}

void MobAdsNetwork::on_interstitial_failed_to_load(const std::string& id, const std::string& message) {
    if (!ours(id)) return;
    status("HandleInterstitialFailedToLoad event received with message: " + message);
    // Later notifications about the failed advert are ignored until LoadInterstitial attaches the
    // next one.
    attached_ = false;
    // The next identifier after a pause that grows with each failure in a row
    retry_left_ = std::max(next_retry_, 1e-3f);
    // With the defaults the waits are 10, 20, 40, 80 and then 120 seconds, since 160 is cut to the
    // maximum.
    next_retry_ = std::min(next_retry_ * 2.0f, retryDelayMax);
}

void MobAdsNetwork::on_interstitial_opening(const std::string& id) {
    if (!ours(id)) return;
    status("HandleInterstitialOpened event received");
    hold_time();
}

void MobAdsNetwork::on_interstitial_closed(const std::string& id) {
    if (!ours(id)) return;
    status("HandleInterstitialClosed event received");
    // Detached first, so a repeated close for the same advert does not advance the identifier
    // twice. The load below attaches the new one.
    attached_ = false;
    release_time();
    LoadInterstitial();
}

void MobAdsNetwork::on_interstitial_left_application(const std::string& id) {
    if (!ours(id)) return;
    status("HandleInterstitialLeftApplication event received");
}

} // namespace th
