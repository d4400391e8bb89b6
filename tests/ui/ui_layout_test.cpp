// Rectangles on the logical 1280x720 screen from anchors, pivot, size, position and scale.
#include "tests/ui/ui_test_support.h"

namespace th::test {
namespace {

using Layout = UiFixture;

// One row of the placement table. Anchors are fractions of the parent and the pivot a fraction of
// the rectangle itself; the rest is in screen units with y growing upwards.
struct AnchorCase {
    const char* label;
    Vec2 anchor_min, anchor_max, pivot, size, position;
    Rect expected;
};

// On each axis the anchor span plus size gives the extent, and the pivot decides how it sits
// around the anchor point moved by position. In the offset row that point is 640 + 100 = 740, and
// half of 200 to its left gives 640. With 20 px insets the width is 1280 - 40 = 1240, centred, so
// x runs from 20 to 1260. In the last row 1280 - 2000 is negative, so the width becomes 0 at the
// middle, 640.
TEST_F(Layout, AnchorsPivotSizeAndPositionPlaceTheRectangle) {
    const AnchorCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {{540, 310}, {740, 410}}},
        {"centred, offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {100, -50}, {{640, 260}, {840, 360}}},
        {"bottom-left corner, pivot at its corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {120, 80},
         {10, 20},
         {{10, 20}, {130, 100}}},
        {"top-right corner, pivot at its corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {120, 80},
         {-10, -20},
         {{1150, 620}, {1270, 700}}},
        {"stretched, no insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {1280, 720}}},
        {"stretched, 20 px insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}, {{20, 20}, {1260, 700}}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 90}, {0, 0}, {{0, 0}, {1280, 90}}},
        {"insets larger than the span collapse",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-2000, 0},
         {0, 0},
         {{640, 0}, {640, 720}}},
    };
    SceneObject* root = canvas("Canvas");
    for (const auto& c : cases) {
        SceneObject* o = world.create_object(c.label, &root->transform());
        auto* r = o->add_component<UiRect>();
        r->anchor_min = c.anchor_min;
        r->anchor_max = c.anchor_max;
        r->pivot = c.pivot;
        r->size = c.size;
        r->set_anchored_position(c.position);
        Rect got = screen_rect(*o);
        EXPECT_EQ(got, c.expected) << c.label << ": got (" << got.min.x << ", " << got.min.y << ") - (" << got.max.x
                                   << ", " << got.max.y << ")";
    }
}

TEST_F(Layout, ChildrenLayOutInsideTheirParentAndScaleWithIt) {
    SceneObject* root = canvas("Canvas");
    // A 400x200 panel with its bottom-left corner at (100, 100)
    SceneObject* panel = world.create_object("Panel", &root->transform());
    auto* pr = panel->add_component<UiRect>();
    pr->anchor_min = pr->anchor_max = {0, 0};
    pr->pivot = {0, 0};
    pr->size = {400, 200};
    pr->set_anchored_position({100, 100});
    // Its right half
    SceneObject* half = world.create_object("Half", &panel->transform());
    auto* hr = half->add_component<UiRect>();
    hr->anchor_min = {0.5f, 0};
    hr->anchor_max = {1, 1};
    // With zero size the rectangle equals its anchor span: x from 100 + 0.5 * 400 = 300 to 500,
    // over the panel's full height.
    hr->size = {0, 0};
    // A label without a rectangle fills its parent
    SceneObject* label = world.create_object("Label", &half->transform());

    EXPECT_EQ(screen_rect(*half), (Rect{{300, 100}, {500, 300}}));
    EXPECT_EQ(screen_rect(*label), (Rect{{300, 100}, {500, 300}}));

    // Scaling the panel by 2 about its pivot (bottom-left) doubles everything inside, away from the pivot
    panel->transform().set_local_scale({2, 2, 1});
    EXPECT_EQ(screen_rect(*panel), (Rect{{100, 100}, {900, 500}}));
    // The left edge was 200 from the panel's pivot and is now 400 away, so it lands on 100 + 400 =
    // 500.
    EXPECT_EQ(screen_rect(*half), (Rect{{500, 100}, {900, 500}}));

    // Scale 0 (how the game hides driving widgets) leaves an empty rectangle
    panel->transform().set_local_scale({0, 0, 0});
    EXPECT_TRUE(screen_rect(*half).empty());
    // An empty rectangle holds no point, not even its own corner.
    EXPECT_FALSE(screen_rect(*half).contains(screen_rect(*half).min));
}

TEST_F(Layout, MoveTweensOnTheTransformMoveTheRectangle) {
    SceneObject* root = canvas("Canvas");
    SceneObject* strip = image(root, "Item", {100, 100}, {50, 50});
    // Only the transform is written, yet the rectangle must report the same position. The pivot is
    // the centre, so a size of 50 puts the edges 25 to either side of (300, 100).
    strip->transform().set_local_position({300, 100, 0});
    EXPECT_EQ(strip->get_component<UiRect>()->anchored_position(), Vec2(300, 100));
    EXPECT_EQ(screen_rect(*strip), (Rect{{275, 75}, {325, 125}}));
}

TEST_F(Layout, ANestedCanvasIsLaidOutInsideItsParent) {
    SceneObject* root = canvas("Canvas");
    SceneObject* panel = image(root, "Panel", {200, 200}, {100, 100});
    SceneObject* inner = world.create_object("Inner", &panel->transform());
    // The nested canvas fills the panel, 200 - 50 to 200 + 50 on each axis; its sort order plays
    // no part in layout.
    inner->add_component<Canvas>()->sort_order = 5;
    EXPECT_EQ(screen_rect(*inner), (Rect{{150, 150}, {250, 250}}));
    // The outermost canvas is the screen, whatever its own transform says
    root->transform().set_local_scale({3, 3, 3});
    root->transform().set_local_position({50, 50, 0});
    EXPECT_EQ(screen_rect(*root), (Rect{{0, 0}, {kUiWidth, kUiHeight}}));
}

} // namespace
} // namespace th::test
