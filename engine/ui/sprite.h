#pragma once
// The 2D toolkit's sprites: a sprite is picked by its id (an index) within a named sprite collection.
// A clipped sprite shows only a sub-rectangle of itself, given in fractions of its size (progress bars).
#include <string>

#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"

namespace th {

class BaseSprite : public UiGraphic {
public:
    std::string collection; // sprite collection (atlas) name
    int sprite_id = 0;      // index within the collection; default 0

    void set_sprite(int id) { sprite_id = id; }
};

class Sprite : public BaseSprite {
public:
    static void describe(TypeInfo<Sprite>& t);
};

class ClippedSprite : public BaseSprite {
public:
    ClippedSprite() { raycast_target = false; }

    // (x, y, width, height), fractions 0..1 of the sprite; kept inside the sprite; default (0, 0, 1, 1)
    Vec4 clip_rect() const { return clip_; }
    void set_clip_rect(Vec4 clip);
    // The part of `full` that is drawn
    Rect visible_rect(const Rect& full) const;

    static void describe(TypeInfo<ClippedSprite>& t);

private:
    Vec4 clip_{0.0f, 0.0f, 1.0f, 1.0f};
};

} // namespace th
