/*
 * Checks sprite lookup and drawn shapes in the UI atlas, the generated clay texture, and how
 * textures are loaded and sampled. Loads go through the cache in `resources`, so a test that puts
 * files on disk works in a scratch content folder and clears the cache before loading. Pixel rows
 * and v coordinates count from the bottom, which the expected colours and shape positions depend
 * on.
 */
#include <set>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/render/image_io.h"
#include "engine/render/resources.h"
#include "engine/render/sprite_atlas.h"

#include "tests/render/render_test_support.h"

namespace th {
namespace {

TEST(SpriteAtlasTest, SpritesAreFoundByNameAndById) {
    const SpriteAtlas& atlas = SpriteAtlas::ui();
    std::set<std::string> names;
    for (const SpriteFrame& f : atlas.frames()) {
        // insert() reports false in `second` when the name is already in the set.
        EXPECT_TRUE(names.insert(f.name).second) << "duplicate sprite " << f.name;
        // Addresses are compared, so a lookup must return the atlas's own frame and not an equal
        // one. find() takes a name or an id written as text.
        EXPECT_EQ(atlas.by_id(f.id), &f);
        EXPECT_EQ(atlas.find(f.name), &f);
        EXPECT_EQ(atlas.find(std::to_string(f.id)), &f);
        // uv holds the low corner in x, y and the high corner in z, w.
        EXPECT_LT(f.uv.x, f.uv.z);
        EXPECT_LT(f.uv.y, f.uv.w);
    }
    // The ids are fixed: content refers to them by number
    const std::pair<int, const char*> fixed[] = {{0, "white"},       {1, "rounded"},      {3, "circle"}, {6, "button"},
                                                 {11, "arrow_left"}, {12, "arrow_right"}, {15, "pause"}};
    for (const auto& [id, name] : fixed) {
        // Stops the test on a missing id, since the next line dereferences the result.
        ASSERT_NE(atlas.by_id(id), nullptr) << id;
        EXPECT_EQ(atlas.by_id(id)->name, name);
    }
    EXPECT_EQ(atlas.find("no_such_sprite"), nullptr);
    EXPECT_EQ(atlas.find(""), nullptr);
    EXPECT_EQ(atlas.by_id(-1), nullptr);
    EXPECT_EQ(atlas.by_id(10000), nullptr);
    EXPECT_TRUE(atlas.find("rounded")->sliced());
    EXPECT_FALSE(atlas.find("circle")->sliced());
}

TEST(SpriteAtlasTest, ShapesAreDrawnInTheirCells) {
    const SpriteAtlas& atlas = SpriteAtlas::ui();
    const Texture& t = *atlas.texture();
    ASSERT_TRUE(t.valid());
    // Samples at a fraction of the sprite's own rectangle: (0.5, 0.5) is its middle and v = 0 its
    // bottom edge. The sprite must exist, as the lookup is not checked for null.
    auto at = [&](const char* sprite, float u, float v) {
        const SpriteFrame* f = atlas.find(sprite);
        return t.sample(Vec2(f->uv.x + (f->uv.z - f->uv.x) * u, f->uv.y + (f->uv.w - f->uv.y) * v));
    };
    // A circle covers its centre and leaves its corners clear
    EXPECT_GT(at("circle", 0.5f, 0.5f).a, 0.99f);
    EXPECT_LT(at("circle", 0.02f, 0.02f).a, 0.01f);
    // A ring has a hole
    EXPECT_LT(at("ring", 0.5f, 0.5f).a, 0.01f);
    EXPECT_GT(at("ring", 0.5f, 0.93f).a, 0.5f);
    // The left arrow's point is on the left
    EXPECT_GT(at("arrow_left", 0.25f, 0.5f).a, 0.9f);
    // Same column but well above the middle, where the shape has already narrowed towards its
    // point.
    EXPECT_LT(at("arrow_left", 0.25f, 0.9f).a, 0.1f);
    // A button face is lighter at the top than its lip at the bottom, so it reads as raised
    EXPECT_GT(at("button", 0.5f, 0.8f).r, at("button", 0.5f, 0.03f).r + 0.2f);
    EXPECT_GT(at("white", 0.5f, 0.5f).a, 0.99f);
}

TEST(GeneratedTextureTest, ClayAtlasHasSixteenDistinctCells) {
    TextureRef t = resources::load_texture("ClayShader");
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->valid());
    EXPECT_EQ(t->width, t->height);
    EXPECT_EQ(t, resources::load_texture("ClayShader")) << "one texture per name";
    std::set<std::tuple<int, int, int>> colours;
    for (int cy = 0; cy < 4; ++cy) {
        for (int cx = 0; cx < 4; ++cx) {
            // Average of the cell, so the pattern inside doesn't matter
            float r = 0, g = 0, b = 0;
            // Four cells a side; the width serves for both directions because the texture is
            // square.
            int cell = t->width / 4, n = 0;
            // Every fourth pixel each way is enough for an average.
            for (int y = 0; y < cell; y += 4) {
                for (int x = 0; x < cell; x += 4) {
                    Color c = t->pixel(cx * cell + x, cy * cell + y);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    ++n;
                }
            }
            // Averages are cut to steps of 1/40, so 0.5 becomes 20. Cells in the same step on all
            // three channels fall together in the set, and 16 entries mean that no two did.
            colours.insert({static_cast<int>(r / n * 40), static_cast<int>(g / n * 40), static_cast<int>(b / n * 40)});
        }
    }
    EXPECT_EQ(colours.size(), 16u);
}

TEST(TextureTest, PngFilesLoadBottomRowFirstAndMissingOnesAnswerNull) {
    test::ScratchContent content;
    // 2x2: top row red, green; bottom row blue, white (files are written top row first)
    const uint8_t top_first[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::string why;
    ASSERT_TRUE(write_png(content.path("textures/tiny.png"), 2, 2, top_first, why)) << why;
    // write_png() goes around content.write(), which would have cleared the cache, so it is done
    // by hand.
    resources::clear();
    TextureRef t = resources::load_texture("tiny");
    ASSERT_TRUE(t);
    // Bottom left is blue, the third pixel in the file's order; (1, 1) is top right, the second
    // one, green.
    EXPECT_EQ(t->pixel(0, 0), (Color{0, 0, 1, 1}));
    EXPECT_EQ(t->pixel(1, 1), (Color{0, 1, 0, 1}));
    EXPECT_EQ(resources::load_texture("textures/tiny.png"), resources::load_texture("textures/tiny.png"));

    log::Capture capture;
    EXPECT_EQ(resources::load_texture("absent"), nullptr);
    // The file is there but unreadable, so the load answers null and also logs why.
    content.write("textures/garbage.png", "not a png at all");
    EXPECT_EQ(resources::load_texture("garbage"), nullptr);
    EXPECT_TRUE(test::lines_with(capture, "textures/garbage.png: cannot decode texture") > 0);
}

TEST(TextureTest, SamplingWrapsOrClamps) {
    Texture t("t", 2, 1);
    t.set_pixel(0, 0, Color{1, 0, 0, 1});
    t.set_pixel(1, 0, Color{0, 1, 0, 1});
    t.wrap = Texture::Wrap::Repeat;
    // Wrapping takes 1.25 to 0.25 and -0.25 to 0.75, the centres of the left and right pixels, so
    // exact colours can be compared.
    EXPECT_EQ(t.sample({1.25f, 0.5f}), (Color{1, 0, 0, 1}));
    EXPECT_EQ(t.sample({-0.25f, 0.5f}), (Color{0, 1, 0, 1}));
    t.wrap = Texture::Wrap::Clamp;
    // Clamping holds 1.25 at the right edge, giving green where repeating gave red.
    EXPECT_EQ(t.sample({1.25f, 0.5f}), (Color{0, 1, 0, 1}));
    // Reading a pixel outside the texture gives transparent black; the wrap mode does not apply to
    // it.
    EXPECT_EQ(t.pixel(5, 5), (Color{0, 0, 0, 0}));
}

} // namespace
} // namespace th
