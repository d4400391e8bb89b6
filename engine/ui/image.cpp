/*
 * Keeps a fill fraction between 0 and 1 and works out which part of a rectangle a straight fill
 * shows.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace th {

void Image::describe(TypeInfo<Image>& t) {
    describe_graphic(t);
    t.field("sprite", &Image::sprite);                 // sprite id; default "" (plain colour)
    t.field("fill_method", &Image::fill_method);       // "none", "horizontal", "vertical", "radial"
    t.field("fill_origin", &Image::fill_origin);       // 0 or 1; default 0
    t.field("texture_offset", &Image::texture_offset); // [u, v]; default [0, 0]
    t.property("fill_amount", &Image::fill_amount, &Image::set_fill_amount); // 0..1, clamped; default 1
}

// NaN is turned into 0 first, since std::clamp would let it through; 1.5 is stored as 1.
void Image::set_fill_amount(float amount) {
    fill_amount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

// Only the edge away from the origin moves: for x from 100 to 300 and an amount of 0.25, origin 0
// shows 100 to 150, origin 1 shows 250 to 300.
Rect Image::filled_rect(const Rect& full) const {
    Rect r = full;
    Vec2 size = full.size();
    if (fill_method == FillMethod::Horizontal) {
        if (fill_origin == 1) {
            r.min.x = full.max.x - size.x * fill_amount_;
        } else {
            r.max.x = full.min.x + size.x * fill_amount_;
        }
    } else if (fill_method == FillMethod::Vertical) {
        if (fill_origin == 1) {
            r.min.y = full.max.y - size.y * fill_amount_;
        } else {
            r.max.y = full.min.y + size.y * fill_amount_;
        }
    }
    return r;
}

} // namespace th
