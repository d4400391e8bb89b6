#pragma once
// What a colour tween acts on. A component that shows a colour (a UI image, a text mesh) inherits this
// beside Component; the tween service finds it with get_component<ColourTarget>() on the tweened object,
// which works because components are looked up with dynamic_cast.
//
//   class Image : public Component, public ColourTarget {
//       Color tween_colour() const override { return colour; }
//       void set_tween_colour(const Color& c) override { colour = c; }
//   };
#include "engine/core/math.h"

namespace th {

class ColourTarget {
public:
    virtual ~ColourTarget() = default;
    virtual Color tween_colour() const = 0;
    virtual void set_tween_colour(const Color& colour) = 0;
};

} // namespace th
