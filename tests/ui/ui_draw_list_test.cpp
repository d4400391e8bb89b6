// The UI draw list: what each widget becomes (nine slices, fills, pressed and disabled looks, clipped
// sprites, text runs), and that the list is drawn in the order presses are hit in.
#include <map>

#include "engine/log/log.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_builder.h"

#include "tests/ui/ui_test_sprites.h"
#include "tests/ui/ui_test_support.h"

namespace th::test {
namespace {

// Each test lays out a small canvas, changes a component, builds the draw list and reads back the
// primitives one object got: bounds, uvs, colour and texture. Every call to build() or drawn()
// rebuilds the same list, so pointers and references taken from an earlier build must not be read
// after the next one; what has to outlive a build is copied. Text primitives hold an index into
// list.texts and own-picture ones an index into list.images, both belonging to the latest build.
// The last test ties the list to UiSystem by comparing its order with draw_list() and its top-most
// quads with hit_test().
class DrawList : public UiFixture {
protected:
    // The builder, the sprites and the list live as long as the test, so a second build in one
    // test runs with whatever the first one left in them.
    const UiDrawList& build() {
        builder.build(world, system, in, sprites, list);
        return list;
    }
    // Rebuilds before it picks, so a component changed just before the call is already in the
    // result. An object that draws nothing gives an empty vector.
    std::vector<const UiPrimitive*> drawn(const SceneObject* o) {
        build();
        return primitives_of(list, *o);
    }
    // Dereferences what find() returns, so the name has to be one the test sprites hold.
    const SpriteFrame& frame_of(const std::string& name) { return *sprites.find(name); }

