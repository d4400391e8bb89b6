#pragma once
// The default ads SDK: house adverts for the game itself, served locally. Loads take `load_seconds` of real
// time (unscaled, because the game shows interstitials while time is frozen) and may fail, either at random
// (`fail_rate`, repeatable with `seed`) or because the device is offline when the load would complete. Every
// request writes one debug line with its keywords and extras:
//
//   ads: request interstitial 'inter-1' keywords [game] extras {npa=1}
//
// The adverts are real UI: a canvas "HouseAds" with a very high sort order (so it draws on top and takes taps
// first) holding a banner strip across the top of the screen and a full-screen interstitial panel with a close
// "X" button. The canvas is created in the current world the first time something has to be drawn and is
// marked persistent (dont_destroy_on_load): an advert on screen stays up through a scene change, as a real
// SDK's overlay would. If the objects go away anyway (the world is cleared, or a different world becomes
// current) they are built again on the next show or update.
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "engine/ads/ads_sdk.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class HouseAdsProvider;
class SceneObject;
class World;

// Sits on the advert objects; their buttons call its methods by name, so the clicks go through the ordinary
// UI routing and bindings
class HouseAdView : public Behaviour {
public:
    // The interstitial's "X" button
    void close();
    // A tap on the banner strip
    void banner_clicked();
    // A tap on the interstitial outside the close button
    void interstitial_clicked();

    static void describe(TypeInfo<HouseAdView>& t);

private:
    friend class HouseAdsProvider;
    HouseAdsProvider* provider_ = nullptr;
};

class HouseAdsProvider : public AdsSdk {
public:
    HouseAdsProvider();
    ~HouseAdsProvider() override;
    HouseAdsProvider(const HouseAdsProvider&) = delete;
    HouseAdsProvider& operator=(const HouseAdsProvider&) = delete;

    // -- Settings ---------------------------------------------------------------------------------------
    float init_seconds = 0.0f;   // real seconds until initialisation completes (0: at the next update); default 0
    float load_seconds = 0.5f;   // real seconds a load takes; default 0.5
    float fail_rate = 0.0f;      // chance (0..1) that a load fails with no fill; default 0
    std::string click_url;       // opened when the player taps an advert (empty: taps only block); default empty
    int sort_order = 30000;      // sort order of the advert canvas, above any game canvas; default 30000
    float banner_height = 60.0f; // logical pixels of the strip at the top of the 1280x720 screen; default 60
    std::string banner_text = "Tidehaul: new missions every week. Tap to play!";
    std::string interstitial_text = "Tidehaul\nDrive, fly and sail through every mission.";

    // Restarts the failure draws (same seed, same sequence of outcomes)
    void set_seed(uint32_t seed);

    // -- AdsSdk -----------------------------------------------------------------------------------------
    void set_listener(AdsListener* listener) override { listener_ = listener; }
    void initialize(bool consent, std::function<void()> done) override;
    bool initialized() const override { return init_state_ == InitState::Done; }
    void load_banner(const std::string& unit_id, const AdRequest& request) override;
    void show_banner() override;
    void hide_banner() override;
    void destroy_banner() override;
    void load_interstitial(const std::string& id, const AdRequest& request) override;
    bool interstitial_loaded(const std::string& id) const override;
    void show_interstitial(const std::string& id) override;
    void destroy_interstitial(const std::string& id) override;
    void load_rewarded(const std::string& id, const AdRequest& request) override;
    bool rewarded_loaded(const std::string& id) const override;
    void update(float unscaled_dt) override;

    // -- Queries (tests, debug overlay) -----------------------------------------------------------------
    bool consent() const { return consent_; }
    bool banner_exists() const { return banner_.exists; }
    bool banner_loaded() const { return banner_.state == LoadState::Loaded; }
    // The banner strip is on screen (loaded, not hidden, objects present)
    bool banner_visible() const;
    // Identifier of the interstitial on screen, empty when none
    const std::string& showing_interstitial() const { return showing_; }
    // The advert objects, or null while they have not been built
    SceneObject* canvas_object() const;
    SceneObject* banner_object() const;
    SceneObject* interstitial_object() const;
    SceneObject* close_button_object() const;

    // Called by HouseAdView
    void close_interstitial();
    void click_banner();
    void click_interstitial();

private:
    enum class InitState { None, Starting, Done };
    enum class LoadState { Loading, Loaded, Failed };

    struct Slot {
        bool exists = false;
        LoadState state = LoadState::Loading;
        float remaining = 0.0f;
        bool will_fail = false;
        uint64_t generation = 0; // tells a completion apart from a later reload of the same slot
    };
    struct Banner : Slot {
        std::string unit_id;
        bool hidden = false;
    };

    // Starts a load: logs the request and decides a random failure now, so outcomes follow request order
    void start_load(Slot& slot, const char* kind, const std::string& id, const AdRequest& request);
    // Ensures the advert objects exist in the current world; false when there is no world to draw in
    bool ensure_view();
    void build_view(World& world);
    // Matches the objects' active state to what should be on screen
    void sync_view();

    AdsListener* listener_ = nullptr;
    InitState init_state_ = InitState::None;
    float init_remaining_ = 0.0f;
    std::function<void()> init_done_;
    bool consent_ = false;

    Banner banner_;
    std::map<std::string, Slot> interstitials_;
    std::map<std::string, Slot> rewarded_;
    std::string showing_;
    uint64_t next_generation_ = 0;

    uint32_t seed_ = 1;
    std::mt19937 rng_;

    World* view_world_ = nullptr;
    Ref<SceneObject> canvas_;
    Ref<SceneObject> banner_view_;
    Ref<SceneObject> interstitial_view_;
    Ref<SceneObject> close_button_;
};

} // namespace th
