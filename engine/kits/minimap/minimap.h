#pragma once
// A minimap centred on a followed transform, and icons on objects that the map shows.
//
// On an object under a canvas, the map draws itself into the UI over its object's rectangle: a dark
// rounded panel, the top-down view of the world, a light outline, and the icons (sprites of the map's
// sprite sheet, the followed object's turned with its heading) kept inside the rectangle.
//
// An icon shows while it is visible, enabled and its object is active in hierarchy; removing the
// component takes it off the map. The map follows its target's transform even while the target's
// object is inactive, and keeps its last centre when the target is destroyed.
#include <vector>

#include "engine/core/registry.h"
#include "engine/ui/ui_draw_list.h"

namespace th {

class MapIcon : public Behaviour {
public:
    MapIcon();
    ~MapIcon() override;

    // The designer's and the game's switch (default true)
    bool visible = true;
    // Tint of the sprite (default white)
    Color color;
    // Sprite id in the map's sprite sheet (default 0)
    int sprite = 0;
    // Size relative to the map's standard icon (default 1)
    float size = 1.0f;
    // Keep the icon on the map's border when its object is out of range (default false)
    bool clamp_to_edge = false;

    void set_visible(bool v) { visible = v; }
    bool is_visible() const { return visible; }
    // Visible, enabled, on an active object and not removed
    bool shown() const;

    void on_attached() override;

    // Every icon of a world, in creation order
    static std::vector<MapIcon*> all_in(const World& world);

    static void describe(TypeInfo<MapIcon>& t);

private:
    const World* world_ = nullptr;
};

struct MinimapEntry {
    const MapIcon* icon = nullptr;
    Vec3 world_position{0, 0, 0};
    // Map coordinates: -1..1 across the map, x to the right, y up the map (world +Z, or the target's
    // forward when the map turns with it)
    Vec2 map_position{0, 0};
    bool in_range = false;
    // Shown and either in range or clamped to the edge
    bool visible = false;
};

class Minimap : public Behaviour, public UiDrawSource {
public:
    // The transform the map is centred on (the player's vehicle)
    Ref<Transform> target;
    // World units across the map at zoom 1 (default 200)
    float world_size = 200.0f;
    // Magnification; 2 shows half the area (default 1)
    float zoom = 1.0f;
    // Turn the map with the target's heading (default false: north up)
    bool rotate_with_target = false;

    void set_target(Transform* t);
    Transform* get_target() const { return target.get(); }
    // World point at the map's centre: the target's position, or its last one
    Vec3 centre() const;
    // Heading in degrees the map is turned by (0 unless rotate_with_target)
    float heading() const;
    // Map coordinates of a world point
    Vec2 to_map(const Vec3& world_point) const;

    // Icons for the renderer; hidden ones (not shown, or out of range and not clamped) only when asked
    std::vector<MinimapEntry> entries(bool include_hidden = false) const;

    // The top-down view the map shows
    UiMapView view() const;
    void draw_ui(UiPainter& painter, const Rect& rect) const override;

    void late_update() override;

    static void describe(TypeInfo<Minimap>& t);

private:
    mutable Vec3 last_centre_{0, 0, 0};
    mutable float last_heading_ = 0.0f;
};

} // namespace th
