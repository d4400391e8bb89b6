#include "engine/kits/minimap/minimap.h"

#include "tests/kits/kit_test_support.h"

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
        for (const auto& e : map->entries(true)) reported_hidden |= e.icon == icon && !e.visible;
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

}  // namespace
}  // namespace th
