#pragma once
// Screen overlays drawn by code rather than by scene objects, on top of the UI of the overlay camera, in
// logical screen units (1280x720, origin bottom-left). Backend-neutral: the GLES3 renderer paints them; the
// null renderer only counts them.
#include <functional>
#include <string>

#include "engine/core/math.h"

namespace th {

class OverlayPainter {
public:
    virtual ~OverlayPainter() = default;
    // A rectangle: a sprite of the UI atlas by name (nine-sliced when it has borders), or plain when empty
    virtual void rect(Vec2 min, Vec2 max, const Color& colour, const std::string& sprite = {}) = 0;
    // Text centred in the rectangle
    virtual void text(Vec2 min, Vec2 max, const std::string& text, float size, const Color& colour) = 0;
};

using OverlayDrawer = std::function<void(OverlayPainter&)>;
// Returns an id for remove_overlay
int add_overlay(OverlayDrawer drawer);
void remove_overlay(int id);
// Every drawer, in the order added
void draw_overlays(OverlayPainter& painter);

} // namespace th
