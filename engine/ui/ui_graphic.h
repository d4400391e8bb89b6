#pragma once
// Base of everything the UI draws. A graphic is a Renderer: switching it off hides it and also takes it out of
// pointer routing (an invisible graphic never blocks or receives a press). `raycast_target` off keeps it
// visible but lets presses pass through to what lies below. Colour tweens act on `color` (fades, flashes).
#include <array>
#include <string>

#include "engine/core/registry.h"
#include "engine/core/renderer.h"
#include "engine/tween/colour_target.h"

namespace th {

class UiGraphic : public Renderer, public ColourTarget {
public:
    Color color{1, 1, 1, 1};    // tint and alpha; default opaque white
    bool raycast_target = true; // receives and blocks pointer presses; default true (false for text meshes)

    Color get_color() const { return color; }
    void set_color(Color c) { color = c; }

    Color tween_colour() const override { return color; }
    void set_tween_colour(const Color& c) override { color = c; }
};

// Registers the fields every graphic shares
template <class T> void describe_graphic(TypeInfo<T>& t) {
    t.field("color", &UiGraphic::color);                   // [r, g, b, a] or "#rrggbb"; default white
    t.field("raycast_target", &UiGraphic::raycast_target); // default true (text meshes and clipped sprites false)
    t.field("sorting_order", &Renderer::sorting_order);    // lower draws first within a canvas; default 0
}

// Enums written by name in scene files ("horizontal"), or by their number
template <class E> struct EnumNames;

template <class E> struct NamedEnumCodec {
    static std::string label() { return "enum"; }
    static bool read(const Json& j, E& out, const LoadContext&, std::string& why) {
        const auto& names = EnumNames<E>::names;
        if (j.is_number_integer()) {
            int v = j.get<int>();
            if (v >= 0 && v < static_cast<int>(names.size())) {
                out = static_cast<E>(v);
                return true;
            }
        } else if (j.is_string()) {
            std::string s = j.get<std::string>();
            for (size_t i = 0; i < names.size(); ++i) {
                if (s == names[i]) {
                    out = static_cast<E>(i);
                    return true;
                }
            }
        }
        why = "expected one of";
        for (const char* n : names)
            why += std::string(" \"") + n + "\"";
        why += ", got " + json_kind(j);
        return false;
    }
    static Json write(const E& v) {
        const auto& names = EnumNames<E>::names;
        auto i = static_cast<size_t>(v);
        return i < names.size() ? Json(names[i]) : Json(static_cast<int>(v));
    }
    static void copy(const E& s, E& d, const CopyContext&) { d = s; }
};

} // namespace th
