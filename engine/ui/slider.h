#pragma once
// A slider: a value between min_value and max_value, set by pressing and dragging along its rectangle.
// on_value_changed fires (with the new value as its float argument) whenever the value changes, also when
// code sets it through set_value; set_value_without_notify changes it silently.
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widget.h"

namespace th {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <> struct EnumNames<SliderDirection> {
    static constexpr std::array<const char*, 4> names{"left_to_right", "right_to_left", "bottom_to_top",
                                                      "top_to_bottom"};
};
template <> struct FieldCodec<SliderDirection> : NamedEnumCodec<SliderDirection> {};

class Slider : public Selectable {
public:
    float min_value = 0.0f;     // default 0
    float max_value = 1.0f;     // default 1
    bool whole_numbers = false; // values are rounded to integers; default false
    SliderDirection direction = SliderDirection::LeftToRight;
    // Optional visuals kept in step with the value: the fill stretches from the start to the value,
    // the handle's anchors sit at the value
    Ref<UiRect> fill_rect;
    Ref<UiRect> handle_rect;
    std::vector<Binding> on_value_changed;

    float value() const { return value_; }
    void set_value(float value);
    void set_value_without_notify(float value);
    // 0 at min_value, 1 at max_value
    float normalized_value() const;
    void set_normalized_value(float t);

    // The value a pointer at `screen` would select, and the screen point that selects `value`
    float value_at(Vec2 screen) const;
    Vec2 screen_point_of(float value) const;

    // A held pointer moved (the UI system calls this every frame for the pointer that pressed the slider)
    void drag(const PointerEvent& event);

    void on_enable() override;
    void on_pointer_down(const PointerEvent& event) override;
    void collect_bindings(std::vector<const Binding*>& out) const override;

    static void describe(TypeInfo<Slider>& t);

private:
    float clamp_value(float v) const;
    bool apply(float v);
    void update_visuals();

    float value_ = 0.0f;
};

} // namespace th
