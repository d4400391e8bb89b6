/*
 * Checks how effects attached to a camera redraw its image, and how overlay drawers are called, by
 * reading back what a NullRenderer recorded. Effect registers a callback on the camera of its own
 * object; the fixture's frame() steps the world and renders it, which runs the callback, and that
 * blits from the source image to the destination it was handed. The tests then compare the
 * recorded blits and passes with the effect's run count. The overlay test needs no world: it
 * registers two drawers and plays them into a recording painter.
 */
#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/device/device.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/image_effect.h"
#include "engine/render/material.h"
#include "engine/render/overlay.h"

#include "tests/render/render_test_support.h"

namespace th {
namespace {

// An effect owner like the clay effect: draws through its material, or copies without a shader
class Effect : public Behaviour {
public:
    std::string shader = "ClayShader/Clay";
    int runs = 0;
    // The component has to sit on an object that has a Camera, because the pointer is dereferenced
    // as soon as it is looked up. The callback captures this and reads shader on each run, so a
    // test may change the name after add_component.
    void on_enable() override {
        camera = object().get_component<Camera>();
        add_image_effect(*camera, *this, [this](const RenderImage& s, RenderImage& d) {
            ++runs;
            const Shader* found = Shader::find(shader);
            if (!found) {
                graphics::blit(s, d);
                return;
            }
            Material m(found);
            graphics::blit(s, d, &m);
        });
    }
    void on_destroy() override {}
    Camera* camera = nullptr;
};

class ImageEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources::set_content_dir(TIDEHAUL_CONTENT_DIR);
        resources::clear();
        SceneObject* o = fx.world.create_object("Main Camera");
        camera = o->add_component<Camera>();
        fx.step();
    }
    // DevicesWithoutEffectsSkipThem switches the flag off through device(), so it goes back on
    // here, even when an assertion ended the test early.
    void TearDown() override { device().set_supports_image_effects(true); }
    void frame() {
        fx.step();
        renderer.render(fx.world);
    }
    test::WorldFixture fx;
    Camera* camera = nullptr;
    NullRenderer renderer;
};

TEST_F(ImageEffectTest, WithoutEffectsNothingIsRedrawn) {
    frame();
    EXPECT_TRUE(renderer.blits().empty());
    ASSERT_EQ(renderer.passes().size(), 1u);
    EXPECT_EQ(renderer.passes()[0].effects, 0);
}

TEST_F(ImageEffectTest, AnEffectRedrawsTheCameraImageIntoTheScreenThroughItsMaterial) {
    auto* e = camera->object().add_component<Effect>();
    frame();
    EXPECT_EQ(e->runs, 1);
    ASSERT_EQ(renderer.blits().size(), 1u);
    EXPECT_EQ(renderer.blits()[0].shader, "ClayShader/Clay");
    EXPECT_EQ(renderer.blits()[0].destination, 0) << "the last effect draws into the screen";
    EXPECT_NE(renderer.blits()[0].source, 0);
}

TEST_F(ImageEffectTest, WithoutItsShaderTheImagePassesThroughUnchanged) {
    auto* e = camera->object().add_component<Effect>();
    e->shader = "ClayShader/Missing";
    frame();
    ASSERT_EQ(renderer.blits().size(), 1u);
    EXPECT_EQ(renderer.blits()[0].shader, "") << "a plain copy";
}

TEST_F(ImageEffectTest, TwoEffectsChainThroughAnIntermediateImage) {
    camera->object().add_component<Effect>();
    camera->object().add_component<Effect>()->shader = "Copy";
    frame();
    ASSERT_EQ(renderer.blits().size(), 2u);
    // Image 0 is the screen, so the chain is camera image, intermediate image, 0; the first effect
    // must write exactly the image the second reads.
    EXPECT_EQ(renderer.blits()[0].destination, renderer.blits()[1].source);
    EXPECT_EQ(renderer.blits()[1].destination, 0);
    EXPECT_EQ(renderer.passes()[0].effects, 2);
}

TEST_F(ImageEffectTest, DisabledOrDestroyedOwnersDropOut) {
    auto* e = camera->object().add_component<Effect>();
    e->set_enabled(false);
    frame();
    EXPECT_EQ(e->runs, 0);
    EXPECT_TRUE(renderer.blits().empty());
    e->set_enabled(true);
    frame();
    // One run, not two: the disabled frame added nothing, and enabling the owner again does not
    // make its callback run twice in a frame.
    EXPECT_EQ(e->runs, 1);
    fx.world.destroy(e);
    frame();
    EXPECT_TRUE(renderer.blits().empty());
    EXPECT_EQ(active_image_effects(*camera), 0);
}

TEST_F(ImageEffectTest, DevicesWithoutEffectsSkipThem) {
    auto* e = camera->object().add_component<Effect>();
    device().set_supports_image_effects(false);
    frame();
    EXPECT_EQ(e->runs, 0);
}

TEST(OverlayTest, DrawersRunInOrderUntilRemoved) {
    struct Recorder : OverlayPainter {
        std::vector<std::string> calls;
        void rect(Vec2, Vec2, const Color&, const std::string& sprite) override { calls.push_back("rect " + sprite); }
        void text(Vec2, Vec2, const std::string& t, float, const Color&) override { calls.push_back("text " + t); }
    } r;
    int a = add_overlay([](OverlayPainter& p) { p.rect({0, 0}, {10, 10}, Color{}, "rounded"); });
    int b = add_overlay([](OverlayPainter& p) { p.text({0, 0}, {10, 10}, "AD", 20, Color{}); });
    draw_overlays(r);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"rect rounded", "text AD"}));
    remove_overlay(a);
    r.calls.clear();
    draw_overlays(r);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"text AD"}));
    // Registrations are made through free functions and do not end with r, so the last drawer is
    // taken out by hand.
    remove_overlay(b);
}

} // namespace
} // namespace th
