/*
 * Places icons on a map centred on a followed transform and paints the result. Icons put
 * themselves in one list shared by all worlds, and all_in filters it for the map's world.
 * Minimap::entries converts their positions with to_map, and draw_ui paints them over the view.
 * The centre and heading are cached in mutable members whenever they are read, which lets the map
 * hold still once its target is gone.
 */
#include "engine/kits/minimap/minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace th {
namespace {
// Creation order; icons join when attached and leave when destroyed
std::vector<MapIcon*>& icon_list() {
    // Created on first use, so it exists before the first icon joins, whatever the order of static
    // initialisation.
    static std::vector<MapIcon*> list;
    return list;
}
} // namespace

MapIcon::MapIcon() = default;

MapIcon::~MapIcon() {
    std::erase(icon_list(), this);
}

void MapIcon::on_attached() {
    // A null world_ marks the first attachment, so a repeated call updates the world without
    // listing the icon twice.
    if (!world_) icon_list().push_back(this);
    world_ = &object().world();
}

bool MapIcon::shown() const {
    return visible && is_active_and_enabled();
}

std::vector<MapIcon*> MapIcon::all_in(const World& world) {
    std::vector<MapIcon*> out;
    for (MapIcon* i : icon_list()) {
        if (i->world_ == &world) out.push_back(i);
    }
    return out;
}

void MapIcon::describe(TypeInfo<MapIcon>& t) {
    t.field("visible", &MapIcon::visible);
    t.field("color", &MapIcon::color);
    t.field("sprite", &MapIcon::sprite);
    t.field("size", &MapIcon::size);
    t.field("clamp_to_edge", &MapIcon::clamp_to_edge);
    t.method("set_visible", &MapIcon::set_visible);
}

void Minimap::set_target(Transform* t) {
    target = Ref<Transform>(t);
    // Clearing the target leaves the cached centre and heading as they were.
    if (t) {
        last_centre_ = t->position();
        last_heading_ = t->euler_angles().y;
    }
}

Vec3 Minimap::centre() const {
    if (target) last_centre_ = target->position();
    return last_centre_;
}

float Minimap::heading() const {
    if (!rotate_with_target) return 0.0f;
    if (target) {
        // Heading from the forward axis, so pitch and roll of the target don't flip it
        Vec3 f = target->forward();
        // A forward axis that points almost straight up or down has no usable heading, so the last
        // one is kept. Otherwise +Z gives 0 degrees and +X gives 90.
        if (std::fabs(f.x) + std::fabs(f.z) > 1e-6f) last_heading_ = glm::degrees(std::atan2(f.x, f.z));
    }
    return last_heading_;
}

Vec2 Minimap::to_map(const Vec3& p) const {
    Vec3 c = centre();
    // Half the world width shown: size 200 at zoom 2 gives 50, so a point 25 units to the right of
    // the centre maps to x = 0.5.
    float half = 0.5f * world_size / (zoom > 0.0f ? zoom : 1.0f);
    if (half <= 0.0f) half = 1.0f;
    float dx = p.x - c.x;
    float dz = p.z - c.z;
    float h = glm::radians(heading());
    if (h != 0.0f) {
        // Into the target's frame: its forward becomes map up
        float cs = std::cos(h);
        float sn = std::sin(h);
        // At heading 90, a point 10 units along +X has cs = 0 and sn = 1, giving rx = 0 and rz =
        // 10: straight ahead, so up the map.
        float rx = dx * cs - dz * sn;
        float rz = dx * sn + dz * cs;
        dx = rx;
        dz = rz;
    }
    return Vec2(dx / half, dz / half);
}

std::vector<MinimapEntry> Minimap::entries(bool include_hidden) const {
    std::vector<MinimapEntry> out;
    for (MapIcon* icon : MapIcon::all_in(world())) {
        if (icon->destroyed()) continue;
        MinimapEntry e;
        e.icon = icon;
        e.world_position = icon->transform().position();
        e.map_position = to_map(e.world_position);
        e.in_range = std::fabs(e.map_position.x) <= 1.0f && std::fabs(e.map_position.y) <= 1.0f;
        if (!e.in_range && icon->clamp_to_edge) {
            // Dividing by the larger coordinate keeps the direction and lands on the border: (2,
            // 1) becomes (1, 0.5). Out of range means m is above 1, so it can't be zero.
            float m = std::max(std::fabs(e.map_position.x), std::fabs(e.map_position.y));
            e.map_position /= m;
        }
        e.visible = icon->shown() && (e.in_range || icon->clamp_to_edge);
        if (e.visible || include_hidden) out.push_back(e);
    }
    return out;
}

