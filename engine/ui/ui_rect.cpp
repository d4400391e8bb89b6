/*
 * Resolves anchors, pivot, size and the transform's local position and scale into rectangles on
 * the logical screen. layout_frame climbs from an object to its outermost canvas or root, then
 * comes back down, with LayoutFrame::child resolving one level inside the parent's rectangle at
 * each step. Scale travels beside the rectangle as a separate mapping, so sizes stay unscaled
 * until screen_rect applies it. Nothing is cached, so a query reflects the transforms as they are
 * at that moment.
 */
#include "engine/ui/ui_rect.h"

#include <vector>

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace th {

void UiRect::describe(TypeInfo<UiRect>& t) {
    t.field("anchor_min", &UiRect::anchor_min); // [x, y] fractions of the parent; default [0.5, 0.5]
    t.field("anchor_max", &UiRect::anchor_max); // default [0.5, 0.5]
    t.field("pivot", &UiRect::pivot);           // fractions of this rectangle; default [0.5, 0.5]
    t.field("size", &UiRect::size);             // logical pixels; default [100, 100]
    // Written to the transform's local x and y; default [0, 0]
    t.property("anchored_position", &UiRect::anchored_position, &UiRect::set_anchored_position);
}

Vec2 UiRect::anchored_position() const {
    Vec3 p = transform().local_position();
    return {p.x, p.y};
}

void UiRect::set_anchored_position(Vec2 position) {
    Vec3 p = transform().local_position();
    transform().set_local_position({position.x, position.y, p.z});
}

void UiRect::set_fixed(Vec2 anchor, Vec2 size_px, Vec2 position) {
    anchor_min = anchor_max = anchor;
    size = size_px;
    set_anchored_position(position);
}

void UiRect::set_stretch(float left, float bottom, float right, float top) {
    anchor_min = {0.0f, 0.0f};
    anchor_max = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    // With the anchors a full parent apart, size is negative: insets of 10 left and 30 right in a
    // 200-wide parent give size -40 and position -10, so the rectangle runs from 10 to 170.
    size = {-(left + right), -(bottom + top)};
    set_anchored_position({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

Rect LayoutFrame::screen_rect() const {
    // A negative scale swaps the two corners, so they are put back in order; otherwise the
    // mirrored rectangle would count as empty.
    Vec2 a = origin + scale * rect.min;
    Vec2 b = origin + scale * rect.max;
    return {glm::min(a, b), glm::max(a, b)};
}

LayoutFrame LayoutFrame::child(const SceneObject& child) const {
    Vec2 anchor_min{0.0f}, anchor_max{1.0f}, pivot{0.5f}, size{0.0f};
    if (const auto* r = child.get_component<UiRect>()) {
        anchor_min = r->anchor_min;
        anchor_max = r->anchor_max;
        pivot = r->pivot;
        size = r->size;
    }
    Vec3 local = child.transform().local_position();
    Vec3 local_scale = child.transform().local_scale();
    Vec2 anchored{local.x, local.y};
    Vec2 scale_xy{local_scale.x, local_scale.y};

    Vec2 parent_size = rect.size();
    Vec2 amin = rect.min + anchor_min * parent_size;
    Vec2 amax = rect.min + anchor_max * parent_size;
    // Insets larger than the parent would give a negative size; clamping makes the rectangle empty
    // instead.
    Vec2 sz = glm::max(amax - amin + size, Vec2(0.0f));
    Vec2 pivot_point = amin + (amax - amin) * pivot + anchored;

    LayoutFrame out;
    out.rect.min = pivot_point - pivot * sz;
    out.rect.max = out.rect.min + sz;
    // The child scales about its pivot: screen = origin + scale * (pivot + s * (p - pivot))
    out.origin = origin + scale * pivot_point * (Vec2(1.0f) - scale_xy);
    // With a pivot at 100 and local scale 2 under an unscaled parent, origin is -100: point 100
    // stays at 100 while 110 maps to 120.
    out.scale = scale * scale_xy;
    return out;
}

LayoutFrame screen_frame() {
    return LayoutFrame{};
}

LayoutFrame layout_frame(const SceneObject& object) {
    // Chain from the object up to its outermost canvas, or to its root when no canvas is above it
    std::vector<const SceneObject*> chain;
    size_t root = 0;
    bool under_canvas = false;
    for (const SceneObject* o = &object; o;) {
        chain.push_back(o);
        if (o->get_component<Canvas>()) {
            root = chain.size() - 1;
            under_canvas = true;
        }
        Transform* p = o->transform().parent();
        o = p ? &p->object() : nullptr;
    }
    if (!under_canvas) root = chain.size() - 1;
    LayoutFrame frame = screen_frame();
    // Starts just below the root, which itself keeps the full screen whatever its own UiRect or
    // transform says. For the chain button, panel, canvas, root is 2, so the panel is applied
    // first and then the button.
    for (size_t i = root; i-- > 0;)
        frame = frame.child(*chain[i]);
    return frame;
}

Rect screen_rect(const SceneObject& object) {
    return layout_frame(object).screen_rect();
}

} // namespace th
