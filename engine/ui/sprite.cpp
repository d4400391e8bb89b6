/*
 * Registers the toolkit sprites' fields and keeps a clip rectangle inside the unit square, so
 * visible_rect can scale it onto a rectangle without checking it again.
 */
#include "engine/ui/sprite.h"

#include <algorithm>
#include <cmath>

namespace th {
namespace {
template <class T> void describe_sprite(TypeInfo<T>& t) {
    describe_graphic(t);
    t.field("collection", &BaseSprite::collection); // collection name
    t.field("sprite_id", &BaseSprite::sprite_id);   // index in the collection; default 0
}

// std::clamp hands NaN back unchanged, so it is turned into 0 first.
float unit(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
} // namespace

void Sprite::describe(TypeInfo<Sprite>& t) {
    describe_sprite(t);
}

void ClippedSprite::describe(TypeInfo<ClippedSprite>& t) {
    describe_sprite(t);
    // [x, y, width, height] fractions; default [0, 0, 1, 1]
    t.property("clip_rect", &ClippedSprite::clip_rect, &ClippedSprite::set_clip_rect);
}

void ClippedSprite::set_clip_rect(Vec4 clip) {
    float x = unit(clip.x);
    float y = unit(clip.y);
    // The size is cut to what the corner leaves: x 0.75 with width 0.5 gives width 0.25.
    clip_ = {x, y, std::min(unit(clip.z), 1.0f - x), std::min(unit(clip.w), 1.0f - y)};
}

Rect ClippedSprite::visible_rect(const Rect& full) const {
    Vec2 size = full.size();
    Rect r;
    r.min = full.min + Vec2(clip_.x, clip_.y) * size;
    r.max = r.min + Vec2(clip_.z, clip_.w) * size;
    return r;
}

} // namespace th
