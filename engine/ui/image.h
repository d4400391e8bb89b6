#pragma once
// A UI image: a sprite (or a plain colour), optionally filled partially (health bars, loading bars), with a
// scrolling texture offset for parallax backgrounds.
#include <string>

#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"

namespace th {

enum class FillMethod { None, Horizontal, Vertical, Radial };

template <> struct EnumNames<FillMethod> {
    static constexpr std::array<const char*, 4> names{"none", "horizontal", "vertical", "radial"};
};
template <> struct FieldCodec<FillMethod> : NamedEnumCodec<FillMethod> {};

class Image : public UiGraphic {
public:
    std::string sprite;                        // sprite id in the UI atlas; empty: a plain colour rectangle
    FillMethod fill_method = FillMethod::None; // none draws the whole image; default none
    // Where the fill starts: horizontal 0 left / 1 right; vertical 0 bottom / 1 top; radial 0 from the top,
    // clockwise / 1 counter-clockwise. Default 0.
    int fill_origin = 0;
    Vec2 texture_offset{0.0f}; // material texture offset in texture fractions (scrolling); default [0, 0]

    // Always kept within 0..1 (a bar can be driven below 0 or above 1 and stays at the end); default 1
    float fill_amount() const { return fill_amount_; }
    void set_fill_amount(float amount);

    // The part of `full` a horizontal or vertical fill shows (all of it for the other methods)
    Rect filled_rect(const Rect& full) const;

    static void describe(TypeInfo<Image>& t);

private:
    float fill_amount_ = 1.0f;
};

} // namespace th
