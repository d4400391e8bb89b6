/*
 * Simulates an advert network with timers. A load puts a countdown in a slot, update() runs it
 * down and marks the slot Loaded or Failed, and the listener is told once all due slots are
 * settled. sync_view() derives what is on screen from the banner slot and showing_, so methods
 * that affect the picture change that state first, call it next and notify last. Taps travel from
 * the buttons through HouseAdView to the provider. No load finishes unless update() keeps being
 * called.
 */
#include "engine/ads/house_ads_provider.h"

#include <utility>
#include <vector>

#include "engine/ads/ads_types.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/ui/binding.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace th {

namespace {

// Float sums of frame times land a hair short of round delays (five steps of 0.1 s)
constexpr float kTimeEpsilon = 1e-5f;

// The handler is named by text: the component has to match the name given in register_ads_types()
// and the method one of those in HouseAdView::describe(), so a rename must be made in both places.
Binding view_binding(SceneObject* view_object, const char* method) {
    Binding b;
    b.target = ObjectRef(view_object);
    b.component = "HouseAdView";
    b.method = method;
    return b;
}

// A label filling its parent; it never takes taps, so they reach the button it sits on
Text* add_label(World& world, SceneObject* parent, const std::string& text, int font_size, Color color) {
    SceneObject* o = world.create_object("Label", &parent->transform());
    auto* t = o->add_component<Text>();
    t->text = text;
    t->font_size = font_size;
    t->alignment = TextAlignment::MiddleCenter;
    t->color = color;
    t->raycast_target = false;
    return t;
}

} // namespace

// -- HouseAdView --------------------------------------------------------------------------------------------

void HouseAdView::describe(TypeInfo<HouseAdView>& t) {
    t.method("close", &HouseAdView::close);
    t.method("banner_clicked", &HouseAdView::banner_clicked);
    t.method("interstitial_clicked", &HouseAdView::interstitial_clicked);
}

void HouseAdView::close() {
    // Null once the provider has gone or has built a newer canvas; a tap on the old objects then
    // does nothing.
    if (provider_) {
        provider_->close_interstitial();
    }
}

void HouseAdView::banner_clicked() {
    if (provider_) {
        provider_->click_banner();
    }
}

void HouseAdView::interstitial_clicked() {
    if (provider_) {
        provider_->click_interstitial();
    }
}

// -- HouseAdsProvider ---------------------------------------------------------------------------------------

HouseAdsProvider::HouseAdsProvider() : rng_(seed_) {
    // The buttons find their handler through the registry, so it has to know the view type
    register_ads_types(registry());
}

HouseAdsProvider::~HouseAdsProvider() {
    // The canvas may already be gone with its world, hence the null checks. The view is unlinked
    // because the objects can outlast this call until the end of the frame, and a late tap must
    // not reach a dead provider.
    if (auto* view = canvas_ ? canvas_->get_component<HouseAdView>() : nullptr) {
        view->provider_ = nullptr;
    }
    if (canvas_) {
        canvas_->set_active(false);
        canvas_->world().destroy(canvas_.get());
    }
}

void HouseAdsProvider::set_seed(uint32_t seed) {
    seed_ = seed;
    rng_.seed(seed);
}

void HouseAdsProvider::initialize(bool consent, std::function<void()> done) {
    if (init_state_ != InitState::None) {
        return;
    }
    consent_ = consent;
    init_state_ = InitState::Starting;
    init_remaining_ = init_seconds;
    init_done_ = std::move(done);
    log::debug("ads", std::string("initialise consent ") + (consent ? "1" : "0"));
}

void HouseAdsProvider::start_load(Slot& slot, const char* kind, const std::string& id, const AdRequest& request) {
    log::debug("ads", std::string("request ") + kind + " '" + id + "' " + describe_request(request));
    slot.exists = true;
    slot.state = LoadState::Loading;
    slot.remaining = load_seconds;
    // Incremented before use, so a real load has 1 or more, and the 0 of a destroyed banner never
    // matches a recorded outcome.
    slot.generation = ++next_generation_;
    slot.will_fail = false;
    // At rate 0 nothing is drawn, so the random sequence does not advance. At 0.25 a draw of 0.1
    // fails the load and 0.6 lets it through.
    if (fail_rate > 0.0f) {
        std::uniform_real_distribution<float> draw(0.0f, 1.0f);
        slot.will_fail = draw(rng_) < fail_rate;
    }
}

