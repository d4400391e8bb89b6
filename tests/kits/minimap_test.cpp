#include "engine/input/input.h"
#include "engine/kits/minimap/minimap.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_draw_builder.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"

#include "tests/kits/kit_test_support.h"
#include "tests/ui/ui_test_sprites.h"

namespace th {
namespace {

using kit_test::KitTest;

class MinimapTest : public KitTest {
protected:
    void SetUp() override {
        SceneObject* map_object = world_.create_object("map");
        map = map_object->add_component<Minimap>();
        map->world_size = 100.0f;
        player = world_.create_object("Player");
        map->set_target(&player->transform());
    }
    MapIcon* icon_at(const std::string& name, const Vec3& p, Transform* parent = nullptr) {
        SceneObject* o = world_.create_object(name, parent);
        o->transform().set_position(p);
        return o->add_component<MapIcon>();
    }
    bool listed(const MapIcon* icon) {
        for (const auto& e : map->entries()) {
            if (e.icon == icon) return true;
        }
        return false;
    }

    Minimap* map = nullptr;
    SceneObject* player = nullptr;
};

TEST_F(MinimapTest, IconsShowOnlyWhileVisibleEnabledActiveAndPresent) {
    SceneObject* group = world_.create_object("Markers");
    MapIcon* icon = icon_at("Goal", Vec3(10, 0, 10), &group->transform());
    ASSERT_TRUE(listed(icon));

    struct Case {
        const char* what;
        std::function<void()> hide;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"visible flag", [&] { icon->set_visible(false); }, [&] { icon->set_visible(true); }},
        {"component disabled", [&] { icon->set_enabled(false); }, [&] { icon->set_enabled(true); }},
        {"object inactive", [&] { icon->object().set_active(false); }, [&] { icon->object().set_active(true); }},
        {"parent inactive", [&] { group->set_active(false); }, [&] { group->set_active(true); }},
        {"out of range", [&] { icon->transform().set_position(Vec3(80, 0, 0)); },
         [&] { icon->transform().set_position(Vec3(10, 0, 10)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.hide();
        EXPECT_FALSE(listed(icon));
        bool reported_hidden = false;
        for (const auto& e : map->entries(true))
            reported_hidden |= e.icon == icon && !e.visible;
        EXPECT_TRUE(reported_hidden);
        c.show();
        EXPECT_TRUE(listed(icon));
    }

    // Removing the component takes the icon off the map for good
    world_.destroy(icon);
    EXPECT_FALSE(listed(icon));
    frame();
    EXPECT_TRUE(map->entries(true).empty());
}

TEST_F(MinimapTest, FollowsItsTargetEvenWhileTheTargetIsHidden) {
    MapIcon* icon = icon_at("Goal", Vec3(25, 0, 0));
    player->transform().set_position(Vec3(20, 0, 0));
    player->set_active(false);
    frame();
    EXPECT_EQ(map->centre(), Vec3(20, 0, 0));
    auto entries = map->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].icon, icon);
    EXPECT_EQ(entries[0].world_position, Vec3(25, 0, 0));
    // 5 units right of centre on a map 100 across: a tenth of the half width
    EXPECT_NEAR(entries[0].map_position.x, 0.1f, 1e-5f);
    EXPECT_NEAR(entries[0].map_position.y, 0.0f, 1e-5f);

    // A destroyed target leaves the map where it last was
    world_.destroy(player);
    frame();
    EXPECT_EQ(map->centre(), Vec3(20, 0, 0));
}

TEST_F(MinimapTest, TurnsWithTheTargetAndClampsEdgeIcons) {
    MapIcon* ahead = icon_at("Ahead", Vec3(10, 0, 0));
    MapIcon* far = icon_at("Far", Vec3(0, 0, -500));
    far->clamp_to_edge = true;
    map->rotate_with_target = true;
    // Facing +X: what lies along +X is straight up the map
    player->transform().set_euler_angles(Vec3(0, 90, 0));
    for (const auto& e : map->entries(true)) {
        if (e.icon == ahead) {
            EXPECT_NEAR(e.map_position.x, 0.0f, 1e-5f);
            EXPECT_NEAR(e.map_position.y, 0.2f, 1e-5f);
        }
        if (e.icon == far) {
            EXPECT_TRUE(e.visible);
            EXPECT_FALSE(e.in_range);
            // Facing +X, world -Z lies to the right: the map's right edge
            EXPECT_NEAR(e.map_position.x, 1.0f, 1e-5f);
            EXPECT_NEAR(e.map_position.y, 0.0f, 1e-5f);
        }
    }
    map->zoom = 10.0f;
    EXPECT_FALSE(listed(ahead));
}

TEST_F(MinimapTest, DrawsItsPanelViewAndIconsIntoTheUiInsideItsRectangle) {
    register_ui_types(registry());
    SceneObject* canvas = world_.create_object("UI");
    canvas->add_component<Canvas>();
    SceneObject* map_object = &map->object();
    map_object->transform().set_parent(&canvas->transform(), false);
    map_object->add_component<UiRect>()->set_fixed({0, 0}, {200, 200}, {120, 600}); // (20, 500) to (220, 700)
    map_object->add_component<Image>()->sprite = "circle";
    SceneObject* frame_object = world_.create_object("Frame", &map_object->transform());
    frame_object->add_component<Image>()->sprite = "circle";
    const Rect rect{{20, 500}, {220, 700}};

    player->transform().set_euler_angles(Vec3(0, 90, 0));
    player->add_component<MapIcon>()->sprite = 1;
    MapIcon* goal = icon_at("Goal", Vec3(25, 0, 0));
    MapIcon* far = icon_at("Far", Vec3(0, 0, -500));
    far->clamp_to_edge = true;
    icon_at("Lost", Vec3(0, 0, 500)); // out of range, not kept on the edge

    test::TestSprites sprites;
    UiSystem ui;
    Input input;
    UiDrawListBuilder builder;
    UiDrawList list;
    // Like other behaviours, the map draws once it has started
    builder.build(world_, ui, input, sprites, list);
    EXPECT_TRUE(list.map_views.empty());
    frame();
    builder.build(world_, ui, input, sprites, list);

    // The map's own picture of the world, looking down on its target
    ASSERT_EQ(list.map_views.size(), 1u);
    EXPECT_EQ(list.map_views[0].centre, Vec3(0, 0, 0));
    EXPECT_EQ(list.map_views[0].half_extent, 50.0f);
    EXPECT_EQ(list.map_views[0].heading, 0.0f);

    // Its object's image, then the panel, the view, the outline and the icons, then its children
    auto ps = test::primitives_of(list, *map_object);
    ASSERT_EQ(ps.size(), 1u + 9u + 1u + 9u + 3u);
    EXPECT_EQ(test::bounds({ps.begin() + 1, ps.begin() + 10}), (Rect{{16, 496}, {224, 704}})) << "panel";
    const UiPrimitive& view = *ps[10];
    EXPECT_EQ(view.texture, (UiTexture{UiTextureKind::MapView, 0}));
    EXPECT_EQ(test::bounds({&view}), rect);
    EXPECT_EQ(view.clip, -1);
    EXPECT_EQ(test::bounds({ps.begin() + 11, ps.begin() + 20}), (Rect{{16, 496}, {224, 704}})) << "outline";
    EXPECT_EQ(list.primitives.back().object, frame_object->id());

    // Icons (16 units across on this map) inside the rectangle, clipped to it
    std::vector<const UiPrimitive*> icons(ps.begin() + 20, ps.end());
    for (const UiPrimitive* icon : icons) {
        ASSERT_GE(icon->clip, 0);
        EXPECT_EQ(list.clips[static_cast<size_t>(icon->clip)], rect);
    }
    // The player's, turned a quarter with its heading: its first corner is top-left instead of bottom-left
    EXPECT_NEAR(icons[0]->corners[0].x, 120 - 8, 1e-3f);
    EXPECT_NEAR(icons[0]->corners[0].y, 600 + 8, 1e-3f);
    EXPECT_EQ(icons[0]->uvs[0], Vec2(sprites.find("map_player")->uv.x, sprites.find("map_player")->uv.y));
    // 25 units east on a map 100 across: halfway to the right edge, less the icon's half size
    EXPECT_EQ(test::bounds({icons[1]}), (Rect{{158, 592}, {174, 608}}));
    EXPECT_EQ(icons[1]->colour, goal->color);
    // Far south, kept on the bottom edge
    EXPECT_EQ(test::bounds({icons[2]}), (Rect{{112, 500}, {128, 516}}));

    // Switched off, the map draws nothing and asks for no view
    map->set_enabled(false);
    builder.build(world_, ui, input, sprites, list);
    EXPECT_TRUE(list.map_views.empty());
    EXPECT_EQ(test::primitives_of(list, *map_object).size(), 1u);
}

} // namespace
} // namespace th
