// Draws fixture scenes through the real GLES3 renderer into a hidden window (a display, Xvfb, or SDL's
// window-less EGL driver) and checks the pictures. Skips, saying why, where no GL context can be made.
#include <cstdlib>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/scene_file.h"
#include "engine/kits/kit_types.h"
#include "engine/log/log.h"
#include "engine/platform/sdl/desktop_platform.h"
#include "engine/render/gles3/gl_renderer.h"
#include "engine/render/image_effect.h"
#include "engine/render/image_io.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/resources.h"
#include "engine/ui/ui_types.h"

#include "tests/render/render_test_support.h"

namespace th {
namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // top row first
    // x and y must lie inside the picture, as the index is not checked: in a picture 1280 wide,
    // (1, 2) starts at byte (2 * 1280 + 1) * 4 = 10244. Alpha is reported as 1 whatever was
    // stored.
    Color at(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return Color{rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, 1};
    }
    int distinct_colours() const {
        std::set<uint32_t> seen;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            seen.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
        return static_cast<int>(seen.size());
    }
    // Share of pixels in a rectangle (top-left origin) that differ from `other` by more than a hair
    float differing(const Picture& other, int x0, int y0, int x1, int y1) const {
        // The right and bottom edges are left out of the rectangle, and both pictures must cover
        // it.
        int n = 0, d = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Color a = at(x, y), b = other.at(x, y);
                ++n;
                // The three channel differences are added up. One step of a byte is 1/255, so a
                // total of 7 steps (0.027) still counts as equal and 8 (0.031) does not.
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.03f) ++d;
            }
        }
        return n ? static_cast<float>(d) / static_cast<float>(n) : 0.0f;
    }
};

// Runs from 0 to 3 for channels between 0 and 1, ignoring alpha: pure red against pure blue gives
// 2.
float distance(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// One window for the whole program: making GL contexts is the slow part
class Gles3 : public ::testing::Environment {
public:
    // Stays null when no window could be opened; the tests look at this to decide whether to skip.
    static DesktopPlatform* platform;
    static std::string why_not;
    void SetUp() override {
        // Where there is no display, SDL's EGL driver renders without one
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
            // Has to happen before open(), because SDL picks its video driver when video starts. A
            // driver already named in the environment is left alone.
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        register_ui_types(registry());
        register_kit_types(registry());
        auto* p = new DesktopPlatform();
        WindowOptions options;
        options.hidden = true;
        options.allow_offscreen = true;
        options.vsync = false;
        // The pointer is published only once the window is open. On failure the object is deleted
        // and why_not keeps the reason for the skip message.
        if (p->open(options, why_not)) {
            platform = p;
        } else {
            delete p;
        }
    }
    void TearDown() override {
        delete platform;
        platform = nullptr;
    }
};
DesktopPlatform* Gles3::platform = nullptr;
std::string Gles3::why_not;

class SmokeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the bodies may use the platform
        // without a null check.
        if (!Gles3::platform)
            GTEST_SKIP() << "no GL window can be opened here (" << Gles3::why_not
                         << "); run under xvfb-run or with a display";
        resources::set_content_dir(TIDEHAUL_CONTENT_DIR);
    }
    // Each fault the loader lists fails the test, even when the load as a whole succeeds.
    void load(const char* fixture) {
        std::string path = std::string(TIDEHAUL_SOURCE_DIR) + "/tests/render/fixtures/" + fixture;
        SceneLoadResult r = load_scene_file(fx.world, path, TIDEHAUL_CONTENT_DIR);
        ASSERT_TRUE(r.ok);
        for (const auto& f : r.faults)
            ADD_FAILURE() << f;
    }
    // Steps the world, draws it and reads the pixels back without presenting. With steps 0 the
    // same moment is drawn again, which lets two pictures differ only by a changed setting;
    // passing a platform draws into that window and not the shared one.
    Picture frame(int steps = 1, DesktopPlatform* on = nullptr) {
        DesktopPlatform& platform = on ? *on : *Gles3::platform;
        for (int i = 0; i < steps; ++i)
            fx.step();
        platform.render(fx.world);
        Picture p;
        // Reading goes to whichever GL context is current, and a test may have more than one
        // window open.
        platform.make_current();
        EXPECT_TRUE(platform.renderer().read_frame(p.rgba, p.width, p.height));
        return p;
    }
    test::WorldFixture fx;
};

