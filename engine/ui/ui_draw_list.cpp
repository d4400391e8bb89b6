/*
 * Appends finished geometry to a draw list. Quads, triangles and text all go through add, which
 * stamps the painter's current clip and object on them, and the larger shapes are broken down into
 * these. Clips, texts, images and map views lie in side lists that primitives refer to by index.
 * Clearing the list makes those indexes stale, so clear it before creating the painter that fills
 * it.
 */
#include "engine/ui/ui_draw_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace th {

void UiDrawList::clear() {
    primitives.clear();
    texts.clear();
    clips.clear();
    images.clear();
    map_views.clear();
}

Vec2 uv_at(Vec2 p, const Rect& r, Vec4 uv) {
    Vec2 size = r.size();
    // The lower bound avoids dividing by zero on a flat rectangle. The result is not clamped: x 25
    // in 0 to 100 with u from 0.5 to 1 gives 0.625, and a point outside runs past the ends.
    Vec2 t((p.x - r.min.x) / std::max(size.x, 1e-6f), (p.y - r.min.y) / std::max(size.y, 1e-6f));
    return Vec2(uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y);
}

void UiPainter::set_clip(std::optional<Rect> rect) {
    if (!rect) {
        clip_ = -1;
        return;
    }
    // Only the current clip is compared, so going back to an earlier rectangle adds it again.
    if (clip_ >= 0 && list_.clips[static_cast<size_t>(clip_)] == *rect) return;
    clip_ = static_cast<int>(list_.clips.size());
    list_.clips.push_back(*rect);
}

// The reference points into a growing vector, so fill the primitive in before adding the next one.
UiPrimitive& UiPainter::add(UiPrimitive::Kind kind, const Color& colour, UiTexture texture) {
    UiPrimitive& p = list_.primitives.emplace_back();
    p.kind = kind;
    p.texture = texture;
    p.colour = colour;
    p.clip = clip_;
    p.object = object_;
    return p;
}

void UiPainter::quad(const Rect& r, Vec4 uv, const Color& colour, UiTexture texture) {
    quad({Vec2(r.min.x, r.min.y), Vec2(r.max.x, r.min.y), Vec2(r.max.x, r.max.y), Vec2(r.min.x, r.max.y)},
         {Vec2(uv.x, uv.y), Vec2(uv.z, uv.y), Vec2(uv.z, uv.w), Vec2(uv.x, uv.w)}, colour, texture);
}

void UiPainter::quad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, const Color& colour,
                     UiTexture texture) {
    if (colour.a <= 0.0f) return;
    UiPrimitive& p = add(UiPrimitive::Kind::Quad, colour, texture);
    p.corners = corners;
    p.uvs = uvs;
}

void UiPainter::triangle(const std::array<Vec2, 3>& corners, const std::array<Vec2, 3>& uvs, const Color& colour,
                         UiTexture texture) {
    if (colour.a <= 0.0f) return;
    UiPrimitive& p = add(UiPrimitive::Kind::Triangle, colour, texture);
    std::copy(corners.begin(), corners.end(), p.corners.begin());
    std::copy(uvs.begin(), uvs.end(), p.uvs.begin());
}

void UiPainter::sliced(const Rect& r, const SpriteFrame& f, const Color& colour, float border_scale) {
    Vec2 mn = r.min, mx = r.max;
    Vec2 size = mx - mn;
    // Borders shrink together when the rectangle is smaller than both of them
    float k = border_scale;
    float bw = (f.border.x + f.border.z) * k, bh = (f.border.y + f.border.w) * k;
    // Two borders of 16 pixels at scale 0.75 need 24 units; in a width of 12, k halves to 0.375
    // and each takes 6.
    if (bw > size.x && bw > 0) k *= size.x / bw;
    // bh was worked out with the original scale, so the height's own fit starts from border_scale
    // too. Taking the smaller fit for both axes keeps the corners' proportions.
    if (bh > size.y && bh > 0) k = std::min(k, border_scale * size.y / bh);
    float xs[4] = {mn.x, mn.x + f.border.x * k, mx.x - f.border.z * k, mx.x};
    float ys[4] = {mn.y, mn.y + f.border.y * k, mx.y - f.border.w * k, mx.y};
    // Texture units per atlas pixel. k is left out, so a shrunken border still shows its whole
    // part of the atlas.
    float du = (f.uv.z - f.uv.x) / f.size.x, dv = (f.uv.w - f.uv.y) / f.size.y;
    float us[4] = {f.uv.x, f.uv.x + f.border.x * du, f.uv.z - f.border.z * du, f.uv.z};
    float vs[4] = {f.uv.y, f.uv.y + f.border.y * dv, f.uv.w - f.border.w * dv, f.uv.w};
    UiTexture atlas{UiTextureKind::Atlas};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Drops slices without extent, such as those of a zero border or a middle that the
            // borders have used up.
            if (xs[i + 1] - xs[i] <= 0.001f || ys[j + 1] - ys[j] <= 0.001f) continue;
            quad(Rect{Vec2(xs[i], ys[j]), Vec2(xs[i + 1], ys[j + 1])}, Vec4(us[i], vs[j], us[i + 1], vs[j + 1]), colour,
                 atlas);
        }
    }
}

