/*
 * Maps a value in a range to a position along one of four directions and back. Presses and drags
 * become a value through the slider's screen rectangle; setters clamp it, store it if it changed
 * and redraw, and only the notifying path fires bindings. The fill and handle follow through their
 * anchors, so no pixel sizes are needed for them.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"

namespace th {

void Slider::describe(TypeInfo<Slider>& t) {
    t.field("interactable", &Slider::interactable);   // default true
    t.field("min_value", &Slider::min_value);         // default 0
    t.field("max_value", &Slider::max_value);         // default 1
    t.field("whole_numbers", &Slider::whole_numbers); // default false
    t.field("direction", &Slider::direction);         // "left_to_right" (default), ...
    // The starting value; set without firing on_value_changed. Default 0.
    t.field("value", &Slider::value_);
    t.field("fill_rect", &Slider::fill_rect);               // reference to a UiRect, optional
    t.field("handle_rect", &Slider::handle_rect);           // reference to a UiRect, optional
    t.field("on_value_changed", &Slider::on_value_changed); // bindings; the value is the float argument
    t.method("set_value", &Slider::set_value);
}

// The limits may be given in either order: with 10 and 0, an input of 12 becomes 10. NaN would
// pass through std::clamp, so it is replaced first.
float Slider::clamp_value(float v) const {
    if (std::isnan(v)) v = min_value;
    float lo = std::min(min_value, max_value);
    float hi = std::max(min_value, max_value);
    v = std::clamp(v, lo, hi);
    if (whole_numbers) v = std::round(v);
    return v;
}

bool Slider::apply(float v) {
    v = clamp_value(v);
    // Compared after clamping, so dragging on past the end does not fire the bindings again.
    if (v == value_) return false;
    value_ = v;
    update_visuals();
    return true;
}

void Slider::set_value(float value) {
    if (apply(value)) fire_bindings(on_value_changed, object(), value_);
}

void Slider::set_value_without_notify(float value) {
    apply(value);
}

float Slider::normalized_value() const {
    if (max_value == min_value) return 0.0f;
    return std::clamp((value_ - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

// A fraction outside 0 to 1 needs no check here: 1.5 on a range of 0 to 10 gives 15, which
// set_value clamps to 10.
void Slider::set_normalized_value(float t) {
    set_value(min_value + (max_value - min_value) * t);
}

// With x from 100 to 300 and a range of 0 to 10, a pointer at 150 gives 0.25 and so 2.5, or 3 with
// whole numbers. A rectangle without extent gives min_value instead of dividing by zero.
float Slider::value_at(Vec2 screen) const {
    Rect r = screen_rect(object());
    Vec2 size = r.size();
    float t = 0.0f;
    switch (direction) {
    case SliderDirection::LeftToRight: t = size.x > 0 ? (screen.x - r.min.x) / size.x : 0.0f; break;
    case SliderDirection::RightToLeft: t = size.x > 0 ? (r.max.x - screen.x) / size.x : 0.0f; break;
    case SliderDirection::BottomToTop: t = size.y > 0 ? (screen.y - r.min.y) / size.y : 0.0f; break;
    case SliderDirection::TopToBottom: t = size.y > 0 ? (r.max.y - screen.y) / size.y : 0.0f; break;
    }
    t = std::clamp(t, 0.0f, 1.0f);
    return clamp_value(min_value + (max_value - min_value) * t);
}

// The reverse of value_at; the other axis stays at the centre.
Vec2 Slider::screen_point_of(float value) const {
    Rect r = screen_rect(object());
    float t = max_value == min_value ? 0.0f : std::clamp((value - min_value) / (max_value - min_value), 0.0f, 1.0f);
    Vec2 c = r.center();
    switch (direction) {
    case SliderDirection::LeftToRight: c.x = r.min.x + t * r.size().x; break;
    case SliderDirection::RightToLeft: c.x = r.max.x - t * r.size().x; break;
    case SliderDirection::BottomToTop: c.y = r.min.y + t * r.size().y; break;
    case SliderDirection::TopToBottom: c.y = r.max.y - t * r.size().y; break;
    }
    return c;
}

void Slider::drag(const PointerEvent& event) {
    if (clickable()) set_value(value_at(event.position));
}

// Loading writes the value directly, so it is brought into range here, without firing bindings.
void Slider::on_enable() {
    value_ = clamp_value(value_);
    update_visuals();
}

void Slider::on_pointer_down(const PointerEvent& event) {
    drag(event);
}

void Slider::collect_bindings(std::vector<const Binding*>& out) const {
    for (const auto& b : on_value_changed)
        out.push_back(&b);
}

// The fill spans from the starting end to the value and the handle sits on it: reversed at 0.25,
// the fill runs from 0.75 to 1 and the handle is at 0.75. Anchors on the other axis are left
// alone.
void Slider::update_visuals() {
    float t = normalized_value();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = horizontal ? 0 : 1;
    if (UiRect* fill = fill_rect.get()) {
        fill->anchor_min[axis] = reversed ? 1.0f - t : 0.0f;
        fill->anchor_max[axis] = reversed ? 1.0f : t;
    }
    if (UiRect* handle = handle_rect.get()) {
        float at = reversed ? 1.0f - t : t;
        handle->anchor_min[axis] = at;
        handle->anchor_max[axis] = at;
    }
}

} // namespace th
