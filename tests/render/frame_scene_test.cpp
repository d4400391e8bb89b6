/*
 * Checks what collect_frame gathers from a world, what NullRenderer counts for each camera, and
 * the maths beside them: sphere culling, letterboxing, viewport pixels, face winding and wave
 * height. The fixture's helpers add objects to a small world; a scene test then steps that world,
 * collects it into the fixture's FrameScene and compares the lists found there. The later tests
 * leave the FrameScene out and call the functions directly on small inputs.
 */
#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/mesh.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/frame_scene.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/water_surface.h"

#include "tests/render/render_test_support.h"

namespace th {
namespace {

class FrameSceneTest : public ::testing::Test {
protected:
    Camera* camera(const char* name, float depth) {
        SceneObject* o = fx.world.create_object(name);
        auto* c = o->add_component<Camera>();
        c->depth = depth;
        return c;
    }
    MeshRenderer* box(const char* name, Vec3 position) {
        SceneObject* o = fx.world.create_object(name);
        o->add_component<MeshFilter>()->mesh = "box";
        o->transform().set_position(position);
        return o->add_component<MeshRenderer>();
    }
    std::vector<std::string> camera_names() {
        std::vector<std::string> out;
        for (Camera* c : scene.cameras)
            out.push_back(c->name());
        return out;
    }
    test::WorldFixture fx;
    FrameScene scene;
};

TEST_F(FrameSceneTest, CamerasDrawByDepthThenCreationOrder) {
    // Overlay is created first but has the highest depth, so it must come last; Main and Second
    // tie at 0 and fall back to creation order.
    camera("Overlay", 5);
    camera("Main", 0);
    camera("Second", 0);
    // Back and Hidden have the lowest depths, so either would head the list if it were collected.
    camera("Back", -1)->set_enabled(false);
    camera("Hidden", -2)->object().set_active(false);
    fx.step();
    collect_frame(fx.world, scene);
    EXPECT_EQ(camera_names(), (std::vector<std::string>{"Main", "Second", "Overlay"}));
}

TEST_F(FrameSceneTest, OnlyEnabledRenderersOnActiveObjectsWithAMeshDraw) {
    box("Shown", {0, 0, 0});
    box("Off", {0, 0, 0})->set_enabled(false);
    box("Inactive", {0, 0, 0})->object().set_active(false);
    fx.world.create_object("NoMesh")->add_component<MeshRenderer>();
    MeshRenderer* unknown = box("UnknownMesh", {0, 0, 0});
    unknown->object().get_component<MeshFilter>()->mesh = "no_such_model_anywhere";
    fx.step();
    collect_frame(fx.world, scene);
    ASSERT_EQ(scene.meshes.size(), 1u);
    EXPECT_EQ(scene.meshes[0].renderer->name(), "Shown");
}

TEST_F(FrameSceneTest, BoundsFollowTheObject) {
    MeshRenderer* r = box("Box", {10, 2, 3});
    // The scale is uneven, so the sphere must take the largest axis, 4, for a radius of about
    // 3.46.
    r->transform().set_local_scale({2, 4, 2});
    fx.step();
    collect_frame(fx.world, scene);
    ASSERT_EQ(scene.meshes.size(), 1u);
    EXPECT_NEAR(glm::distance(scene.meshes[0].centre, Vec3(10, 2, 3)), 0.0f, 1e-4f);
    // Half-diagonal of the unit box times the largest scale
    EXPECT_NEAR(scene.meshes[0].radius, std::sqrt(3.0f) * 0.5f * 4.0f, 1e-4f);
}

TEST_F(FrameSceneTest, TheSunIsTheFirstEnabledDirectionalLight) {
    auto* point = fx.world.create_object("Lamp")->add_component<Light>();
    point->type = Light::Point;
    auto* off = fx.world.create_object("Off")->add_component<Light>();
    off->set_enabled(false);
    // Keeps the type a new Light starts with, which must be directional for this test. The point
    // light and the disabled one come before it and are passed over; Moon comes after it and
    // loses.
    auto* sun = fx.world.create_object("Sun")->add_component<Light>();
    fx.world.create_object("Moon")->add_component<Light>();
    fx.world.create_object("Sea")->add_component<WaterSurface>();
    fx.step();
    collect_frame(fx.world, scene);
    EXPECT_EQ(scene.sun, sun);
    EXPECT_EQ(scene.waters.size(), 1u);
}

TEST_F(FrameSceneTest, NullRendererCountsWhatEachCameraSees) {
    Camera* main = camera("Main", 0);
    main->transform().set_position({0, 0, -10});
    Camera* away = camera("Away", 1);
    away->transform().set_position({0, 0, -10});
    // Turned round to face -Z, this camera has the box at z -30 at a distance of 20 ahead, while
    // Main has the one at z 0 at a distance of 10. Each sees one box, not both.
    away->transform().set_euler_angles({0, 180, 0});
    box("InFront", {0, 0, 0});
    box("Behind", {0, 0, -30});
    fx.step();
    NullRenderer null;
    null.render(fx.world);
    ASSERT_EQ(null.passes().size(), 2u);
    EXPECT_EQ(null.passes()[0].camera, "Main");
    EXPECT_EQ(null.passes()[0].meshes, 1);
    EXPECT_EQ(null.passes()[1].meshes, 1);
    EXPECT_EQ(null.frames(), 1);
}

TEST(FrustumTest, SpheresInsideAcrossAndOutside) {
    Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 100.0f);
    struct Case {
        Vec3 centre;
        float radius;
        bool visible;
    };
    // At z 10 the view reaches about 5.8 up and 10.3 sideways. The sphere at x 40 lies about 20.7
    // from the right plane, so radius 1 misses and radius 40 reaches in; the one at z -0.5 is 0.8
    // from the near plane, less than its radius.
    const Case cases[] = {
        {{0, 0, 10}, 1, true},    // straight ahead
        {{0, 0, -10}, 1, false},  // behind (left-handed: +Z is forward)
        {{0, 0, -0.5f}, 1, true}, // straddles the near plane
        {{0, 0, 150}, 1, false},  // past the far plane
        {{40, 0, 10}, 1, false},  // far to the right
        {{40, 0, 10}, 40, true},  // big enough to reach in
        {{0, 12, 10}, 1, false},  // above the top plane
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sphere_visible(proj, c.centre, c.radius), c.visible)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;
    }
}