TEST_F(SmokeTest, TheFixtureSceneIsAFullPictureWithItsHud) {
    load("hud_scene.json");
    Picture with_hud = frame(4);
    ASSERT_EQ(with_hud.width, 1280);
    ASSERT_EQ(with_hud.height, 720);
    EXPECT_GT(with_hud.distinct_colours(), 800) << "sky, sea, lit faces, text: not a blank image";

    // The HUD is what the overlay camera adds: the top bar with the timer must differ from the scene below it
    fx.world.find("Overlay Camera")->set_active(false);
    // One step passes between the two pictures, so the checks below use shares of changed pixels
    // instead of asking for equality.
    Picture without_hud = frame();
    EXPECT_GT(with_hud.differing(without_hud, 440, 20, 840, 88), 0.9f) << "the timer panel";
    EXPECT_GT(with_hud.differing(without_hud, 1170, 30, 1250, 110), 0.6f) << "the pause button";
    EXPECT_LT(with_hud.differing(without_hud, 500, 250, 700, 450), 0.02f) << "the middle of the screen is 3D only";

    // The timer's text is drawn in its colour
    int text = 0;
    for (int y = 25; y < 85; ++y) {
        for (int x = 560; x < 720; ++x)
            text += distance(with_hud.at(x, y), Color{1, 0.95f, 0.6f, 1}) < 0.25f;
    }
    EXPECT_GT(text, 300);

    // The lit crate: faces towards and away from the sun differ in brightness
    Color lit = with_hud.at(460, 360), shaded = with_hud.at(530, 380);
    EXPECT_GT(lit.r, 0.6f);
    EXPECT_GT(distance(lit, shaded), 0.15f);
}

TEST_F(SmokeTest, CamerasDrawByDepthIntoTheirViewportsWithTheirClearFlags) {
    auto* main = fx.world.create_object("Main")->add_component<Camera>();
    main->clear_flags = Camera::SolidColor;
    main->background = Color{0, 0, 1, 1};
    auto* right = fx.world.create_object("Right")->add_component<Camera>();
    right->depth = 1;
    right->clear_flags = Camera::SolidColor;
    right->background = Color{1, 0, 0, 1};
    // The right half of the frame, from x 640: the sample at (100, 100) sees only the main camera,
    // the one at (1100, 600) lies under both.
    right->viewport = Vec4(0.5f, 0, 0.5f, 1);
    Picture p = frame();
    EXPECT_LT(distance(p.at(100, 100), Color{0, 0, 1, 1}), 0.02f);
    EXPECT_LT(distance(p.at(1100, 600), Color{1, 0, 0, 1}), 0.02f);
    // Drawn first, the right camera would be covered by the main one
    main->depth = 2;
    p = frame();
    EXPECT_LT(distance(p.at(1100, 600), Color{0, 0, 1, 1}), 0.02f);
    // A camera that clears only depth keeps what is below it
    main->clear_flags = Camera::DepthOnly;
    // Main still draws last here, yet red from the right camera remains because the colour was not
    // cleared.
    p = frame();
    EXPECT_LT(distance(p.at(1100, 600), Color{1, 0, 0, 1}), 0.02f);
}

TEST_F(SmokeTest, SwitchingARendererOffHidesItsMesh) {
    auto* cam = fx.world.create_object("Main")->add_component<Camera>();
    cam->clear_flags = Camera::SolidColor;
    cam->background = Color{0, 0, 0, 1};
    // The camera looks along +Z, so the box at the origin covers the centre pixel, (640, 360).
    cam->transform().set_position({0, 0, -5});
    SceneObject* box = fx.world.create_object("Box");
    box->add_component<MeshFilter>()->mesh = "box";
    auto* r = box->add_component<MeshRenderer>();
    // Unlit, so the pixel can be compared with the material's colour itself; a lit shader would
    // shade it.
    auto m = std::make_shared<Material>("Unlit/Color");
    m->color = Color{0, 1, 0, 1};
    r->set_shared_material(m);
    Picture shown = frame();
    EXPECT_LT(distance(shown.at(640, 360), Color{0, 1, 0, 1}), 0.02f);
    r->set_enabled(false);
    Picture hidden = frame();
    EXPECT_LT(distance(hidden.at(640, 360), Color{0, 0, 0, 1}), 0.02f);
    // The material's colour is shared: changing it shows on the next frame
    r->set_enabled(true);
    m->color = Color{1, 0, 1, 1};
    EXPECT_LT(distance(frame().at(640, 360), Color{1, 0, 1, 1}), 0.02f);
}

