/*
 * Runs the prompt as a chain: ShowRateUsPopUp checks its conditions and starts the dimmer's fade,
 * the end of the fade calls OnDimmerShown by name, and only then does the popup appear and time
 * stop. Both answer buttons set time running before HideRateUs clears the screen. The countdown is
 * static, so it carries over from one scene's instance to the next.
 */
#include "game/frontend/rate_us_script.h"

#include "engine/core/registry.h"
#include "engine/device/device.h"
#include "engine/runtime/engine.h"
#include "engine/time/clock.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/image.h"

#include "game/services/app_settings.h"
#include "game/state/checked_objects.h"

namespace th {

Ref<RateUsScript> RateUsScript::instance;
int RateUsScript::iterationCounter = 2;

void RateUsScript::describe(TypeInfo<RateUsScript>& t) {
    t.field("blackTexture", &RateUsScript::blackTexture); // an Image, alpha 0 and no raycast target at start
    t.field("rateUsPopUp", &RateUsScript::rateUsPopUp);
    t.field("isCounterBased", &RateUsScript::isCounterBased);
    t.field("rateUsLink", &RateUsScript::rateUsLink);
    t.field("afterHowMuchIteration", &RateUsScript::afterHowMuchIteration);

    t.method("ShowRateUsPopUp", &RateUsScript::ShowRateUsPopUp);
    t.method("HideRateUs", &RateUsScript::HideRateUs);
    t.method("rateUsButton", &RateUsScript::rateUsButton);
    t.method("WillRateUsLaterButton", &RateUsScript::WillRateUsLaterButton);
    t.method("OnDimmerShown", &RateUsScript::OnDimmerShown);
}

void RateUsScript::awake() {
    instance = Ref<RateUsScript>(this);
}

void RateUsScript::start() {
    if (!isCounterBased) return;
    // From 2, the first start leaves 1, the second leaves 0 and the third offers the prompt. The
    // counter then stays at 0 until "later" sets it; with 4, four starts pass and the fifth
    // offers.
    if (iterationCounter == 0) {
        ShowRateUsPopUp();
    } else {
        iterationCounter -= 1;
    }
}

void RateUsScript::fade_dimmer(float alpha, bool notify) {
    Image* dimmer = checked::ref(*this, &RateUsScript::blackTexture);
    if (!dimmer) return;
    TweenRequest fade{.colour = Color{1.0f, 1.0f, 1.0f, alpha}, .duration = 0.5f};
    if (notify) {
        // The completion is given as text, so it must match the name registered in describe.
        fade.complete_target = ObjectRef(&object());
        fade.on_complete = "OnDimmerShown";
    }
    tweens().colour(dimmer->object(), fade);
}

void RateUsScript::ShowRateUsPopUp() {
    if (prefs().get_int("IsWeRated", 0) != 0) return;
    if (device().reachability() == Reachability::NotReachable) return;
    // Set before the fade starts, so taps are already swallowed during the half second without a
    // popup.
    if (Image* dimmer = checked::ref(*this, &RateUsScript::blackTexture)) dimmer->raycast_target = true;
    fade_dimmer(0.5f, true);
}

void RateUsScript::OnDimmerShown() {
    checked::set_active(*this, &RateUsScript::rateUsPopUp, true);
    clock().set_time_scale(0.0f);
}

// Leaves the time scale alone; the two button methods restore it before they call this.
void RateUsScript::HideRateUs() {
    if (Image* dimmer = checked::ref(*this, &RateUsScript::blackTexture)) dimmer->raycast_target = false;
    fade_dimmer(0.0f, false);
    checked::set_active(*this, &RateUsScript::rateUsPopUp, false);
}

void RateUsScript::rateUsButton() {
    clock().set_time_scale(1.0f);
    prefs().set_int("IsWeRated", 1);
    device().open_url(app_settings::store_page_address());
    HideRateUs();
}

void RateUsScript::WillRateUsLaterButton() {
    clock().set_time_scale(1.0f);
    iterationCounter = afterHowMuchIteration;
    HideRateUs();
}

} // namespace th