TEST(LayoutTest, FitRectLetterboxesAndViewportsRound) {
    EXPECT_EQ(fit_rect({1280, 720}, 16.0f / 9.0f), Vec4(0, 0, 1280, 720));
    // Full width needs 1000 / (16/9) = 562.5 rows, rounded to 563, and the rest is split above and
    // below. The wide window on the next line is limited by its height instead: 1080 * 16/9 =
    // 1920, leaving 320 on each side.
    EXPECT_EQ(fit_rect({1000, 1000}, 16.0f / 9.0f), Vec4(0, 218, 1000, 563));
    EXPECT_EQ(fit_rect({2560, 1080}, 16.0f / 9.0f), Vec4(320, 0, 1920, 1080));
    EXPECT_EQ(fit_rect({0, 0}, 16.0f / 9.0f), Vec4(0, 0, 0, 0));
    test::WorldFixture fx;
    auto* cam = fx.world.create_object("C")->add_component<Camera>();
    cam->viewport = Vec4(0.5f, 0.25f, 0.75f, 0.5f); // runs past the right edge: clipped
    // The viewport starts at 640, so only 640 of the 960 wanted pixels fit; 0.25 and 0.5 of 720
    // give 180 and 360.
    EXPECT_EQ(viewport_pixels(*cam, {1280, 720}), Vec4(640, 180, 640, 360));
}

// Meshes are counter-clockwise seen from outside in the left-handed world; the renderer relies on the
// left-handed projection showing such faces clockwise on screen (it culls with glFrontFace(GL_CW))
TEST(WindingTest, OutsideFacesShowClockwiseOnScreen) {
    test::WorldFixture fx;
    auto* cam = fx.world.create_object("C")->add_component<Camera>();
    cam->transform().set_position({0.3f, 0.4f, -4});
    Mat4 vp = cam->projection_matrix() * cam->view_matrix();
    auto box = primitive_mesh("box");
    int clockwise = 0, counter = 0;
    for (size_t t = 0; t < box->indices.size(); t += 3) {
        Vec3 a = box->positions[box->indices[t]], b = box->positions[box->indices[t + 1]],
             c = box->positions[box->indices[t + 2]];
        Vec3 n = box->normals[box->indices[t]];
        // Only faces turned towards the camera
        if (glm::dot(n, cam->transform().position() - a) <= 0) continue;
        auto screen = [&](Vec3 p) {
            Vec4 clip = vp * Vec4(p, 1);
            return Vec2(clip) / clip.w;
        };
        Vec2 sa = screen(a), sb = screen(b), sc = screen(c);
        // Twice the signed area of the triangle on screen, with y pointing up: negative means
        // clockwise.
        float area = (sb.x - sa.x) * (sc.y - sa.y) - (sb.y - sa.y) * (sc.x - sa.x);
        (area < 0 ? clockwise : counter)++;
    }
    // Without this the test would also pass if every triangle had been skipped.
    EXPECT_GT(clockwise, 0);
    EXPECT_EQ(counter, 0);
}

TEST(WaterTest, WavesStayWithinTheirHeightAndMove) {
    test::WorldFixture fx;
    auto* w = fx.world.create_object("Sea")->add_component<WaterSurface>();
    w->wave_height = 0.5f;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 400; ++i) {
        float h =
            w->wave_height_at(static_cast<float>(i) * 0.7f, static_cast<float>(i) * 1.3f, static_cast<float>(i) * 0.1f);
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
    EXPECT_LE(hi, 0.5f + 1e-4f);
    EXPECT_GE(lo, -0.5f - 1e-4f);
    EXPECT_GT(hi - lo, 0.3f) << "the surface actually moves";
    EXPECT_NE(w->wave_height_at(1, 2, 0), w->wave_height_at(1, 2, 1));
    w->wave_height = 0;
    EXPECT_EQ(w->wave_height_at(3, 4, 5), 0.0f);
    w->size = 100;
    w->resolution = 10;
    auto grid = w->grid();
    // 10 cells a side need 11 * 11 = 121 corners, and 10 * 10 cells of two triangles need 600
    // indices. The grid is centred, so size 100 ends at 50.
    EXPECT_EQ(grid->positions.size(), 121u);
    EXPECT_EQ(grid->indices.size(), 600u);
    EXPECT_FLOAT_EQ(grid->bounds_max.x, 50.0f);
    EXPECT_EQ(w->grid(), grid) << "kept while size and resolution stay";
}

} // namespace
} // namespace th