TEST_F(SmokeTest, OfTwoFacesAtOneDepthTheLaterObjectShowsWhereverItsMaterialLives) {
    auto* cam = fx.world.create_object("Main")->add_component<Camera>();
    cam->clear_flags = Camera::SolidColor;
    cam->transform().set_position({0, 0, -5});
    auto red = std::make_shared<Material>("Unlit/Color");
    red->color = Color{1, 0, 0, 1};
    auto green = std::make_shared<Material>("Unlit/Color");
    green->color = Color{0, 1, 0, 1};
    // The first box gets the material at the higher address, so an order by address would put it on top
    if (red.get() < green.get()) std::swap(red, green);
    // Read after the possible swap, so it is the colour of whichever material the second box gets.
    Color later_colour = green->color;
    // Both boxes keep the same place, so their front faces have equal depth and only the order
    // decides which one shows.
    for (const auto& material : {red, green}) {
        SceneObject* box = fx.world.create_object("Box");
        box->add_component<MeshFilter>()->mesh = "box";
        box->add_component<MeshRenderer>()->set_shared_material(material);
    }
    EXPECT_LT(distance(frame().at(640, 360), later_colour), 0.02f);
}

// Like the clay effect: the camera's picture is redrawn through "ClayShader/Clay" with its atlas
class ClayLike : public Behaviour {
public:
    std::shared_ptr<Material> material;
    // Needs a Camera on the same object. The callback runs when the camera's picture is processed,
    // not here, so it looks up the shader and reads inverse afresh each time, and a change shows
    // in the next frame.
    void awake() override {
        add_image_effect(*object().get_component<Camera>(), *this, [this](const RenderImage& s, RenderImage& d) {
            const Shader* shader = Shader::find("ClayShader/Clay");
            if (!shader) {
                // The effect has to fill d itself: without the shader it copies the picture
                // unchanged, which the test compares with having no effect.
                graphics::blit(s, d);
                return;
            }
            if (!material) material = std::make_shared<Material>(shader);
            material->set_float("_TimeX", 3.0f);
            material->set_float("_Distortion", 1.0f);
            material->set_float("_DotSize", 1.0f);
            material->set_float("_BackGroundX", 0.25f);
            material->set_float("_BackGroundY", 0.0f);
            material->set_texture("_MainTex2", resources::load_texture("ClayShader"));
            material->set_float("_Inverse", inverse);
            graphics::blit(s, d, material.get());
        });
    }
    float inverse = 0;
};

TEST_F(SmokeTest, TheClayEffectRedrawsTheCameraImageAndPassesThroughWithoutItsShader) {
    load("hud_scene.json");
    Picture plain = frame(3);
    auto* clay = fx.world.find("Main Camera")->add_component<ClayLike>();
    Picture clayed = frame();
    EXPECT_GT(clayed.differing(plain, 0, 150, 1280, 520), 0.3f) << "the 3D view looks different";
    EXPECT_LT(clayed.differing(plain, 1175, 30, 1245, 44), 0.02f) << "the HUD's camera has no effect";
    clay->inverse = 1;
    Picture inverted = frame();
    Color a = plain.at(640, 500), b = inverted.at(640, 500);
    EXPECT_GT(distance(a, b), 0.8f) << "inversion flips the sea's colour";

    // Same moment (no frame step), with and without the effect's shader
    Shader::set_available("ClayShader/Clay", false);
    Picture passed = frame(0);
    // Availability is kept by Shader itself, not by this test, so it is put back for the tests
    // that follow.
    Shader::set_available("ClayShader/Clay", true);
    clay->set_enabled(false);
    Picture without = frame(0);
    // Zero means no pixel passes the 0.03 limit in differing().
    EXPECT_EQ(passed.differing(without, 0, 0, 1280, 720), 0.0f) << "without the shader the image is unchanged";
}