    TestSprites sprites;
    UiDrawListBuilder builder;
    UiDrawList list;
};

// Compares within 1e-4 on each axis, for positions and uvs alike. It does not stop the test on a
// mismatch; what tells which of several calls failed.
void expect_near(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
}

// Checks the two ends of the slicing, the first and last quad, then the case where the rectangle
// is too small for its borders.
TEST_F(DrawList, ASlicedSpriteIsNineQuadsWhoseCornersKeepTheirSize) {
    SceneObject* root = canvas("UI");
    SceneObject* panel = image(root, "Panel", {300, 300}, {200, 100}); // (200, 250) to (400, 350)
    panel->get_component<Image>()->sprite = "panel";
    auto quads = drawn(panel);
    // Stops the test on a wrong count, because front() and back() are dereferenced below.
    ASSERT_EQ(quads.size(), 9u);
    // Bounds alone would miss a hole in the middle and area alone a shifted slice, so both are
    // checked: the nine quads must span the panel and add up to 20000.
    EXPECT_EQ(bounds(quads), (Rect{{200, 250}, {400, 350}}));
    EXPECT_NEAR(total_area(quads), 200.0f * 100.0f, 1e-2f);
    // 16 atlas pixels at 0.75 units each: 12-unit corners, cut from the cell's corners
    const UiPrimitive& bottom_left = *quads.front();
    // corners[0] is the low corner of a quad and corners[2] the opposite one: 200 + 12 = 212 and
    // 250 + 12 = 262. The uvs use the same indices.
    expect_near(bottom_left.corners[0], {200, 250}, "corner start");
    expect_near(bottom_left.corners[2], {212, 262}, "corner end");
    const Vec4 uv = frame_of("panel").uv;
    expect_near(bottom_left.uvs[0], {uv.x, uv.y}, "corner uv start");
    // The 16 pixels of the border are 0.0625 of the atlas, so the uv step depends on the atlas
    // size and not on the 0.75 scale.
    expect_near(bottom_left.uvs[2], {uv.x + 0.0625f, uv.y + 0.0625f}, "corner uv end");
    // Slices come from the bottom left to the top right, so the last one starts 12 units short of
    // the far corner: 400 - 12 = 388 and 350 - 12 = 338.
    const UiPrimitive& top_right = *quads.back();
    expect_near(top_right.corners[0], {388, 338}, "far corner start");
    expect_near(top_right.uvs[2], {uv.z, uv.w}, "far corner uv end");
    for (const UiPrimitive* q : quads)
        EXPECT_EQ(q->texture.kind, UiTextureKind::Atlas);

    // Smaller than its borders: the corners shrink together and meet, leaving no middle row or column
    panel->get_component<UiRect>()->size = Vec2(16, 16);
    // Two 12-unit corners need 24 units and only 16 are there, so each gets 8: four quads of 8 by
    // 8 make 256. bottom_left and top_right belong to the previous build and are not read from
    // here on.
    quads = drawn(panel);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_NEAR(total_area(quads), 256.0f, 1e-2f);
}

TEST_F(DrawList, PartialFillsShowTheirPartWithTheMatchingPartOfTheSprite) {
    SceneObject* root = canvas("UI");
    SceneObject* bar = image(root, "Bar", {300, 300}, {200, 100}); // (200, 250) to (400, 350)
    auto* img = bar->get_component<Image>();
    img->sprite = "circle"; // not sliced: one quad
    const Vec4 uv = frame_of("circle").uv;
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Rect shown;
    };
    // Origin 0 fills from the left or the bottom, origin 1 from the right or the top. A quarter of
    // 200 is 50 units, so the second case keeps x from 350 to 400. With None the amount is ignored
    // and the whole rectangle shows.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {{200, 250}, {250, 350}}},
        {FillMethod::Horizontal, 1, 0.25f, {{350, 250}, {400, 350}}},
        {FillMethod::Vertical, 0, 0.5f, {{200, 250}, {400, 300}}},
        {FillMethod::Vertical, 1, 0.5f, {{200, 300}, {400, 350}}},
        {FillMethod::None, 0, 0.25f, {{200, 250}, {400, 350}}},
    };
    for (const Case& c : cases) {
        // Method and origin packed into one number, to tell the cases apart when one fails.
        SCOPED_TRACE(static_cast<int>(c.method) * 10 + c.origin);
        img->fill_method = c.method;
        img->fill_origin = c.origin;
        img->set_fill_amount(c.amount);
        auto quads = drawn(bar);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(bounds(quads), c.shown);
        // The texture is cut where the rectangle is
        Vec2 t0 = (c.shown.min - Vec2(200, 250)) / Vec2(200, 100), t1 = (c.shown.max - Vec2(200, 250)) / Vec2(200, 100);
        // In the second case t0 is (0.75, 0) and t1 is (1, 1), so the bar must show the right
        // quarter of its sprite, not the whole sprite squeezed into a quarter of the width.
        expect_near(quads[0]->uvs[0], Vec2(uv.x, uv.y) + t0 * Vec2(uv.z - uv.x, uv.w - uv.y), "uv start");
        expect_near(quads[0]->uvs[2], Vec2(uv.x, uv.y) + t1 * Vec2(uv.z - uv.x, uv.w - uv.y), "uv end");
    }
    // An empty fill draws nothing; a sliced bar fills with whole slices
    img->fill_method = FillMethod::Horizontal;
    img->fill_origin = 0;
    img->set_fill_amount(0);
    EXPECT_TRUE(drawn(bar).empty());
    img->sprite = "bar";
    img->set_fill_amount(0.5f);
    auto quads = drawn(bar);
    // The slices are laid out again in the shortened rectangle, 0.5 * 200 = 100 units wide.
    // Cropping the full-size slices at x = 300 would drop the right column and leave six quads.
    EXPECT_EQ(quads.size(), 9u);
    EXPECT_EQ(bounds(quads), (Rect{{200, 250}, {300, 350}}));
}

// The rectangle is wider than it is high, so a fan that assumed a square would fail on the bounds
// or on the uvs.
TEST_F(DrawList, ARadialFillSweepsItsShareOfTheRectangleFromTheTop) {
    SceneObject* root = canvas("UI");
    SceneObject* ring = image(root, "Ring", {300, 300}, {160, 100}); // (220, 250) to (380, 350)
    auto* img = ring->get_component<Image>();
    img->sprite = "circle";
    img->fill_method = FillMethod::Radial;
    const Vec4 uv = frame_of("circle").uv;
    const Rect rect{{220, 250}, {380, 350}};
    struct Case {
        float amount;
        int origin;
        float share;  // of the rectangle's area
        Rect covered; // bounds of what is drawn
    };
    // Both half fills have the same area, 0.5 * 160 * 100 = 8000, so only the bounds tell the two
    // directions apart: they split at the centre, x = 300.
    const Case cases[] = {
        {0.5f, 0, 0.5f, {{300, 250}, {380, 350}}}, // clockwise from the top: the right half
        {0.5f, 1, 0.5f, {{220, 250}, {300, 350}}}, // counter-clockwise: the left half
        {1.0f, 0, 1.0f, rect},
        {1.0f, 1, 1.0f, rect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " from " + std::to_string(c.origin));
        img->set_fill_amount(c.amount);
        img->fill_origin = c.origin;
        auto fan = drawn(ring);
        ASSERT_FALSE(fan.empty());
        // The tolerance is a whole square unit out of as many as 16000, since the areas of several
        // triangles are summed.
        EXPECT_NEAR(total_area(fan), c.share * 160.0f * 100.0f, 1.0f);
        Rect b = bounds(fan);
        expect_near(b.min, c.covered.min, "drawn from");
        expect_near(b.max, c.covered.max, "drawn to");
        for (const UiPrimitive* t : fan) {
            EXPECT_EQ(t->kind, UiPrimitive::Kind::Triangle);
            // Every corner samples the sprite where it sits in the rectangle
            expect_near(t->corners[0], {300, 300}, "fans from the centre");
            // The uv of a corner depends on its place in the full rectangle, not in the drawn
            // part, so the picture stays still while the fill amount changes.
            for (int i = 0; i < 3; ++i)
                expect_near(t->uvs[i], uv_at(t->corners[i], rect, uv), "uv");
        }
    }
    // Zero has to give no triangles at all, not a fan of zero width.
    img->set_fill_amount(0);
    EXPECT_TRUE(drawn(ring).empty());
}