void HouseAdsProvider::load_banner(const std::string& unit_id, const AdRequest& request) {
    // A fresh Banner also drops the hidden flag, so hiding the old banner does not carry over to
    // the new one.
    banner_ = Banner{};
    banner_.unit_id = unit_id;
    start_load(banner_, "banner", unit_id, request);
    sync_view();
}

void HouseAdsProvider::show_banner() {
    if (!banner_.exists) {
        return;
    }
    banner_.hidden = false;
    sync_view();
}

void HouseAdsProvider::hide_banner() {
    if (!banner_.exists) {
        return;
    }
    // Works during a load too: the banner finishes loading but stays off screen until
    // show_banner().
    banner_.hidden = true;
    sync_view();
}

void HouseAdsProvider::destroy_banner() {
    banner_ = Banner{};
    sync_view();
}

void HouseAdsProvider::load_interstitial(const std::string& id, const AdRequest& request) {
    if (showing_ == id) {
        // Reloading the advert on screen takes it down first, as destroying it would
        showing_.clear();
    }
    start_load(interstitials_[id], "interstitial", id, request);
    sync_view();
}

bool HouseAdsProvider::interstitial_loaded(const std::string& id) const {
    auto it = interstitials_.find(id);
    // The advert on screen keeps its Loaded state, so it is excluded by identifier.
    return it != interstitials_.end() && it->second.state == LoadState::Loaded && showing_ != id;
}

void HouseAdsProvider::show_interstitial(const std::string& id) {
    if (!showing_.empty()) {
        log::debug("ads", "interstitial '" + id + "' not shown, '" + showing_ + "' is on screen");
        return;
    }
    if (!interstitial_loaded(id)) {
        log::debug("ads", "interstitial '" + id + "' not shown, it is not loaded");
        return;
    }
    // Set before the listener runs, so an attempt to show another advert from
    // on_interstitial_opening is turned away by the check above.
    showing_ = id;
    sync_view();
    if (listener_) {
        listener_->on_interstitial_opening(id);
    }
}

void HouseAdsProvider::destroy_interstitial(const std::string& id) {
    interstitials_.erase(id);
    // Taking down the advert on screen this way sends no on_interstitial_closed; that comes from
    // close_interstitial().
    if (showing_ == id) {
        showing_.clear();
    }
    sync_view();
}

void HouseAdsProvider::load_rewarded(const std::string& id, const AdRequest& request) {
    start_load(rewarded_[id], "rewarded", id, request);
}

bool HouseAdsProvider::rewarded_loaded(const std::string& id) const {
    auto it = rewarded_.find(id);
    return it != rewarded_.end() && it->second.state == LoadState::Loaded;
}