// Boxes of many colours that never move merge into batches; the picture must not change, and switching their
// root off must hide them in the very frame it happens
TEST_F(SmokeTest, MergedStillMeshesLookTheSameAndHideWithTheirRootAtOnce) {
    load("hud_scene.json");
    GlesRenderer& renderer = Gles3::platform->renderer();
    SceneObject* camera = fx.world.find("Main Camera");
    camera->transform().set_position({0, 14, -30});
    camera->transform().set_euler_angles({12, 0, 0});
    SceneObject* quay = fx.world.create_object("Quay");
    for (int i = 0; i < 12; ++i) {
        SceneObject* o = fx.world.create_object("Crate" + std::to_string(i), &quay->transform());
        o->add_component<MeshFilter>()->mesh = i % 3 == 0 ? "sphere" : "box";
        // Four columns at x -9, -3, 3 and 9, and three rows at z 0, 8 and 16; crate 7 lands at x
        // 9, z 8.
        o->transform().set_position({static_cast<float>(i % 4) * 6.0f - 9.0f, 5, static_cast<float>(i / 4) * 8.0f});
        o->transform().set_euler_angles({0, static_cast<float>(i) * 25.0f, 0});
        // One is mirrored, which turns its faces' winding around
        o->transform().set_local_scale(i == 5 ? Vec3(-3, 3, 3) : Vec3(3, 2 + static_cast<float>(i % 3), 3));
        auto m = std::make_shared<Material>();
        m->color = Color{static_cast<float>(i % 4) / 3.0f, static_cast<float>(i % 3) / 2.0f, 1.0f - i / 12.0f, 1};
        o->add_component<MeshRenderer>()->set_shared_material(m);
    }
    // Frames drawn one by one, so the still meshes settle
    auto settle = [&] {
        for (int i = 0; i < 40; ++i)
            frame();
    };
    renderer.set_static_batching(true);
    settle();
    // No step is taken, so this picture and the loose one show the same moment.
    Picture merged = frame(0);
    // Proves that merging took place; otherwise two loose pictures would be compared.
    EXPECT_GT(renderer.stats().batches_drawn, 0);
    renderer.set_static_batching(false);
    Picture loose = frame(0);
    EXPECT_EQ(renderer.stats().batches_drawn, 0);
    // The limit allows about 460 of the 921600 pixels to differ.
    EXPECT_LT(merged.differing(loose, 0, 0, 1280, 720), 0.0005f);

    renderer.set_static_batching(true);
    // Settled once more, so that the crates are merged again when their root goes off.
    settle();
    Picture before = frame(0);
    // No step follows either switch, so merged crates must go and return in the very next draw.
    quay->set_active(false);
    Picture hidden = frame(0);
    quay->set_active(true);
    Picture shown = frame(0);
    EXPECT_GT(hidden.differing(before, 0, 150, 1280, 520), 0.01f) << "the crates are gone";
    EXPECT_LT(shown.differing(before, 0, 0, 1280, 720), 0.0005f) << "back in the same frame";
    quay->set_active(false);
    renderer.set_static_batching(false);
    Picture hidden_loose = frame(0);
    // Batching is left on, since the later tests share this renderer.
    renderer.set_static_batching(true);
    EXPECT_LT(hidden.differing(hidden_loose, 0, 0, 1280, 720), 0.0005f);
}

TEST_F(SmokeTest, ScreenshotsAreOpaquePngsOfTheFrame) {
    load("hud_scene.json");
    frame(2);
    std::string file =
        (std::filesystem::temp_directory_path() / ("tidehaul-shot-" + std::to_string(::getpid()) + ".png")).string();
    std::string error;
    ASSERT_TRUE(Gles3::platform->screenshot(file, error)) << error;
    std::string bytes;
    ASSERT_TRUE(read_text_file(file, bytes));
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(decode_image(bytes, w, h, rgba, error)) << error;
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // Byte 3 is the alpha of the top-left pixel, where 255 is opaque.
    EXPECT_EQ(rgba[3], 255);
    std::filesystem::remove(file);
}

