#include "tests/soak/soak_input.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/vehicle/vehicle_controls.h"
#include "engine/ui/binding.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_bindings.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite_button.h"
#include "engine/ui/toggle.h"

namespace th {

namespace {

// A script word holds no spaces, and a method target's argument no parentheses
bool plain_word(const std::string& s) {
    return !s.empty() && s.find_first_of(" \t\r\n()#") == std::string::npos;
}

// "@Method" or "@Method(ARG)"; "" when the binding cannot be written as one word
std::string method_target(const Binding& b) {
    if (!plain_word(b.method)) return "";
    if (std::holds_alternative<std::monostate>(b.arg)) return "@" + b.method;
    std::string arg = arg_as<std::string>(b.arg);
    if (!plain_word(arg)) return "@" + b.method;
    return "@" + b.method + "(" + arg + ")";
}

// Keys the game reads: the arrows and their letters drive and aim, space fires, escape is the back key (it
// pauses a level, and on the main menu it leaves the game, so it is pressed rarely), return and the rest are
// noise a real keyboard sends too
constexpr std::array<const char*, 12> kKeys{"left", "right", "up",    "down",   "a", "d",
                                            "w",    "s",     "space", "return", "x", "escape"};

// Waits and slider values carry three decimals
std::string decimal_text(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", s);
    return buf;
}

} // namespace

SoakTargets soak_targets(const World& world) {
    std::set<std::string> taps, holds;
    std::vector<SoakSlider> sliders;
    std::set<std::string> slider_names;
    world.for_each_object([&](SceneObject& o) {
        std::vector<const Binding*> bindings;
        for (const auto& c : o.components()) {
            Component* comp = c.get();
            bindings.clear();
            if (auto* s = dynamic_cast<Slider*>(comp)) {
                std::string target;
                for (const Binding& b : s->on_value_changed) {
                    if (target.empty()) target = method_target(b);
                }
                if (target.empty() && plain_word(o.name())) target = o.name();
                if (!target.empty() && slider_names.insert(target).second)
                    sliders.push_back({target, s->min_value, s->max_value});
            } else if (dynamic_cast<PointerBindings*>(comp) || dynamic_cast<SteerControl*>(comp) ||
                       dynamic_cast<PedalControl*>(comp)) {
                if (plain_word(o.name())) holds.insert(o.name());
            } else if (dynamic_cast<Button*>(comp) || dynamic_cast<SpriteButton*>(comp) ||
                       dynamic_cast<Toggle*>(comp)) {
                static_cast<Widget*>(comp)->collect_bindings(bindings);
                for (const Binding* b : bindings) {
                    std::string t = method_target(*b);
                    if (!t.empty()) taps.insert(t);
                }
                // A button without a binding of its own (an advert's close button) is reached by its name
                if (bindings.empty() && plain_word(o.name())) taps.insert(o.name());
            }
        }
    });
    // The house adverts' view is made when the first advert shows; its close button is reached by name
    taps.insert("CloseButton");
    std::sort(sliders.begin(), sliders.end(),
              [](const SoakSlider& a, const SoakSlider& b) { return a.target < b.target; });
    return {{taps.begin(), taps.end()}, {holds.begin(), holds.end()}, sliders};
}

double soak_tap_weight(const std::string& tap_target) {
    // The menu button of the pause and outcome popups and the level-complete dialog's next level leave the level;
    // pausing and replaying start it over or hold it, so they come now and then rather than every few seconds, and
    // the pause popup's resume comes soon, so the countdown runs on
    static const std::map<std::string, double> weights{{"@MenuBtnUp", 0.02},
                                                       {"@NextLevelBtnUp", 0.02},
                                                       {"@PauseBtnUp", 0.2},
                                                       {"@ReplayBtnUp", 0.2},
                                                       {"@ResumeBtnUp", 4.0}};
    auto it = weights.find(tap_target.substr(0, tap_target.find('(')));
    return it == weights.end() ? 1.0 : it->second;
}

std::string soak_script(const SoakTargets& targets, const SoakPlan& plan) {
    std::mt19937_64 rng(plan.seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(plan.level));
    // Drawn by hand rather than through the standard distributions, whose results differ between libraries
    auto uniform = [&] { return static_cast<double>(rng() >> 11) * (1.0 / 9007199254740992.0); };
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };

    std::vector<double> tap_weight;
    double tap_total = 0;
    for (const std::string& t : targets.taps) {
        tap_weight.push_back(soak_tap_weight(t));
        tap_total += tap_weight.back();
    }
    auto pick_tap = [&]() -> const std::string& {
        double r = uniform() * tap_total;
        for (std::size_t i = 0; i < targets.taps.size(); ++i) {
            r -= tap_weight[i];
            if (r < 0) return targets.taps[i];
        }
        return targets.taps.back();
    };

    std::string out = "# Soak input for level " + std::to_string(plan.level) + ", seed " + std::to_string(plan.seed) +
                      ": " + std::to_string(targets.taps.size()) + " buttons, " + std::to_string(targets.holds.size()) +
                      " hold controls, " + std::to_string(targets.sliders.size()) + " sliders, " +
                      decimal_text(plan.seconds) + " s\n";
    if (!plan.repro.empty()) out += "# Play it again: " + plan.repro + "\n";

    std::vector<bool> held(targets.holds.size(), false);
    std::vector<bool> key_held(kKeys.size(), false);
    double t = 0;
    while (t < plan.seconds) {
        double wait = 0.05 + 0.45 * uniform();
        out += "wait " + decimal_text(wait) + "\n";
        t += wait;
        double kind = uniform();
        if (kind < 0.45 && !targets.taps.empty()) {
            out += "try tap " + pick_tap() + "\n";
        } else if (kind < 0.7 && !targets.holds.empty()) {
            std::size_t k = pick(targets.holds.size());
            out += std::string(held[k] ? "try release " : "try press ") + targets.holds[k] + "\n";
            held[k] = !held[k];
        } else if (kind < 0.85) {
            std::size_t k = pick(kKeys.size());
            // Escape goes by as a single press, and seldom
            if (k + 1 == kKeys.size()) {
                if (uniform() < 0.1) out += "key escape\n";
            } else if (uniform() < 0.3) {
                out += std::string("key ") + kKeys[k] + "\n";
            } else {
                out += std::string(key_held[k] ? "keyup " : "keydown ") + kKeys[k] + "\n";
                key_held[k] = !key_held[k];
            }
        } else if (!targets.sliders.empty()) {
            const SoakSlider& s = targets.sliders[pick(targets.sliders.size())];
            double v = s.min_value + (s.max_value - s.min_value) * uniform();
            out += "try slider " + s.target + " " + decimal_text(v) + "\n";
        }
    }
    // Let go of everything, then give the game a moment to settle
    for (std::size_t k = 0; k < held.size(); ++k) {
        if (held[k]) out += "try release " + targets.holds[k] + "\n";
    }
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        if (key_held[k]) out += std::string("keyup ") + kKeys[k] + "\n";
    }
    out += "wait 3\n";
    return out;
}

} // namespace th
