// The frame's UI draw list as the GPU backends get it: widgets with the real atlas, then the code-drawn
// overlays on top.
#include <gtest/gtest.h>

#include "engine/render/overlay.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/ui_frame.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

#include "tests/render/render_test_support.h"

namespace th {
namespace {

TEST(UiFrameTest, WidgetsUseTheAtlasAndOverlaysDrawOnTop) {
    test::WorldFixture fx;
    SceneObject* canvas = fx.world.create_object("UI");
    canvas->add_component<Canvas>();
    SceneObject* panel = fx.world.create_object("Panel", &canvas->transform());
    panel->add_component<UiRect>()->set_fixed({0, 0}, {200, 100}, {640, 360});
    panel->add_component<Image>()->sprite = "rounded";
    int overlay = add_overlay([](OverlayPainter& p) {
        p.rect({0, 690}, {1280, 720}, Color{0, 0, 0, 1});
        p.text({0, 690}, {1280, 720}, "AD", 20, Color{1, 1, 1, 1});
    });

    UiFrame frame;
    const UiDrawList& list = frame.build(fx.world);
    remove_overlay(overlay);
    // A nine-sliced panel from the atlas, a plain bar and a centred text run
    ASSERT_EQ(list.primitives.size(), 9u + 1u + 1u);
    const SpriteFrame* rounded = SpriteAtlas::ui().find("rounded");
    ASSERT_TRUE(rounded && rounded->sliced());
    EXPECT_EQ(list.primitives[0].object, panel->id());
    EXPECT_EQ(list.primitives[0].texture.kind, UiTextureKind::Atlas);
    EXPECT_EQ(list.primitives[0].uvs[0], Vec2(rounded->uv.x, rounded->uv.y));
    const UiPrimitive& bar = list.primitives[9];
    EXPECT_EQ(bar.object, 0u);
    EXPECT_EQ(bar.texture.kind, UiTextureKind::White);
    const UiPrimitive& text = list.primitives[10];
    ASSERT_EQ(text.kind, UiPrimitive::Kind::Text);
    EXPECT_EQ(list.texts[static_cast<size_t>(text.text)].text, "AD");
    EXPECT_EQ(list.texts[static_cast<size_t>(text.text)].alignment, TextAlignment::MiddleCenter);
}

} // namespace
} // namespace th
