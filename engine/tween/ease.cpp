/*
 * Turns tween progress into an eased fraction and translates curves to and from their names.
 * ease() settles the endpoints, NaN and unknown curve values itself, then calls through kCurves,
 * so the functions in that table get t strictly between 0 and 1 from it. Names are looked up in
 * the same table by position, so its entries must follow the order of the enum.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace th {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float linear(float t) {
    return t;
}
float in_quad(float t) {
    return t * t;
}
float out_quad(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}
float in_out_quad(float t) {
    if (t < 0.5f) {
        return 2.0f * t * t;
    }
    // u falls from 1 to 0 over the second half, and both halves give 0.5 at the middle. At t =
    // 0.75, u is 0.5 and the result 0.875.
    float u = -2.0f * t + 2.0f;
    return 1.0f - u * u / 2.0f;
}
float in_cubic(float t) {
    return t * t * t;
}
float out_cubic(float t) {
    float u = 1.0f - t;
    return 1.0f - u * u * u;
}
float in_out_cubic(float t) {
    if (t < 0.5f) {
        return 4.0f * t * t * t;
    }
    float u = -2.0f * t + 2.0f;
    return 1.0f - u * u * u / 2.0f;
}
float in_out_sine(float t) {
    return -(std::cos(kPi * t) - 1.0f) / 2.0f;
}

// Four parabolic hops of shrinking height, each landing on 1
float out_bounce(float t) {
    // n1 is d1 squared, so the first arc reaches exactly 1 at t = 1 / d1.
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1) {
        return n1 * t * t;
    }
    if (t < 2.0f / d1) {
        // Centres the parabola between 1 / d1 and 2 / d1. At either edge the square adds 0.25 to
        // the low point of 0.75, so the hop meets its neighbours at 1; the later hops work the
        // same way.
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}
float in_bounce(float t) {
    return 1.0f - out_bounce(1.0f - t);
}
float in_out_bounce(float t) {
    if (t < 0.5f) {
        return (1.0f - out_bounce(1.0f - 2.0f * t)) / 2.0f;
    }
    return (1.0f + out_bounce(2.0f * t - 1.0f)) / 2.0f;
}
// Overshoots and settles: a sine of period 0.3 under a decaying exponential envelope
float out_elastic(float t) {
    constexpr float c4 = 2.0f * kPi / 3.0f;
    // At t = 1 this formula gives about 1.0005; the exact 1 comes from ease().
    return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
}

struct Curve {
    const char* name;
    float (*fn)(float);
};

// Indexed by Ease; the static_assert below keeps the table and the enum in step
constexpr std::array<Curve, kEaseCount> kCurves{{
    {"linear", linear},
    {"in_quad", in_quad},
    {"out_quad", out_quad},
    {"in_out_quad", in_out_quad},
    {"in_cubic", in_cubic},
    {"out_cubic", out_cubic},
    {"in_out_cubic", in_out_cubic},
    {"in_out_sine", in_out_sine},
    {"in_bounce", in_bounce},
    {"out_bounce", out_bounce},
    {"in_out_bounce", in_out_bounce},
    {"out_elastic", out_elastic},
}};
static_assert(kCurves.size() == static_cast<size_t>(kEaseCount));

bool valid(Ease e) {
    return static_cast<int>(e) >= 0 && static_cast<int>(e) < kEaseCount;
}

} // namespace

float ease(Ease curve, float t) {
    // NaN lands on 0 rather than poisoning the tweened value
    if (!(t > 0.0f)) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    if (!valid(curve)) {
        // An unknown value acts as linear, which matches the name ease_name() gives it.
        return t;
    }
    return kCurves[static_cast<size_t>(curve)].fn(t);
}

const char* ease_name(Ease curve) {
    return valid(curve) ? kCurves[static_cast<size_t>(curve)].name : "linear";
}

std::optional<Ease> ease_from_name(std::string_view name) {
    for (size_t i = 0; i < kCurves.size(); ++i) {
        if (name == kCurves[i].name) {
            return static_cast<Ease>(i);
        }
    }
    return std::nullopt;
}

bool FieldCodec<Ease>::read(const Json& j, Ease& out, const LoadContext&, std::string& why) {
    if (j.is_string()) {
        if (auto e = ease_from_name(j.get<std::string>())) {
            out = *e;
            return true;
        }
        std::string names;
        for (const Curve& c : kCurves) {
            names += names.empty() ? "" : ", ";
            names += c.name;
        }
        why = "unknown ease " + j.dump() + " (one of: " + names + ")";
        return false;
    }
    if (j.is_number_integer()) {
        int v = j.get<int>();
        // Checked before the cast, and out is left untouched on failure.
        if (v >= 0 && v < kEaseCount) {
            out = static_cast<Ease>(v);
            return true;
        }
        why = "ease number " + std::to_string(v) + " out of range 0.." + std::to_string(kEaseCount - 1);
        return false;
    }
    why = "expected ease name, got " + json_kind(j);
    return false;
}

} // namespace th
