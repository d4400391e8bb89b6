#pragma once
// What the game's ads facade needs from an advertising SDK: initialisation with the player's consent, one
// banner at the top of the screen, interstitials by identifier and rewarded adverts (loaded only). Every call
// is fire-and-forget; outcomes arrive later as notifications on the listener, on the main thread, from the
// provider's update().
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace th {

// One advert request: targeting keywords and network extras ("npa" = "1" asks for non-personalised adverts)
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

// The request the game sends for every load: keyword "game", plus "npa" = "1" when consent was not given
AdRequest game_ad_request(bool consent);
// "keywords [game] extras {npa=1}" (the form used in the request log line)
std::string describe_request(const AdRequest& request);

// Notifications of the banner and of each interstitial. The defaults do nothing, so a listener overrides
// only what it cares about. A listener may call back into the SDK from any of these.
class AdsListener {
public:
    virtual ~AdsListener() = default;

    virtual void on_banner_loaded() {}
    virtual void on_banner_failed_to_load(const std::string& /*message*/) {}
    // The player tapped the banner and its full view is about to open
    virtual void on_banner_opening() {}
    // The banner's full view was closed and the player is back in the game
    virtual void on_banner_closed() {}
    // A tap on the banner sent the player to another app (the store, a browser)
    virtual void on_banner_left_application() {}

    virtual void on_interstitial_loaded(const std::string& /*id*/) {}
    virtual void on_interstitial_failed_to_load(const std::string& /*id*/, const std::string& /*message*/) {}
    virtual void on_interstitial_opening(const std::string& /*id*/) {}
    virtual void on_interstitial_closed(const std::string& /*id*/) {}
    virtual void on_interstitial_left_application(const std::string& /*id*/) {}
};

class AdsSdk {
public:
    virtual ~AdsSdk() = default;

    // The listener must outlive the SDK or be cleared first (null: no notifications)
    virtual void set_listener(AdsListener* listener) = 0;

    // Starts the SDK; `consent` is handed to the mediation partner. `done` runs once, later, from update().
    // Calling it again while starting or started changes nothing (the new callback is dropped).
    virtual void initialize(bool consent, std::function<void()> done) = 0;
    virtual bool initialized() const = 0;

    // -- Banner (one smart banner, full width at the top of the screen) --------------------------------
    // Replaces any banner with a new one for `unit_id` and loads it; it shows once loaded unless hidden
    virtual void load_banner(const std::string& unit_id, const AdRequest& request) = 0;
    virtual void show_banner() = 0;
    virtual void hide_banner() = 0;
    virtual void destroy_banner() = 0;

    // -- Interstitials (full screen, by identifier) -----------------------------------------------------
    // Replaces any interstitial with this identifier and loads a new one
    virtual void load_interstitial(const std::string& id, const AdRequest& request) = 0;
    virtual bool interstitial_loaded(const std::string& id) const = 0;
    // Shows a loaded interstitial; nothing happens when it is not loaded or another one is on screen.
    // A shown interstitial is used up: it must be loaded again before the next show.
    virtual void show_interstitial(const std::string& id) = 0;
    virtual void destroy_interstitial(const std::string& id) = 0;

    // -- Rewarded adverts (the game only loads them) ----------------------------------------------------
    virtual void load_rewarded(const std::string& id, const AdRequest& request) = 0;
    virtual bool rewarded_loaded(const std::string& id) const = 0;

    // Advances pending work by real (unscaled) seconds; the engine calls it once a frame
    virtual void update(float /*unscaled_dt*/) {}
};

// The SDK of the running engine, or null when the app runs without adverts
AdsSdk* ads_sdk();
void set_ads_sdk(AdsSdk* sdk);

} // namespace th