// The order is initialisation, countdowns, view, notifications. Loads started by the
// initialisation callback are already in their slots when the countdown runs, so they lose this
// frame's time as well: 0.5 s with a step of 0.1 leaves 0.4.
void HouseAdsProvider::update(float unscaled_dt) {
    if (init_state_ == InitState::Starting) {
        init_remaining_ -= unscaled_dt;
        if (init_remaining_ <= kTimeEpsilon) {
            init_state_ = InitState::Done;
            // Moved out first: the callback usually starts loads, which may call back in here
            auto done = std::move(init_done_);
            init_done_ = nullptr;
            if (done) {
                done();
            }
        }
    }

    // Finish every due load first and notify afterwards: a listener reacting to one outcome (a failed
    // interstitial loads the next identifier) changes the maps being walked
    enum class Kind { Banner, Interstitial, Rewarded };
    struct Outcome {
        Kind kind;
        std::string id;
        uint64_t generation;
        bool ok;
        std::string message;
    };
    std::vector<Outcome> outcomes;
    auto advance = [&](Slot& slot, Kind kind, const std::string& id) {
        if (!slot.exists || slot.state != LoadState::Loading) {
            return;
        }
        slot.remaining -= unscaled_dt;
        // With 0.5 s and steps of 0.1 the fifth step leaves about 0, within kTimeEpsilon, so the
        // load ends there and not a frame later.
        if (slot.remaining > kTimeEpsilon) {
            return;
        }
        // Reachability is read when the answer would arrive, so a connection lost mid-load fails it
        std::string message;
        // An empty message means success. The random failure is tested first, so it wins over
        // being offline.
        if (slot.will_fail) {
            message = "No fill";
        } else if (device().reachability() == Reachability::NotReachable) {
            message = "Network error: not reachable";
        }
        slot.state = message.empty() ? LoadState::Loaded : LoadState::Failed;
        outcomes.push_back({kind, id, slot.generation, message.empty(), message});
    };
    advance(banner_, Kind::Banner, banner_.unit_id);
    for (auto& [id, slot] : interstitials_) {
        advance(slot, Kind::Interstitial, id);
    }
    for (auto& [id, slot] : rewarded_) {
        advance(slot, Kind::Rewarded, id);
    }
    // Matched before notifying, so the banner is already on screen when on_banner_loaded runs.
    // Doing it every update also rebuilds adverts whose objects were lost with their world.
    sync_view();

    for (const Outcome& o : outcomes) {
        if (!o.ok) {
            log::debug("ads", std::string("load failed '") + o.id + "': " + o.message);
        }
        // Checked for each outcome, since a listener may be cleared during a callback. Rewarded
        // loads match no branch below: a failure is only logged, and success is found by asking
        // rewarded_loaded().
        if (!listener_) {
            continue;
        }
        if (o.kind == Kind::Banner) {
            // Skipped when an earlier notification replaced or destroyed the banner
            if (banner_.generation != o.generation) {
                continue;
            }
            if (o.ok) {
                listener_->on_banner_loaded();
            } else {
                listener_->on_banner_failed_to_load(o.message);
            }
        } else if (o.kind == Kind::Interstitial) {
            auto it = interstitials_.find(o.id);
            if (it == interstitials_.end() || it->second.generation != o.generation) {
                continue;
            }
            if (o.ok) {
                listener_->on_interstitial_loaded(o.id);
            } else {
                listener_->on_interstitial_failed_to_load(o.id, o.message);
            }
        }
    }
}

void HouseAdsProvider::close_interstitial() {
    if (showing_.empty()) {
        return;
    }
    // The identifier moves to a local because it is needed after the state is gone. The listener
    // is told last, so from on_interstitial_closed it can show another loaded advert or reload
    // this one.
    std::string id = std::move(showing_);
    showing_.clear();
    // A shown advert is used up
    interstitials_.erase(id);
    sync_view();
    if (listener_) {
        listener_->on_interstitial_closed(id);
    }
}

// The listener gets opening, then left_application if there is a link to open, then closed.
// Without a link, opening and closed still arrive, one right after the other. listener_ is tested
// again each time because the previous callback may have cleared it.
void HouseAdsProvider::click_banner() {
    if (!banner_visible()) {
        return;
    }
    if (listener_) {
        listener_->on_banner_opening();
    }
    if (!click_url.empty()) {
        device().open_url(click_url);
        if (listener_) {
            listener_->on_banner_left_application();
        }
    }
    if (listener_) {
        listener_->on_banner_closed();
    }
}

void HouseAdsProvider::click_interstitial() {
    if (showing_.empty() || click_url.empty()) {
        return;
    }
    // Copied because the listener may close or replace the advert while still using the
    // identifier. The panel itself stays up after a tap.
    std::string id = showing_;
    device().open_url(click_url);
    if (listener_) {
        listener_->on_interstitial_left_application(id);
    }
}

bool HouseAdsProvider::banner_visible() const {
    return banner_view_ && banner_view_->active_in_hierarchy();
}

SceneObject* HouseAdsProvider::canvas_object() const {
    return canvas_.get();
}
SceneObject* HouseAdsProvider::banner_object() const {
    return banner_view_.get();
}
SceneObject* HouseAdsProvider::interstitial_object() const {
    return interstitial_view_.get();
}
SceneObject* HouseAdsProvider::close_button_object() const {
    return close_button_.get();
}