TEST_F(DrawList, AHeldButtonIsDarkerWithItsPressedFaceAndItsLabelSinks) {
    SceneObject* root = canvas("UI");
    SceneObject* target = probe_object();
    // The local variable hides the fixture's button() from its own initialiser, hence this->.
    Button* button = this->button(root, "Ok", {300, 300}, {120, 60}, call(target, "okbtn"));
    SceneObject* ok = &button->object();
    ok->get_component<Image>()->color = Color{1, 0.5f, 0, 1};
    // The label is a child of the button and has no state of its own; the tint and the shift
    // checked below reach it from the button above it.
    SceneObject* label = world.create_object("Label", &ok->transform());
    label->add_component<Text>()->text = "OK";
    label->get_component<Text>()->color = Color{0, 0, 1, 1};

    // Returns a copy, because the next look() rebuilds the list the pointer leads into. The empty
    // primitive lets the test go on after a failed check, as ASSERT cannot be used in a lambda
    // that returns a value.
    auto look = [&](const SceneObject* o) {
        auto ps = drawn(o);
        EXPECT_FALSE(ps.empty());
        return ps.empty() ? UiPrimitive{} : *ps.front();
    };
    const Vec4 face = frame_of("button").uv, pressed_face = frame_of("button_pressed").uv;
    // An image without a sprite on a button looks like a button
    UiPrimitive raised = look(ok);
    EXPECT_EQ(raised.colour, (Color{1, 0.5f, 0, 1}));
    expect_near(raised.uvs[0], {face.x, face.y}, "raised face");
    UiPrimitive text_up = look(label);
    // Copied by value too: list.texts is filled anew by the look() after the press.
    Rect label_up = list.texts[static_cast<size_t>(text_up.text)].rect;

    down({300, 300});
    UiPrimitive held = look(ok);
    // Holding multiplies the colour by 0.82 and leaves alpha alone: red 1 becomes 0.82, green 0.5
    // becomes 0.41.
    EXPECT_NEAR(held.colour.r, 0.82f, 1e-5f);
    EXPECT_NEAR(held.colour.g, 0.41f, 1e-5f);
    EXPECT_EQ(held.colour.a, 1.0f);
    expect_near(held.uvs[0], {pressed_face.x, pressed_face.y}, "pressed face");
    UiPrimitive text_held = look(label);
    EXPECT_NEAR(text_held.colour.b, 0.82f, 1e-5f);
    Rect label_held = list.texts[static_cast<size_t>(text_held.text)].rect;
    // y grows upwards, so sinking takes 2 from it. Both corners move by the same amount, which
    // keeps the label's size.
    EXPECT_EQ(label_held.min, label_up.min - Vec2(0, 2));
    EXPECT_EQ(label_held.max, label_up.max - Vec2(0, 2));

    up({300, 300});
    // Letting go brings back the exact colour, so the tint is worked out for each build and never
    // written into the Image.
    EXPECT_EQ(look(ok).colour, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(calls(), std::vector<std::string>{"okbtn"});

    // A button that is not interactable fades, pressed or not
    button->interactable = false;
    down({300, 300});
    UiPrimitive faded = look(ok);
    // The faded tint replaces the held one: both together would give 0.82 * 0.78, about 0.64. Only
    // the face still follows the press.
    EXPECT_NEAR(faded.colour.r, 0.78f, 1e-5f);
    EXPECT_NEAR(faded.colour.a, 0.55f, 1e-5f);
    expect_near(faded.uvs[0], {pressed_face.x, pressed_face.y}, "held, so pressed face");
}

TEST_F(DrawList, ClippedSpritesShowOnlyTheirClipRectangleOfTheSprite) {
    SceneObject* root = canvas("UI");
    SceneObject* o = world.create_object("Health", &root->transform());
    o->add_component<UiRect>()->set_fixed({0, 0}, {200, 40}, {300, 300}); // (200, 280) to (400, 320)
    auto* sprite = o->add_component<ClippedSprite>();
    sprite->sprite_id = 5; // "bar": sliced, but a clipped sprite is one cropped quad
    const Vec4 uv = frame_of("bar").uv;
    struct Case {
        Vec4 clip;
        Rect shown;
    };
    // A clip is x, y, width and height as fractions of the rectangle. {0.25, 0, 0.5, 1} starts at
    // 200 + 0.25 * 200 = 250 and is 0.5 * 200 = 100 wide, so it ends at 350.
    const Case cases[] = {
        {{0, 0, 1, 1}, {{200, 280}, {400, 320}}},
        {{0.25f, 0, 0.5f, 1}, {{250, 280}, {350, 320}}},
        {{0, 0.5f, 1, 0.5f}, {{200, 300}, {400, 320}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.x * 100 + c.clip.y * 10 + c.clip.z);
        sprite->set_clip_rect(c.clip);
        auto quads = drawn(o);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(bounds(quads), c.shown);
        // The uvs are cut by the same fractions as the quad, so a clip hides part of the picture
        // and does not squeeze it.
        expect_near(quads[0]->uvs[0], uv_at(c.shown.min, Rect{{200, 280}, {400, 320}}, uv), "uv start");
        expect_near(quads[0]->uvs[2], uv_at(c.shown.max, Rect{{200, 280}, {400, 320}}, uv), "uv end");
    }
    // A width of zero is enough to draw nothing, even at full height.
    sprite->set_clip_rect({0, 0, 0, 1});
    EXPECT_TRUE(drawn(o).empty());

    // The same sprite unclipped is nine-sliced; an unknown id shows the "white" sprite
    sprite->set_enabled(false);
    // The clipped sprite on this object is switched off above, so the nine quads counted next come
    // from this component alone.
    auto* plain = o->add_component<Sprite>();
    plain->sprite_id = 5;
    EXPECT_EQ(drawn(o).size(), 9u);
    plain->sprite_id = 99;
    auto quads = drawn(o);
    ASSERT_EQ(quads.size(), 1u);
    expect_near(quads[0]->uvs[2], {0.25f, 0.25f}, "white cell");
}

// All four objects are checked from one build, so the primitives are picked with primitives_of();
// drawn() would rebuild and leave the earlier pointers stale.
TEST_F(DrawList, TextBecomesRunsAndPicturesAndMissingSpritesAreNamed) {
    SceneObject* root = canvas("UI");
    SceneObject* title = world.create_object("Title", &root->transform());
    title->add_component<UiRect>()->set_fixed({0, 0}, {300, 50}, {640, 600});
    auto* text = title->add_component<Text>();
    text->text = "Harbour";
    text->font_size = 30;
    text->alignment = TextAlignment::MiddleCenter;
    SceneObject* mesh_object = world.create_object("Count", &root->transform());
    mesh_object->add_component<UiRect>()->set_fixed({0, 0}, {100, 50}, {100, 100});
    mesh_object->add_component<TextMesh>()->text = "3";
    SceneObject* photo = image(root, "Photo", {640, 360}, {200, 100});
    auto* picture = photo->get_component<Image>();
    picture->sprite = "photo";
    picture->texture_offset = Vec2(0.25f, 0);
    SceneObject* odd = image(root, "Odd", {900, 360}, {50, 50});
    odd->get_component<Image>()->sprite = "no_such_sprite";

    // Has to exist before the first build, or the message about the missing sprite would go
    // unheard.
    log::Capture capture;
    build();
    auto runs = primitives_of(list, *title);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0]->kind, UiPrimitive::Kind::Text);
    const UiTextRun& run = list.texts[static_cast<size_t>(runs[0]->text)];
    EXPECT_EQ(run.text, "Harbour");
    EXPECT_EQ(run.font_size, 30.0f);
    EXPECT_EQ(run.alignment, TextAlignment::MiddleCenter);
    // The run keeps the whole rectangle of the title, 640 ± 150 by 600 ± 25, and not the space the
    // letters take; the alignment places them inside it.
    EXPECT_EQ(run.rect, (Rect{{490, 575}, {790, 625}}));
    EXPECT_TRUE(run.wrap);
    // at(0) throws if the mesh drew nothing, where [0] would read past the end.
    const UiTextRun& mesh_run = list.texts[static_cast<size_t>(primitives_of(list, *mesh_object).at(0)->text)];
    EXPECT_FALSE(mesh_run.wrap) << "text meshes keep to one line";

    // A picture of its own: its texture, scrolled by the offset
    auto pic = primitives_of(list, *photo);
    ASSERT_EQ(pic.size(), 1u);
    ASSERT_EQ(pic[0]->texture.kind, UiTextureKind::Image);
    // The primitive holds only an index; the name of the picture is looked up in list.images.
    EXPECT_EQ(list.images.at(static_cast<size_t>(pic[0]->texture.index)), "photo");
    expect_near(pic[0]->uvs[0], {0.25f, 0}, "scrolled");

    // An unknown sprite is a plain colour, said once
    auto plain = primitives_of(list, *odd);
    // The object still gets its one quad, so a wrong sprite name shows on screen as well as in the
    // log.
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0]->texture.kind, UiTextureKind::White);
    // The second build meets the same missing sprite; the count below shows that it stays silent
    // this time.
    build();
    int said = 0;
    for (const auto& line : capture.lines()) {
        // Adds the bool as 0 or 1, which counts matching lines. The fragment holds the object's
        // path, so a message about another object would not count.
        said += line.text.find("'UI/Odd': no sprite 'no_such_sprite'") != std::string::npos;
    }
    EXPECT_EQ(said, 1);
}