TEST_F(SmokeTest, DrawingStraightIntoTheWindowGivesTheSamePicture) {
    load("hud_scene.json");
    Picture via_image = frame(2);
    DesktopPlatform window;
    WindowOptions options;
    options.vsync = false;
    options.allow_offscreen = true;
    std::string error;
    ASSERT_TRUE(window.open(options, error)) << error;
    ASSERT_TRUE(window.renderer().direct());
    // Same world, same moment, other window: without a step, only the way of drawing can change
    // the picture.
    Picture direct = frame(0, &window);
    EXPECT_EQ(direct.width, 1280);
    EXPECT_LT(direct.differing(via_image, 0, 0, 1280, 720), 0.001f);
    std::string file =
        (std::filesystem::temp_directory_path() / ("tidehaul-direct-" + std::to_string(::getpid()) + ".png")).string();
    EXPECT_TRUE(window.screenshot(file, error)) << error;
    // Presenting hands the frame over, so a screenshot works only after a render and before this
    // call.
    window.present();
    EXPECT_FALSE(window.screenshot(file, error)) << "the shown frame is gone";
    EXPECT_NE(error.find("between render() and present()"), std::string::npos) << error;
    std::filesystem::remove(file);
}

TEST_F(SmokeTest, AShaderThatDoesNotCompileIsReportedAndOthersStillDraw) {
    test::ScratchContent content;
    std::filesystem::copy(std::string(TIDEHAUL_CONTENT_DIR) + "/shaders", content.path("shaders"),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    content.write("shaders/broken.glsl", "#ifdef VERTEX\nvoid main() { this is not glsl }\n#endif\n");
    std::string manifest;
    ASSERT_TRUE(read_text_file(content.path("shaders/shaders.json"), manifest));
    // The 12 characters replaced are the opening of the shaders object, written back with the
    // Broken entry added in front; the manifest must have exactly this spacing to match.
    manifest.replace(manifest.find("\"shaders\": {"), 12, "\"shaders\": { \"Broken\": \"broken.glsl\",");
    content.write("shaders/shaders.json", manifest);
    // A second renderer is set up in the shared window's context, which has to be current before
    // init() builds shaders with it.
    Gles3::platform->make_current();
    GlesRenderer renderer;
    std::string error;
    // Starts before init(), which is when the messages are logged.
    log::Capture capture;
    // One bad shader must not fail init(); it is listed and the rest stay usable.
    ASSERT_TRUE(renderer.init(error)) << error;
    EXPECT_EQ(Shader::find("Broken"), nullptr);
    EXPECT_NE(Shader::find("Standard"), nullptr);
    ASSERT_EQ(renderer.shader_errors().size(), 1u);
    EXPECT_NE(renderer.shader_errors()[0].find("shader 'Broken' does not compile"), std::string::npos);
    EXPECT_EQ(test::lines_with(capture, "shader 'Broken' does not compile"), 1);
}

TEST_F(SmokeTest, AnotherContentFolderNamesItsBrokenShadersAndTheInstalledOnesStandIn) {
    test::ScratchContent content;
    std::filesystem::copy(std::string(TIDEHAUL_CONTENT_DIR) + "/shaders", content.path("shaders"),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    content.write("shaders/standard.glsl", "#ifdef VERTEX\nvoid main() { this is not glsl }\n#endif\n");
    // A second kind of failure: this file cannot be read at all, while standard.glsl is there but
    // does not compile.
    std::filesystem::remove(content.path("shaders/ui.glsl"));
    resources::clear();
    Gles3::platform->make_current();
    GlesRenderer renderer;
    std::string error;
    log::Capture capture;
    ASSERT_TRUE(renderer.init(error)) << "the basic shaders stand in: " << error;
    for (const char* name : {"Standard", "Unlit/Color", "UI"})
        EXPECT_NE(Shader::find(name), nullptr) << name;
    // The file builds twice (with and without UNLIT): each build says so
    EXPECT_EQ(test::lines_with(capture, "does not compile: " + content.path("shaders/standard.glsl")), 2);
    EXPECT_EQ(test::lines_with(capture, "; using the installed shaders/standard.glsl"), 2);
    EXPECT_EQ(test::lines_with(capture, "shader 'UI': cannot read " + content.path("shaders/ui.glsl")), 1);
    EXPECT_EQ(test::lines_with(capture, "; using the installed shaders/ui.glsl"), 1);
    // Two for the builds of standard.glsl and one for ui.glsl; falling back to the installed file
    // does not take the error off the list.
    EXPECT_EQ(renderer.shader_errors().size(), 3u);
}

} // namespace
} // namespace th

// googletest takes ownership of the environment, runs its SetUp before the first test and its
// TearDown after the last, so one window serves them all.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new th::Gles3());
    return RUN_ALL_TESTS();
}