bool HouseAdsProvider::ensure_view() {
    World& world = current_world();
    // All four objects must still exist and belong to the current world. If one is missing the
    // whole set is rebuilt, never patched.
    if (canvas_ && banner_view_ && interstitial_view_ && close_button_ && view_world_ == &world) {
        return true;
    }
    if (canvas_) {
        // Half-built or in another world: take it off screen now, it goes at the end of that world's frame
        if (auto* view = canvas_->get_component<HouseAdView>()) {
            view->provider_ = nullptr;
        }
        canvas_->set_active(false);
        canvas_->world().destroy(canvas_.get());
    }
    build_view(world);
    return true;
}

void HouseAdsProvider::build_view(World& world) {
    view_world_ = &world;
    SceneObject* root = world.create_object("HouseAds");
    root->add_component<Canvas>()->sort_order = sort_order;
    root->add_component<HouseAdView>()->provider_ = this;
    world.dont_destroy_on_load(root);
    canvas_ = root;

    // The strip spans the top edge of the screen: anchored to the top, stretched across, pivot on its top edge
    SceneObject* banner = world.create_object("HouseBanner", &root->transform());
    auto* banner_rect = banner->add_component<UiRect>();
    banner_rect->anchor_min = {0.0f, 1.0f};
    banner_rect->anchor_max = {1.0f, 1.0f};
    banner_rect->pivot = {0.5f, 1.0f};
    banner_rect->size = {0.0f, banner_height};
    banner_rect->set_anchored_position({0.0f, 0.0f});
    banner->add_component<Image>()->color = Color{0.05f, 0.42f, 0.72f, 1.0f};
    // Adverts are not menu items: the key focus passes them by (the close button takes it)
    auto* banner_button = banner->add_component<Button>();
    banner_button->on_click.push_back(view_binding(root, "banner_clicked"));
    banner_button->focusable = false;
    add_label(world, banner, banner_text, 28, Color{1.0f, 1.0f, 1.0f, 1.0f});
    // Both adverts are built switched off; sync_view() turns on what is due straight after
    // building.
    banner->set_active(false);
    banner_view_ = banner;

    // Full screen and opaque, so it also swallows every tap meant for the game below
    SceneObject* panel = world.create_object("HouseInterstitial", &root->transform());
    panel->add_component<UiRect>()->set_stretch();
    panel->add_component<Image>()->color = Color{0.03f, 0.07f, 0.15f, 1.0f};
    auto* panel_button = panel->add_component<Button>();
    panel_button->on_click.push_back(view_binding(root, "interstitial_clicked"));
    panel_button->focusable = false;
    add_label(world, panel, interstitial_text, 56, Color{1.0f, 0.85f, 0.3f, 1.0f});

    SceneObject* close = world.create_object("CloseButton", &panel->transform());
    close->add_component<UiRect>()->set_fixed({1.0f, 1.0f}, {80.0f, 80.0f}, {-60.0f, -60.0f});
    close->add_component<Image>()->color = Color{0.9f, 0.9f, 0.9f, 1.0f};
    // Drawn after the panel's label, so nothing of the panel covers it
    close->add_component<Button>()->on_click.push_back(view_binding(root, "close"));
    add_label(world, close, "X", 48, Color{0.1f, 0.1f, 0.1f, 1.0f});
    panel->set_active(false);
    interstitial_view_ = panel;
    close_button_ = close;
}

void HouseAdsProvider::sync_view() {
    // A banner that is loading, failed or hidden is off. An interstitial needs only its identifier
    // in showing_, because show_interstitial() has already checked that it is loaded.
    bool banner_on = banner_.exists && banner_.state == LoadState::Loaded && !banner_.hidden;
    bool interstitial_on = !showing_.empty();
    // Objects are built only when something has to be seen. Switching off needs none, so before
    // the first advert the null checks below simply skip.
    if (banner_on || interstitial_on) {
        ensure_view();
    }
    if (banner_view_) {
        banner_view_->set_active(banner_on);
    }
    if (interstitial_view_) {
        interstitial_view_->set_active(interstitial_on);
    }
}

} // namespace th
