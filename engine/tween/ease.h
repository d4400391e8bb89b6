#pragma once
// Easing curves for tweens: each maps progress t in [0, 1] to an eased fraction, 0 at t = 0 and 1 at t = 1.
// Overshooting curves (elastic) leave [0, 1] in between.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/registry.h"

namespace th {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InOutSine,
    InBounce,
    OutBounce,
    InOutBounce,
    OutElastic,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::OutElastic) + 1;

// t is clamped to [0, 1]; the endpoints are exact for every curve
float ease(Ease curve, float t);

// Scene-file names: "linear", "in_quad", "out_quad", "in_out_quad", "in_cubic", "out_cubic", "in_out_cubic",
// "in_out_sine", "in_bounce", "out_bounce", "in_out_bounce", "out_elastic"
const char* ease_name(Ease curve);
std::optional<Ease> ease_from_name(std::string_view name);

// Designers write easings by name; the number of the curve is accepted too
template <> struct FieldCodec<Ease> {
    static std::string label() { return "ease"; }
    static bool read(const Json& j, Ease& out, const LoadContext&, std::string& why);
    static Json write(const Ease& e) { return ease_name(e); }
    static void copy(const Ease& s, Ease& d, const CopyContext&) { d = s; }
};

} // namespace th
