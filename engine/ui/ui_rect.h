#pragma once
// Screen-space layout. The UI is laid out in a logical 1280x720 landscape screen (origin bottom-left);
// the desktop renderer scales that to the window and the platform converts pointer positions back to it.
//
// A UiRect places its object inside its parent's rectangle:
// anchors pick a box inside the parent (fractions 0..1), the pivot is the point of the rectangle that sits
// at the anchored position, and `size` is the size (or, with anchors apart, what is added to the anchored span).
// The anchored position is the transform's local x and y, so move tweens on UI objects move their rectangles;
// the transform's local scale scales the rectangle and its children about the pivot (scale 0 hides a widget
// and makes it unreachable). Rotation is ignored by the layout.
//
// The outermost Canvas above an object is the screen. An object without a UiRect under a canvas fills its
// parent (anchors 0..1, size 0), offset by its local position and scaled by its local scale.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace th {

template <class T> class TypeInfo;
class SceneObject;

constexpr float kUiWidth = 1280.0f;
constexpr float kUiHeight = 720.0f;

// An axis-aligned rectangle in logical screen pixels
struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool empty() const { return !(max.x > min.x && max.y > min.y); }
    // Half-open, so an empty rectangle contains nothing
    bool contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class UiRect : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f}; // fractions of the parent rectangle; default its centre
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};    // fractions of this rectangle
    Vec2 size{100.0f, 100.0f}; // logical pixels; with anchors apart, added to the anchored span

    // Offset of the pivot from the anchor reference point, in logical pixels (the transform's local x, y)
    Vec2 anchored_position() const;
    void set_anchored_position(Vec2 position);

    // Anchors at one point with this size (the common case in code)
    void set_fixed(Vec2 anchor, Vec2 size_px, Vec2 position = Vec2(0.0f));
    // Anchors stretched over the parent, with insets in pixels
    void set_stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    static void describe(TypeInfo<UiRect>& t);
};

// The mapping from an object's layout coordinates to the screen, and its rectangle in those coordinates.
// Children lay out inside `rect` and are mapped by `origin + scale * p`.
struct LayoutFrame {
    Rect rect{{0.0f, 0.0f}, {kUiWidth, kUiHeight}};
    Vec2 origin{0.0f};
    Vec2 scale{1.0f};

    Rect screen_rect() const;
    // The frame of `child`, an object directly below this frame's object
    LayoutFrame child(const SceneObject& child) const;
};

// The whole logical screen
LayoutFrame screen_frame();
// Layout of one object, walking up to its outermost canvas (or its root when it is under none)
LayoutFrame layout_frame(const SceneObject& object);
// Where the object's rectangle is on the logical screen
Rect screen_rect(const SceneObject& object);

} // namespace th