void UiPainter::sprite(const std::string& name, const Rect& r, const Color& colour) {
    const SpriteFrame* f = name.empty() ? nullptr : sprites_.find(name);
    if (!f) {
        quad(r, Vec4(0, 0, 1, 1), colour, UiTexture{});
    } else if (f->sliced()) {
        sliced(r, *f, colour);
    } else {
        quad(r, f->uv, colour, UiTexture{UiTextureKind::Atlas});
    }
}

void UiPainter::radial(const Rect& rect, Vec4 uv, float amount, bool counter_clockwise, const Color& colour,
                       UiTexture texture) {
    // Written as a negation so that NaN draws nothing either.
    if (!(amount > 0.0f)) return;
    amount = std::min(amount, 1.0f);
    const float pi = std::numbers::pi_v<float>;
    Vec2 c = rect.center(), half = rect.size() * 0.5f;
    float dir = counter_clockwise ? -1.0f : 1.0f;
    float sweep = amount * 2.0f * pi;
    // Sample the sweep, always including the rectangle's corners so its edges stay straight
    std::vector<float> angles;
    // A full turn takes 48 steps of 7.5 degrees, a quarter turn 12; very small amounts still get
    // 4.
    int steps = std::max(4, static_cast<int>(std::ceil(amount * 48)));
    angles.reserve(static_cast<size_t>(steps) + 5);
    for (int i = 0; i <= steps; ++i)
        angles.push_back(sweep * static_cast<float>(i) / static_cast<float>(steps));
    // Angles start at the top, so this is the angle from the vertical to a corner: 45 degrees in a
    // square. The four corners mirror each other, so the same list serves both directions.
    float corner = std::atan2(half.x, half.y);
    for (float a : {corner, pi - corner, pi + corner, 2 * pi - corner}) {
        if (a < sweep) angles.push_back(a);
    }
    // Corners were appended at the end, and the fan below joins neighbouring angles.
    std::sort(angles.begin(), angles.end());
    auto edge = [&](float a) {
        Vec2 d(std::sin(a) * dir, std::cos(a));
        // Distance along d to whichever side is hit first; 1e9 rules out a side the ray runs
        // parallel to. With half (50, 20) and angle 0, t is 20, the middle of the top edge.
        float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                           std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
        return c + d * t;
    };
    Vec2 centre_uv = uv_at(c, rect, uv);
    Vec2 from = edge(angles.front());
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        Vec2 to = edge(angles[i + 1]);
        triangle({c, from, to}, {centre_uv, uv_at(from, rect, uv), uv_at(to, rect, uv)}, colour, texture);
        from = to;
    }
}

void UiPainter::text(UiTextRun run, const Color& colour) {
    if (run.text.empty() || colour.a <= 0.0f) return;
    UiPrimitive& p = add(UiPrimitive::Kind::Text, colour, UiTexture{});
    // Read before the push, so it is the slot the run will take. The corners are also copied
    // before run is moved from.
    p.text = static_cast<int>(list_.texts.size());
    const Rect& r = run.rect;
    p.corners = {r.min, Vec2(r.max.x, r.min.y), r.max, Vec2(r.min.x, r.max.y)};
    list_.texts.push_back(std::move(run));
}

UiTexture UiPainter::image(const std::string& name) {
    auto it = std::find(list_.images.begin(), list_.images.end(), name);
    // A name already listed keeps its index, so images of the same picture get equal textures.
    if (it == list_.images.end()) it = list_.images.insert(list_.images.end(), name);
    return UiTexture{UiTextureKind::Image, static_cast<int>(it - list_.images.begin())};
}

UiTexture UiPainter::map_view(const UiMapView& view) {
    list_.map_views.push_back(view);
    return UiTexture{UiTextureKind::MapView, static_cast<int>(list_.map_views.size()) - 1};
}

} // namespace th
