/*
 * Asks for advert consent through a panel and starts the adverts once an answer exists. start
 * looks for a stored answer: if there is one it goes straight to the adverts, otherwise it shows
 * the question. Accept and Decline both end in answer, which stores the choice and then starts the
 * adverts.
 */
#include "game/services/concent_and_policy.h"

#include "engine/core/registry.h"
#include "engine/runtime/engine.h"

#include "game/services/mob_ads_network.h"
#include "game/state/checked_objects.h"

namespace th {

namespace {
void initialize_ads() {
    // Without a living facade nothing happens. Repeated calls do no harm, since InitializeAds
    // returns early once it has started.
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->InitializeAds();
}
} // namespace

void ConcentAndPolicy::describe(TypeInfo<ConcentAndPolicy>& t) {
    t.field("consentPanel", &ConcentAndPolicy::consentPanel);
    t.field("privacyPanel", &ConcentAndPolicy::privacyPanel);

    t.method("Accept", &ConcentAndPolicy::Accept);
    t.method("Decline", &ConcentAndPolicy::Decline);
    t.method("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy);
    t.method("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
}

void ConcentAndPolicy::start() {
    // Tests that the key exists, not its value: a stored 0 is an answer too, so a player who
    // declined is not asked again.
    if (prefs().has_key("ConsentSet")) {
        initialize_ads();
        checked::set_active(*this, &ConcentAndPolicy::consentPanel, false);
    } else {
        checked::set_active(*this, &ConcentAndPolicy::consentPanel, true);
    }
}

void ConcentAndPolicy::answer(int consent) {
    // Must come before initialize_ads, because InitializeAds reads "ConsentSet" to tell the SDK
    // whether consent was given.
    prefs().set_int("ConsentSet", consent);
    checked::set_active(*this, &ConcentAndPolicy::consentPanel, false);
    initialize_ads();
}

void ConcentAndPolicy::Accept() {
    answer(1);
}

void ConcentAndPolicy::Decline() {
    answer(0);
}

void ConcentAndPolicy::ShowPrivacy() {
    checked::set_active(*this, &ConcentAndPolicy::privacyPanel, true);
}

void ConcentAndPolicy::PrivacyOkay() {
    checked::set_active(*this, &ConcentAndPolicy::privacyPanel, false);
}

} // namespace th