TEST_F(DrawList, IsDrawnInTheOrderPressesAreHitIn) {
    // Two canvases and sorting orders over one spot; the top-most drawn raycast graphic is the one hit
    SceneObject* back = canvas("Back", 0);
    SceneObject* front = canvas("Front", 3);
    SceneObject* a = image(back, "A", {300, 300}, {200, 200});
    SceneObject* b = image(back, "B", {350, 300}, {200, 200});
    b->get_component<Image>()->sorting_order = -1; // drawn under A
    SceneObject* c = image(a, "C", {50, 50}, {60, 60});
    SceneObject* d = image(front, "D", {400, 380}, {100, 100});
    SceneObject* e = image(front, "E", {260, 260}, {60, 60});
    e->get_component<Image>()->raycast_target = false; // drawn on top, lets presses through
    for (SceneObject* o : {a, b, c, d, e})
        o->get_component<Image>()->sprite = "panel";

    // Primitives know their object only by id. The lookups below use at(), so a primitive from an
    // object not listed here throws and fails the test.
    std::map<uint64_t, SceneObject*> by_id;
    for (SceneObject* o : {a, b, c, d, e})
        by_id[o->id()] = o;

    build();
    // Objects in the order their primitives come
    std::vector<std::string> order;
    for (const auto& p : list.primitives) {
        SceneObject* o = by_id.at(p.object);
        // A sliced panel gives many quads in a row, which fold into one name. Only neighbours
        // fold: an object drawn in two separate runs would appear twice and fail the comparison.
        if (order.empty() || order.back() != o->name()) order.push_back(o->name());
    }
    // Sorting order counts inside a canvas, so B at -1 goes under A; C follows its parent A, and
    // the canvas at 3 comes after the whole canvas at 0.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A", "C", "D", "E"}));
    std::vector<std::string> hit_order;
    for (const auto& item : system.draw_list(world))
        hit_order.push_back(item.object->name());
    EXPECT_EQ(order, hit_order);

    // Points off every edge, over all five and beside them
    for (float x = 155; x < 470; x += 20) {
        for (float y = 155; y < 450; y += 20) {
            const SceneObject* top = nullptr;
            for (const auto& p : list.primitives) {
                SceneObject* o = by_id.at(p.object);
                // Later primitives are painted over earlier ones, so the last one that covers the
                // point wins. E is skipped here, so a point on it belongs to whatever lies
                // beneath.
                if (covers(p, {x, y}) && o->get_component<Image>()->raycast_target) top = o;
            }
            SceneObject* hit = system.hit_test(world, {x, y});
            if (top && hit) {
                EXPECT_EQ(top->name(), hit->name()) << x << ", " << y;
            }
            // Catches the case the name check skips, where only one of the two finds an object.
            EXPECT_EQ(top == nullptr, hit == nullptr) << x << ", " << y;
        }
    }
}

} // namespace
} // namespace th::test