UiMapView Minimap::view() const {
    UiMapView v;
    v.centre = centre();
    v.half_extent = std::max(world_size / std::max(zoom, 0.01f), 1.0f) * 0.5f;
    v.heading = heading();
    return v;
}

void Minimap::draw_ui(UiPainter& paint, const Rect& rect) const {
    // The map's sprite sheet: icon sprite numbers name these atlas sprites
    static const char* const kSheet[] = {"map_dot", "map_player", "ship",   "truck",     "flag", "star",
                                         "ring",    "diamond",    "anchor", "crosshair", "coin", "heart"};
    Rect panel{rect.min - Vec2(4), rect.max + Vec2(4)};
    // Later calls paint over earlier ones, so the order is panel, world view, outline and then
    // icons.
    paint.sprite("rounded", panel, Color{0.05f, 0.08f, 0.12f, 0.85f});
    paint.quad(rect, Vec4(0, 0, 1, 1), Color{1, 1, 1, 1}, paint.map_view(view()));
    paint.sprite("rounded_outline", panel, Color{1, 1, 1, 0.9f});
    Vec2 c = rect.center(), half = rect.size() * 0.5f;
    // A square map of 200 has a half size of 100, which gives a base icon size of 16.
    float base = std::clamp(std::min(half.x, half.y) * 0.16f, 10.0f, 28.0f);
    const Transform* followed = get_target();
    float map_heading = heading();
    // Icons beyond the map edge sit just inside it
    paint.set_clip(rect);
    for (const MinimapEntry& e : entries()) {
        if (!e.visible || !e.icon) continue;
        int index = std::clamp(e.icon->sprite, 0, static_cast<int>(std::size(kSheet)) - 1);
        // If the atlas lacks the sprite, the icon becomes a plain square in its own colour.
        const SpriteFrame* f = paint.sprites().find(kSheet[index]);
        Vec4 uv = f ? f->uv : Vec4(0, 0, 1, 1);
        UiTexture texture{f ? UiTextureKind::Atlas : UiTextureKind::White};
        float s = base * e.icon->size * 0.5f;
        // The usable half size shrinks by the icon's own half size s. With half 100 and s 8, an
        // icon at x = 1 is centred at 92 and its edge ends at 100.
        Vec2 p = c + glm::clamp(e.map_position, Vec2(-1), Vec2(1)) * (half - Vec2(s));
        // The followed object's icon turns with its heading
        float turn = 0.0f;
        if (followed && &e.icon->object() == &followed->object()) {
            // Subtracting the map's heading avoids turning the icon twice: on a map that rotates
            // with the target it points up.
            turn = glm::radians(followed->euler_angles().y - map_heading);
        }
        // Headings grow clockwise while this rotation is counter-clockwise, hence the minus sign.
        float cs = std::cos(-turn), sn = std::sin(-turn);
        auto corner = [&](float x, float y) { return p + Vec2(x * cs - y * sn, x * sn + y * cs) * s; };
        paint.quad({corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)},
                   {Vec2(uv.x, uv.y), Vec2(uv.z, uv.y), Vec2(uv.z, uv.w), Vec2(uv.x, uv.w)}, e.icon->color, texture);
    }
    // Lifts the clip so that it doesn't cut whatever the painter draws next.
    paint.set_clip(std::nullopt);
}

// The results are dropped on purpose: the calls refresh the cached centre and heading even when
// nothing draws the map.
void Minimap::late_update() {
    centre();
    heading();
}

void Minimap::describe(TypeInfo<Minimap>& t) {
    t.field("target", &Minimap::target);
    t.field("world_size", &Minimap::world_size);
    t.field("zoom", &Minimap::zoom);
    t.field("rotate_with_target", &Minimap::rotate_with_target);
}

} // namespace th
