#pragma once
// The rate-us prompt. At each start of its scene it counts down; at zero it offers the prompt, but only to a
// player who has not rated yet and whose device is online. A dimmer fades in behind the popup, and while the
// popup is up game time stands still. Rating stores the answer and opens the store page; "later" restarts the
// countdown. The countdown lives in memory only: every run starts again from 2.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class Image;

class RateUsScript : public Behaviour {
public:
    static Ref<RateUsScript> instance; // the last one created
    // Scene starts still to go before the prompt is offered; 2 when the class is first used
    static int iterationCounter;

    Ref<Image> blackTexture;       // full-screen dimmer behind the popup; swallows taps while a raycast target
    ObjectRef rateUsPopUp;         // the popup with its rate and later buttons
    bool isCounterBased = false;   // false: the prompt never shows at start; default false
    std::string rateUsLink;        // not read (the store page is a setting); default empty
    int afterHowMuchIteration = 4; // where the countdown restarts after "later"; default 4

    void awake() override;
    void start() override;

    void ShowRateUsPopUp();
    void HideRateUs();
    void rateUsButton();
    void WillRateUsLaterButton();
    // Completion of the dimmer's fade-in: the popup shows and time stops
    void OnDimmerShown();

    // A new run's countdown (tests)
    static void reset_for_tests() { iterationCounter = 2; }

    static void describe(TypeInfo<RateUsScript>& t);

private:
    void fade_dimmer(float alpha, bool notify);
};

} // namespace th
