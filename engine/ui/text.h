#pragma once
// UI text drawn from the TrueType font, and the 2D toolkit's text mesh (same model, its own type so scenes
// and game code can tell them apart).
#include <string>

#include "engine/ui/ui_graphic.h"

namespace th {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <> struct EnumNames<TextAlignment> {
    static constexpr std::array<const char*, 9> names{"upper_left",  "upper_center",  "upper_right",
                                                      "middle_left", "middle_center", "middle_right",
                                                      "lower_left",  "lower_center",  "lower_right"};
};
template <> struct FieldCodec<TextAlignment> : NamedEnumCodec<TextAlignment> {};

class Text : public UiGraphic {
public:
    std::string text;
    int font_size = 14; // logical pixels; default 14
    TextAlignment alignment = TextAlignment::UpperLeft;

    static void describe(TypeInfo<Text>& t);
};

class TextMesh : public UiGraphic {
public:
    TextMesh() { raycast_target = false; }

    std::string text;
    int font_size = 32; // logical pixels; default 32
    TextAlignment alignment = TextAlignment::MiddleCenter;

    static void describe(TypeInfo<TextMesh>& t);
};

} // namespace th
