/*
 * Paints the UI sprites in code into one square texture and looks up their frames by name or
 * number. entries pairs each sprite name with a painter, a function from a point in the cell to
 * grey and alpha; many painters combine signed distance shapes with unite, subtract and outline,
 * then turn the distance into soft-edged coverage. The SpriteAtlas constructor runs each painter
 * over its own cell and records the frame's texture rectangle and border. A sprite's position in
 * the list is its id. In the cells, y grows upwards.
 */
#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <span>

namespace th {
namespace {

using V = Vec2;
constexpr float kPi = std::numbers::pi_v<float>;

// Signed distances in cell pixels (negative inside)
float sd_circle(V p, V c, float r) {
    return glm::length(p - c) - r;
}

// half is measured to the outer edge, rounding included: centre 32, half 31 and r 16 give a box
// from 1 to 63, with distance -31 at the centre. Keep r no larger than the smaller half; equal to
// it, the short ends become semicircles.
float sd_round_box(V p, V c, V half, float r) {
    V q = glm::abs(p - c) - half + V(r);
    return glm::length(glm::max(q, V(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// w is half the thickness, and both ends are round. h is the nearest point along the segment, 0 at
// a and 1 at b. The two ends must differ, or it divides zero by zero.
float sd_segment(V p, V a, V b, float w) {
    V pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - w;
}

// Any simple polygon (corners on the stack or in a vector made once: this runs for every pixel)
float sd_polygon(V p, std::span<const V> v) {
    // d holds the smallest squared distance to an edge so far, which leaves a single square root
    // for the end. The list needs at least one corner.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        V e = v[j] - v[i], w = p - v[i];
        V b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Flips the sign for every edge that a horizontal ray from p crosses, so an odd number of
        // crossings means inside, whichever way the corners run. For the triangle (20,12),
        // (52,32), (20,52) and p = (30,32) only the edge between (20,52) and (52,32) flips it; the
        // nearest edge is x = 20, so the result is -10.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
float sd_polygon(V p, std::initializer_list<V> v) {
    return sd_polygon(p, std::span<const V>(v.begin(), v.size()));
}
float sd_polygon(V p, const std::vector<V>& v) {
    return sd_polygon(p, std::span<const V>(v));
}

float unite(float a, float b) {
    return std::min(a, b);
}
// Negating b swaps its inside and outside, so what remains is a without b.
float subtract(float a, float b) {
    return std::max(a, -b);
}
// A band reaching w to each side of the edge, 2w thick: radius 27 with w 3.5 covers 23.5 to 30.5.
float outline(float d, float w) {
    return std::abs(d) - w;
}
// Turns a distance into a one-pixel soft edge: 1 at -0.5, 0.5 on the edge itself, 0 at 0.5.
float cover(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

const V kC{32, 32};

// Alternates outer and inner corners every 180 / points degrees. Five points from 90 degrees step
// by 36, the first tip being straight up.
std::vector<V> star_points(V c, int points, float outer, float inner, float start_deg) {
    std::vector<V> v;
    for (int i = 0; i < points * 2; ++i) {
        float a = (start_deg + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * kPi / 180.0f;
        float r = i % 2 == 0 ? outer : inner;
        v.push_back(c + V(std::cos(a), std::sin(a)) * r);
    }
    return v;
}

// Counterclockwise about kC for a positive angle: the arrow tip (54,32) turned by 90 degrees lands
// on (32,54).
std::vector<V> rotated(std::vector<V> v, float deg) {
    float a = deg * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
    for (V& p : v) {
        V d = p - kC;
        p = kC + V(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    return v;
}

// What a sprite paints at a pixel: grey level (tinted by the widget) and coverage
struct Paint {
    float grey = 1.0f;
    float alpha = 0.0f;
};
using Painter = std::function<Paint(V)>;

Painter shape(std::function<float(V)> sdf) {
    return [sdf](V p) { return Paint{1.0f, cover(sdf(p))}; };
}

// A chunky arrow pointing right, turned by `deg`
std::vector<V> arrow(float deg) {
    return rotated({{12, 26}, {34, 26}, {34, 14}, {54, 32}, {34, 50}, {34, 38}, {12, 38}}, deg);
}

// Shared by both sound icons. Subtracting 1 grows the outline by a pixel and rounds its corners;
// other icons use the same trick.
float speaker_sd(V p) {
    return sd_polygon(p, {{8, 24}, {18, 24}, {30, 12}, {30, 52}, {18, 40}, {8, 40}}) - 1.0f;
}

// Angles are in degrees counterclockwise from the right, within 0 to 360. Inside the sweep the
// distance is to the ring; elsewhere it is to the nearer end point, which gives round caps.
float arc_sd(V p, V c, float r, float w, float from_deg, float to_deg) {
    V d = p - c;
    float a = std::atan2(d.y, d.x) * 180.0f / kPi;
    if (a < 0) a += 360.0f;
    // A start above the end means the sweep passes through 0: from 300 to 60 accepts 330 and 30
    // but not 180.
    bool inside = from_deg <= to_deg ? (a >= from_deg && a <= to_deg) : (a >= from_deg || a <= to_deg);
    if (inside) return std::abs(glm::length(d) - r) - w;
    V e1 = c + V(std::cos(from_deg * kPi / 180.0f), std::sin(from_deg * kPi / 180.0f)) * r;
    V e2 = c + V(std::cos(to_deg * kPi / 180.0f), std::sin(to_deg * kPi / 180.0f)) * r;
    return std::min(glm::length(p - e1), glm::length(p - e2)) - w;
}

struct Entry {
    const char* name;
    Painter paint;
    Vec4 border{0, 0, 0, 0};
};

// List order fixes the ids and cells: white is 0, rounded is 1. An entry inserted in the middle
// renumbers those after it, so append new ones where ids are in use.
std::vector<Entry> entries() {
    // The rounded corners end at most 22 pixels in (the lower ones of the button face), so a
    // border of 24 keeps them out of the stretched middle.
    const Vec4 b24{24, 24, 24, 24};
    std::vector<Entry> e;
    e.push_back({"white", [](V) { return Paint{1, 1}; }});
    e.push_back({"rounded", shape([](V p) { return sd_round_box(p, kC, V(31), 16); }), b24});
    e.push_back({"rounded_outline", shape([](V p) { return outline(sd_round_box(p, kC, V(29), 15), 2.5f); }), b24});
    e.push_back({"circle", shape([](V p) { return sd_circle(p, kC, 30); })});
    e.push_back({"ring", shape([](V p) { return outline(sd_circle(p, kC, 27), 3.5f); })});
    e.push_back({"shadow",
                 [](V p) {
                     // The fade runs from full at 4 pixels inside the box to nothing at 10
                     // outside, which is the cell's edge (22 + 10 = 32). Squaring a softens the
                     // tail: at d = 3, a is 0.5 and alpha 0.1375.
                     float d = sd_round_box(p, kC, V(22), 12);
                     float a = 1.0f - std::clamp((d + 4.0f) / 14.0f, 0.0f, 1.0f);
                     return Paint{0.0f, 0.55f * a * a};
                 },
                 Vec4{28, 28, 28, 28}});
    // A raised face over a darker lip: the lip shows below, so the button reads as pressable
    e.push_back({"button",
                 [](V p) {
                     float base = sd_round_box(p, kC, V(31), 16);
                     // The face spans y 7 to 63 and the base 1 to 63, which leaves six pixels of
                     // lip at the bottom and one at each side.
                     float face = sd_round_box(p, kC + V(0, 3), V(30, 28), 15);
                     float t = std::clamp((p.y - 6.0f) / 56.0f, 0.0f, 1.0f);
                     float grey = face < 0 ? 0.84f + 0.16f * t : 0.58f;
                     if (face < 0 && face > -2.0f && p.y > 40) grey = 1.0f;
                     return Paint{grey, cover(base)};
                 },
                 b24});
    e.push_back({"button_pressed",
                 [](V p) {
                     // Same base as button, so swapping the two keeps the silhouette. The lip is
                     // gone and the shading is reversed: 0.78 at the bottom, 0.70 at the top.
                     float base = sd_round_box(p, kC, V(31), 16);
                     float t = std::clamp((p.y - 2.0f) / 60.0f, 0.0f, 1.0f);
                     return Paint{0.70f + 0.08f * (1 - t), cover(base)};
                 },
                 b24});
    e.push_back({"panel",
                 [](V p) {
                     float d = sd_round_box(p, kC, V(31), 16);
                     float t = std::clamp(p.y / 63.0f, 0.0f, 1.0f);
                     float grey = d > -2.5f ? 0.72f : 0.9f + 0.1f * t;
                     return Paint{grey, cover(d)};
                 },
                 b24});
    e.push_back({"knob", [](V p) {
                     float d = sd_circle(p, kC, 28);
                     // Distance from a highlight up and left of the centre, at (24,41). The centre
                     // is about 12 away, so h is 0.3 there and the grey about 0.94.
                     float h = glm::length(p - (kC + V(-8, 9))) / 40.0f;
                     float grey = d > -3.0f ? 0.55f : std::clamp(1.05f - 0.35f * h, 0.7f, 1.0f);
                     return Paint{grey, cover(d)};
                 }});
    // A circle: nine-sliced at half the height it becomes a pill (slider tracks and fills)
    e.push_back({"bar", shape([](V p) { return sd_circle(p, kC, 31); }), Vec4{31, 31, 31, 31}});
    // The turned corners are computed once and captured, because the painter runs for every pixel.
    e.push_back({"arrow_left", shape([v = arrow(180)](V p) { return sd_polygon(p, v) - 1.5f; })});
    e.push_back({"arrow_right", shape([v = arrow(0)](V p) { return sd_polygon(p, v) - 1.5f; })});
    e.push_back({"arrow_up", shape([v = arrow(90)](V p) { return sd_polygon(p, v) - 1.5f; })});
    e.push_back({"arrow_down", shape([v = arrow(270)](V p) { return sd_polygon(p, v) - 1.5f; })});
    e.push_back({"pause", shape([](V p) {
                     return unite(sd_round_box(p, {22, 32}, {6, 20}, 3), sd_round_box(p, {42, 32}, {6, 20}, 3));
                 })});
    e.push_back({"play", shape([](V p) { return sd_polygon(p, {{20, 12}, {52, 32}, {20, 52}}) - 2.0f; })});
    e.push_back({"close", shape([](V p) {
                     return unite(sd_segment(p, {16, 16}, {48, 48}, 5), sd_segment(p, {16, 48}, {48, 16}, 5));
                 })});
    e.push_back({"check", shape([](V p) {
                     return unite(sd_segment(p, {12, 32}, {26, 18}, 5), sd_segment(p, {26, 18}, {52, 46}, 5));
                 })});
    e.push_back({"star", shape([v = star_points(kC, 5, 29, 12, 90)](V p) { return sd_polygon(p, v) - 1.0f; })});
    e.push_back(
        {"star_outline", shape([v = star_points(kC, 5, 27, 11, 90)](V p) { return outline(sd_polygon(p, v), 2.5f); })});
    e.push_back({"lock", shape([](V p) {
                     float body = sd_round_box(p, {32, 22}, {20, 15}, 4);
                     // The arc is the upper half circle; the two segments carry it down into the
                     // body, whose top is at 37.
                     float shackle = arc_sd(p, {32, 38}, 12, 4, 0, 180);
                     shackle = unite(shackle, sd_segment(p, {20, 38}, {20, 34}, 4));
                     shackle = unite(shackle, sd_segment(p, {44, 38}, {44, 34}, 4));
                     return subtract(unite(body, shackle), sd_circle(p, {32, 22}, 4));
                 })});
    e.push_back({"home", shape([](V p) {
                     float house = sd_polygon(p, {{12, 8}, {52, 8}, {52, 34}, {58, 34}, {32, 58}, {6, 34}, {12, 34}});
                     // The door reaches down to 6, below the wall's foot at 8, so it is open at
                     // the bottom.
                     return subtract(house, sd_round_box(p, {32, 14}, {6, 8}, 1));
                 })});
    e.push_back({"restart", shape([](V p) {
                     float arc = arc_sd(p, kC, 18, 4.5f, 60, 360);
                     float head = sd_polygon(p, {{50, 44}, {50, 24}, {34, 34}});
                     return unite(arc, head - 1.0f);
                 })});
    e.push_back({"next", shape([](V p) {
                     return unite(sd_polygon(p, {{8, 14}, {32, 32}, {8, 50}}),
                                  sd_polygon(p, {{32, 14}, {56, 32}, {32, 50}})) -
                            1.5f;
                 })});
    e.push_back({"previous", shape([](V p) {
                     return unite(sd_polygon(p, {{56, 14}, {32, 32}, {56, 50}}),
                                  sd_polygon(p, {{32, 14}, {8, 32}, {32, 50}})) -
                            1.5f;
                 })});
    e.push_back({"gear", shape([](V p) {
                     float d = sd_circle(p, kC, 19);
                     for (int i = 0; i < 8; ++i) {
                         float a = static_cast<float>(i) * kPi / 4.0f;
                         V dir(std::cos(a), std::sin(a));
                         // Teeth start at radius 16, inside the body of 19, and reach 31 with
                         // their round ends.
                         d = unite(d, sd_segment(p, kC + dir * 16.0f, kC + dir * 26.0f, 5));
                     }
                     return subtract(d, sd_circle(p, kC, 8));
                 })});
    e.push_back({"sound_on", shape([](V p) {
                     float d = speaker_sd(p);
                     d = unite(d, arc_sd(p, {30, 32}, 12, 2.5f, 300, 60));
                     return unite(d, arc_sd(p, {30, 32}, 22, 2.5f, 310, 50));
                 })});
    e.push_back({"sound_off", shape([](V p) {
                     float d = speaker_sd(p);
                     d = unite(d, sd_segment(p, {38, 22}, {56, 42}, 3));
                     return unite(d, sd_segment(p, {38, 42}, {56, 22}, 3));
                 })});
    e.push_back({"music", shape([](V p) {
                     float d = sd_circle(p, {22, 16}, 9);
                     d = unite(d, sd_circle(p, {46, 22}, 9));
                     d = unite(d, sd_segment(p, {29, 16}, {29, 54}, 2.5f));
                     d = unite(d, sd_segment(p, {53, 22}, {53, 58}, 2.5f));
                     return unite(d, sd_polygon(p, {{27, 50}, {55, 56}, {55, 62}, {27, 58}}));
                 })});
    e.push_back({"crosshair", shape([](V p) {
                     float d = outline(sd_circle(p, kC, 18), 2.5f);
                     d = unite(d, sd_segment(p, {32, 2}, {32, 20}, 2.5f));
                     d = unite(d, sd_segment(p, {32, 44}, {32, 62}, 2.5f));
                     d = unite(d, sd_segment(p, {2, 32}, {20, 32}, 2.5f));
                     d = unite(d, sd_segment(p, {44, 32}, {62, 32}, 2.5f));
                     return unite(d, sd_circle(p, kC, 3));
                 })});
    e.push_back({"fire", shape([](V p) {
                     float d = sd_circle(p, {32, 24}, 16);
                     d = unite(d, sd_polygon(p, {{17, 28}, {32, 60}, {47, 28}}));
                     return subtract(d, sd_circle(p, {32, 20}, 6));
                 })});
    e.push_back({"steering", shape([](V p) {
                     float d = outline(sd_circle(p, kC, 25), 4.5f);
                     d = unite(d, sd_circle(p, kC, 7));
                     d = unite(d, sd_segment(p, kC, {8, 36}, 3.5f));
                     d = unite(d, sd_segment(p, kC, {56, 36}, 3.5f));
                     return unite(d, sd_segment(p, kC, {32, 8}, 3.5f));
                 })});
    e.push_back({"pedal_gas", [](V p) {
                     float d = sd_round_box(p, kC, {16, 30}, 6);
                     // Past a three-pixel rim, three rows in every ten are dark: y 20 to 22, but
                     // not 23 to 29.
                     bool groove = d < -3.0f && static_cast<int>(p.y) % 10 < 3;
                     return Paint{groove ? 0.6f : 1.0f, cover(d)};
                 }});
    e.push_back({"pedal_brake", [](V p) {
                     float d = sd_round_box(p, kC, {28, 22}, 6);
                     bool groove = d < -3.0f && static_cast<int>(p.y) % 10 < 3;
                     return Paint{groove ? 0.6f : 1.0f, cover(d)};
                 }});
    e.push_back({"ship", shape([](V p) {
                     float hull = sd_polygon(p, {{4, 22}, {60, 22}, {50, 8}, {12, 8}});
                     float mast = sd_segment(p, {32, 22}, {32, 58}, 2);
                     float sail = sd_polygon(p, {{35, 56}, {35, 26}, {56, 26}});
                     float sail2 = sd_polygon(p, {{29, 50}, {29, 26}, {12, 26}});
                     return unite(unite(hull, mast), unite(sail, sail2));
                 })});
    e.push_back({"truck", shape([](V p) {
                     float cargo = sd_round_box(p, {22, 34}, {18, 14}, 2);
                     float cab = sd_polygon(p, {{42, 20}, {60, 20}, {60, 34}, {54, 44}, {42, 44}});
                     float wheels = unite(sd_circle(p, {16, 16}, 7), sd_circle(p, {50, 16}, 7));
                     return subtract(unite(unite(cargo, cab), wheels), sd_round_box(p, {51, 37}, {4, 4}, 1));
                 })});
    e.push_back({"map_player", shape([](V p) {
                     return sd_polygon(p, {{32, 60}, {52, 6}, {32, 18}, {12, 6}}) - 1.0f;
                 })});
    e.push_back({"map_dot", [](V p) {
                     float d = sd_circle(p, kC, 14);
                     return Paint{d > -3.0f ? 0.35f : 1.0f, cover(d)};
                 }});
    e.push_back({"coin", [](V p) {
                     float d = sd_circle(p, kC, 28);
                     float inner = outline(sd_circle(p, kC, 20), 2.0f);
                     return Paint{inner < 0 ? 0.75f : 1.0f, cover(d)};
                 }});
    e.push_back({"heart", shape([](V p) {
                     float d = unite(sd_circle(p, {22, 40}, 13), sd_circle(p, {42, 40}, 13));
                     // The triangle's upper corners lie on the circles (12.97 from a centre,
                     // radius 13), so the sides join without a step.
                     return unite(d, sd_polygon(p, {{10.5f, 34}, {53.5f, 34}, {32, 8}}));
                 })});
    e.push_back({"flag", shape([](V p) {
                     float pole = sd_segment(p, {14, 4}, {14, 60}, 3);
                     return unite(pole, sd_polygon(p, {{16, 60}, {56, 50}, {16, 36}}));
                 })});
    // No shape here: alpha alone rises from about 0 at the bottom row to 1 at the top.
    e.push_back({"gradient", [](V p) { return Paint{1.0f, std::clamp(p.y / 63.0f, 0.0f, 1.0f)}; }});
    e.push_back({"timer", shape([](V p) {
                     float d = outline(sd_circle(p, {32, 30}, 24), 3.5f);
                     d = unite(d, sd_segment(p, {32, 30}, {32, 46}, 3));
                     d = unite(d, sd_segment(p, {32, 30}, {43, 24}, 3));
                     return unite(d, sd_round_box(p, {32, 59}, {6, 3}, 1));
                 })});
    e.push_back({"toggle_on", [](V p) {
                     // A radius equal to the half height makes the track a pill. The knob sits 14
                     // right of the centre here and 14 left in toggle_off.
                     float track = sd_round_box(p, kC, {30, 16}, 16);
                     float knob = sd_circle(p, {46, 32}, 12);
                     return Paint{knob < 0 ? 1.0f : 0.75f, cover(track)};
                 }});
    e.push_back({"toggle_off", [](V p) {
                     float track = sd_round_box(p, kC, {30, 16}, 16);
                     float knob = sd_circle(p, {18, 32}, 12);
                     return Paint{knob < 0 ? 1.0f : 0.45f, cover(track)};
                 }});
    e.push_back({"diamond", shape([](V p) { return sd_polygon(p, {{32, 4}, {60, 32}, {32, 60}, {4, 32}}); })});
    e.push_back({"plus", shape([](V p) {
                     return unite(sd_segment(p, {32, 12}, {32, 52}, 5), sd_segment(p, {12, 32}, {52, 32}, 5));
                 })});
    e.push_back({"minus", shape([](V p) { return sd_segment(p, {12, 32}, {52, 32}, 5); })});
    e.push_back({"info", shape([](V p) {
                     float d = subtract(sd_circle(p, kC, 28), sd_circle(p, {32, 44}, 4));
                     return subtract(d, sd_round_box(p, {32, 24}, {3.5f, 12}, 2));
                 })});
    e.push_back({"anchor", shape([](V p) {
                     float d = outline(sd_circle(p, {32, 52}, 6), 2.5f);
                     d = unite(d, sd_segment(p, {32, 46}, {32, 8}, 3));
                     d = unite(d, sd_segment(p, {20, 38}, {44, 38}, 3));
                     // The lower arc, through 270 degrees, meets the foot of the shaft at y 8.
                     return unite(d, arc_sd(p, {32, 26}, 18, 3, 190, 350));
                 })});
    return e;
}

} // namespace

SpriteAtlas::SpriteAtlas() {
    std::vector<Entry> list = entries();
    int rows = (static_cast<int>(list.size()) + kColumns - 1) / kColumns;
    int size = kCell * kColumns;
    (void)rows;
    texture_ = std::make_shared<Texture>(kTextureName, size, size);
    texture_->wrap = Texture::Wrap::Clamp;
    // Neighbouring cells must not bleed into each other through mipmaps
    texture_->mipmaps = false;
    for (size_t i = 0; i < list.size(); ++i) {
        int col = static_cast<int>(i) % kColumns;
        int row = static_cast<int>(i) / kColumns;
        // Rows fill from the top of the image down
        int x0 = col * kCell;
        int y0 = size - (row + 1) * kCell;
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                // Sampled at pixel centres, relative to the cell and not to the texture.
                Paint p = list[i].paint(V(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
                float g = std::clamp(p.grey, 0.0f, 1.0f);
                texture_->set_pixel(x0 + x, y0 + y, Color{g, g, g, std::clamp(p.alpha, 0.0f, 1.0f)});
            }
        }
        SpriteFrame f;
        f.name = list[i].name;
        f.id = static_cast<int>(i);
        float inv = 1.0f / static_cast<float>(size);
        // Half a texel in, so linear filtering stays inside the cell
        f.uv = Vec4((static_cast<float>(x0) + 0.5f) * inv, (static_cast<float>(y0) + 0.5f) * inv,
                    (static_cast<float>(x0 + kCell) - 0.5f) * inv, (static_cast<float>(y0 + kCell) - 0.5f) * inv);
        f.size = Vec2(kCell, kCell);
        f.border = list[i].border;
        // frames_.size() is read before push_back, so it is the new frame's index. With a repeated
        // name the first keeps the lookup, while the later one stays reachable by id.
        by_name_.emplace(f.name, frames_.size());
        frames_.push_back(f);
    }
}

const SpriteAtlas& SpriteAtlas::ui() {
    // Painted on the first call and kept, so pointers from find stay valid until the program
    // exits.
    static const SpriteAtlas atlas;
    return atlas;
}

const SpriteFrame* SpriteAtlas::find(const std::string& name_or_id) const {
    // Without this, all_of would accept the empty name and atoi would turn it into id 0.
    if (name_or_id.empty()) return nullptr;
    // Up to five digits are an id, which fits an int; longer digit strings are looked up as names.
    if (std::all_of(name_or_id.begin(), name_or_id.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        name_or_id.size() < 6) {
        return by_id(std::atoi(name_or_id.c_str()));
    }
    auto it = by_name_.find(name_or_id);
    return it == by_name_.end() ? nullptr : &frames_[it->second];
}

const SpriteFrame* SpriteAtlas::by_id(int id) const {
    if (id < 0 || id >= static_cast<int>(frames_.size())) return nullptr;
    return &frames_[static_cast<size_t>(id)];
}

} // namespace th
