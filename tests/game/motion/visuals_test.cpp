/*
 * Checks the small visual behaviours: turning, random materials, scrolling textures, falling
 * shapes, sorting, self removal, pulses, light facing and vehicle colours, then the mesh preparer
 * and the clay image effect. A test builds its objects in a batch, or through place with a setup
 * function, so that fields are filled in before the component starts, then steps frames and reads
 * the result. Random behaviour is made repeatable by seeding the shared generator before the
 * components exist. The clay tests replace the global graphics backend with one that records
 * blits, and put the global state back afterwards.
 */
#include <cmath>
#include <map>
#include <set>

#include "engine/core/mesh.h"
#include "engine/core/random.h"
#include "engine/device/device.h"
#include "engine/kits/animation/animation.h"
#include "engine/render/image_effect.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/image.h"

#include "game/visuals/car_colour.h"
#include "game/visuals/clay_shader.h"
#include "game/visuals/color_picker.h"
#include "game/visuals/delete_over_time.h"
#include "game/visuals/destroy.h"
#include "game/visuals/do_tween_m.h"
#include "game/visuals/intellider_circle.h"
#include "game/visuals/loop_rotate.h"
#include "game/visuals/loop_rotate_x.h"
#include "game/visuals/mesher.h"
#include "game/visuals/parallax.h"
#include "game/visuals/randomize_by_num.h"
#include "game/visuals/randomize_color.h"
#include "game/visuals/randomize_color_everysec.h"
#include "game/visuals/repeattex.h"
#include "game/visuals/rotate.h"
#include "game/visuals/rotate_script.h"
#include "game/visuals/rotator.h"
#include "game/visuals/smooth_shadow_follow.h"
#include "game/visuals/sort_my_way_vok.h"
#include "game/visuals/spawn_casters.h"

#include "tests/game/motion/motion_fixture.h"

namespace th::test {
namespace {

// Degrees between two orientations
float turned(const Quat& a, const Quat& b) {
    // The inverse of a times b is the rotation that leads from a to b. Only its angle is kept, so
    // the result tells how far something turned but not about which axis.
    return glm::degrees(glm::angle(glm::inverse(a) * b));
}

// Makes a new object on every call, so two materials with the same name are still different
// pointers. Tests compare names to identify a slot and pointers to identify a candidate.
MaterialRef material(const std::string& name) {
    auto m = std::make_shared<Material>();
    m->name = name;
    return m;
}

class VisualsTest : public MotionTest {};

TEST_F(VisualsTest, TurnersTurnPerFrameOrPerSecond) {
    rotate* per_frame = place<rotate>("Per frame");
    RotateScript* per_second = place<RotateScript>("Per second");
    Rotator* rotator = place<Rotator>("Rotator", [](Rotator& r) {
        r.dir = Vec3(0, 0.5f, 0);
        r.speed = 100.0f;
    });
    // Ten frames of 1/120 s are 1/12 s. The per-frame turner gives 10 * 2 = 20 degrees, the
    // per-second one 180 / 12 = 15, and the rotator 0.5 * 100 / 12, about 4.17.
    for (int k = 0; k < 10; ++k)
        engine().frame(1.0f / 120.0f);
    EXPECT_NEAR(per_frame->transform().local_euler_angles().z, 20.0f, 1e-3f) << "2 degrees a frame at any rate";
    EXPECT_NEAR(per_second->transform().local_euler_angles().z, 180.0f / 12.0f, 1e-2f);
    EXPECT_NEAR(rotator->transform().local_euler_angles().y, 50.0f / 12.0f, 1e-2f);
}

TEST_F(VisualsTest, LoopRotateTurnsEitherWayAtRandom) {
    // A set keeps one copy of each end value, so the final comparison demands that both directions
    // turn up among the eight seeds and that no third value does.
    std::set<float> ends;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        random().seed(seed);
        LoopRotate* l = place<LoopRotate>("Wheel" + std::to_string(seed));
        ends.insert(l->posit);
    }
    EXPECT_EQ(ends, (std::set<float>{-1080.0f, 1080.0f}));
}

// The pedals follow the bicycle's speed: their own pace below 10, 360 s per cycle between 10 and 20, 225 s at
// 20 and above, stopped below 0.3
TEST_F(VisualsTest, LoopRotateXFollowsTheBikeSpeed) {
    // A bicycle speed and the turning rate it must give. The case at exactly 20 pins the boundary
    // to the faster pace.
    struct Case {
        float speed;
        float degrees_per_second;
    };
    for (const Case& c :
         {Case{5.0f, 200.0f}, Case{15.0f, 300.0f}, Case{25.0f, 480.0f}, Case{20.0f, 480.0f}, Case{0.1f, 0.0f}}) {
        SCOPED_TRACE(c.speed);
        // Each case gets a fresh world by running the fixture's own steps by hand. The framework's
        // SetUp before the test and TearDown after it still pair up with these.
        TearDown();
        SetUp();
        LoopRotate_X* pedal = place<LoopRotate_X>("Pedal", [&](LoopRotate_X& p) { p.speed = c.speed; });
        run_for(0.6f);
        Quat before = pedal->transform().local_rotation();
        // Six frames are 0.1 s, hence the factor below: at speed 15 the pedal must turn 300 * 0.1
        // = 30 degrees. Measuring over a short stretch keeps the angle well below a full turn,
        // where it would become ambiguous.
        frames(6);
        EXPECT_NEAR(turned(before, pedal->transform().local_rotation()), c.degrees_per_second * 0.1f, 0.5f);
    }
}

TEST_F(VisualsTest, LoopRotateXPausesWhenTheBikeStopsAndResumesWhenItMoves) {
    LoopRotate_X* pedal = place<LoopRotate_X>("Pedal", [](LoopRotate_X& p) { p.speed = 5.0f; });
    frames(10);
    pedal->speed = 0.0f;
    // The pedal needs a frame to notice the new speed, so the reference orientation is taken only
    // after it.
    frames(1);
    Quat stopped = pedal->transform().local_rotation();
    run_for(1.0f);
    EXPECT_NEAR(turned(stopped, pedal->transform().local_rotation()), 0.0f, 1e-3f);
    pedal->speed = 5.0f;
    run_for(0.6f);
    // Only a lower bound, because the moment of resuming is not fixed here. At 200 degrees a
    // second the full 0.6 s would give 120.
    EXPECT_GT(turned(stopped, pedal->transform().local_rotation()), 10.0f) << "rotate_round resumes it";
}

// The colour randomisers draw from the game's seeded generator: the same seed gives the same colours
TEST_F(VisualsTest, RandomMaterialsBySeedChangeOnlyTheirSlot) {
    std::vector<MaterialRef> candidates{material("Red"), material("Green"), material("Blue")};
    // Builds the same house from scratch for a seed and returns the names found in the middle
    // slot, one reading a second. Seeding comes after SetUp and before the component exists, so
    // that its first draw already depends on the seed.
    auto run = [&](uint64_t seed) {
        TearDown();
        SetUp();
        random().seed(seed);
        world().begin_batch();
        SceneObject* o = make("House");
        auto* r = o->add_component<MeshRenderer>();
        r->set_shared_materials({material("Wall"), material("Roof"), material("Door")});
        auto* b = o->add_component<randomize_by_num>();
        b->array = candidates;
        // Slot 1 is the one to change. The loop below checks that slots 0 and 2 keep Wall and Door
        // at every reading.
        b->no = 1;
        world().end_batch();
        std::vector<std::string> picks;
        for (int k = 0; k < 12; ++k) {
            const auto& m = r->shared_materials();
            EXPECT_EQ(m[0]->name, "Wall");
            EXPECT_EQ(m[2]->name, "Door");
            picks.push_back(m[1]->name);
            run_for(1.0f);
        }
        return picks;
    };
    std::vector<std::string> a = run(11);
    EXPECT_EQ(a, run(11)) << "same seed, same colours";
    EXPECT_NE(a, run(12));
    EXPECT_GT(std::set<std::string>(a.begin(), a.end()).size(), 1u) << "a new draw every second";
    // Roof is missing even from the first reading, which is taken before any time has run, so the
    // first draw happens as the batch ends.
    EXPECT_EQ(std::set<std::string>(a.begin(), a.end()).count("Roof"), 0u);
}

TEST_F(VisualsTest, RandomColourPicksForTheSkinnedMeshOnceOrEverySecond) {
    std::vector<MaterialRef> candidates{material("Red"), material("Green"), material("Blue")};
    random().seed(3);
    // A second generator with the same seed predicts the draws. It must be asked in the order in
    // which the components start, first the flag and then the bunting; a swapped order would
    // compare the wrong picks.
    Random expect(3);
    world().begin_batch();
    SceneObject* once = make("Flag");
    auto* r1 = once->add_component<SkinnedMeshRenderer>();
    once->add_component<randomize_color>()->array = candidates;
    SceneObject* often = make("Bunting");
    auto* r2 = often->add_component<SkinnedMeshRenderer>();
    often->add_component<randomize_color_everysec>()->array = candidates;
    world().end_batch();
    // The upper bound of range is exclusive here: 0 to 3 gives the indices 0, 1 and 2 of the three
    // candidates.
    EXPECT_EQ(r1->shared_material(), candidates[expect.range(0, 3)]);
    EXPECT_EQ(r2->shared_material(), candidates[expect.range(0, 3)]);
    MaterialRef first = r1->shared_material();
    // Pointers are enough to tell the candidates apart. One value after ten seconds would mean
    // that the material is not drawn again.
    std::set<Material*> seen;
    for (int k = 0; k < 10; ++k) {
        run_for(1.0f);
        seen.insert(r2->shared_material().get());
    }
    EXPECT_EQ(r1->shared_material(), first) << "randomize_color draws once";
    EXPECT_GT(seen.size(), 1u);

    world().begin_batch();
    // Has a plain MeshRenderer where randomize_color wants a skinned one, so the component must
    // report the missing type.
    SceneObject* plain = make("Plain");
    plain->add_component<MeshRenderer>();
    plain->add_component<randomize_color>()->array = candidates;
    world().end_batch();
    EXPECT_TRUE(logged("SkinnedMeshRenderer"));
}

TEST_F(VisualsTest, TexturesScrollWithGameTime) {
    world().begin_batch();
    SceneObject* water = make("Channel");
    auto* r = water->add_component<MeshRenderer>();
    r->set_shared_material(material("Water"));
    water->add_component<repeattex>()->scrollSpeed = 0.25f;
    SceneObject* ui = make("Clouds");
    auto* image = ui->add_component<Image>();
    auto* p = ui->add_component<Parallax>();
    p->start = 0.1f;
    world().end_batch();
    run_for(2.0f);
    // The offsets are compared with the clock's own time and not with a literal 2, since frame
    // steps add up to only roughly that. At t = 2 they would be -0.5 for the water and 0.1 + 1.0 =
    // 1.1 for the clouds.
    float t = clock().time();
    EXPECT_NEAR(r->material()->main_texture_offset.x, -0.25f * t, 1e-4f);
    EXPECT_FLOAT_EQ(r->material()->main_texture_offset.y, 0.0f);
    EXPECT_NEAR(image->texture_offset.x, 0.1f + 0.5f * t, 1e-4f);
    // From here t is deliberately not read again: the offset must stay at the value for the old
    // time, although another second passes.
    r->set_enabled(false);
    run_for(1.0f);
    EXPECT_NEAR(r->material()->main_texture_offset.x, -0.25f * t, 1e-4f) << "a hidden renderer is left alone";
}

TEST_F(VisualsTest, FallingShapesComeBackAtTheTopAwayFromTheMiddle) {
    random().seed(5);
    SceneObject* square = make("square");
    SceneObject* line = make("line");
    SpawnCasters* s = place<SpawnCasters>("Spawner");
    ASSERT_EQ(s->casters.size(), 7u);
    // Both shapes start one step above the turning point. The first frame takes the square to
    // -29.5 - 0.9 = -30.4 and leaves it there; the next puts it back at the top instead of moving
    // it to -31.3.
    square->transform().set_position({3, -29.5f, 4});
    line->transform().set_position({1, -29.5f, 2});
    frames(1);
    EXPECT_NEAR(square->transform().position().y, -30.4f, 1e-4f) << "0.9 a frame";
    frames(1);
    EXPECT_FLOAT_EQ(square->transform().position().y, 35.0f);
    // The new x lies between 12 and 27 on either side of the middle, which is why the absolute
    // value is tested. The square keeps its z, while the line returns at 40 with both x and z
    // kept.
    EXPECT_GE(std::fabs(square->transform().position().x), 12.0f);
    EXPECT_LE(std::fabs(square->transform().position().x), 27.0f);
    EXPECT_FLOAT_EQ(square->transform().position().z, 4.0f);
    EXPECT_EQ(line->transform().position(), Vec3(1, 40, 2));
    // A fall from 35 to about -30 takes some 72 frames at 0.9 each, so 400 frames cover several
    // returns and not just the first.
    for (int k = 0; k < 400; ++k) {
        frames(1);
        for (const ObjectRef& c : s->casters) {
            float y = c->transform().position().y;
            // An exact comparison works because 35 is assigned and not reached by steps. It picks
            // out shapes that have just been put back, before their next step down.
            if (y == 35.0f) {
                EXPECT_GE(std::fabs(c->transform().position().x), 12.0f);
            }
        }
    }
}

TEST_F(VisualsTest, SortingMovesChildrenByTheirFirstThreeCharacters) {
    SceneObject* target = make("RANDOMT");
    world().begin_batch();
    SceneObject* holder = make("Holder");
    // The names mix sortable keys with ones that must stay behind: a leading space, a leading
    // digit and a name of two lower-case letters. Abc2 comes before Abc1 to show that the fourth
    // character plays no part.
    for (const char* name : {"Abd1", "Zed", " sp", "Abc2", "9ab", "ab", "Abc1"})
        make(name, holder);
    auto* sorter = holder->add_component<SortMyWayVok>();
    sorter->fromThis = ObjectRef(holder);
    world().end_batch();
    // The total counts all seven children, including the three that are never moved.
    EXPECT_EQ(sorter->total_length, 7);
    EXPECT_TRUE(logs_.contains("7"));
    // The two runs bracket the delay: nothing has moved at 4.9 s, and at 5.1 s the sort is done.
    run_for(4.9f);
    EXPECT_EQ(target->transform().child_count(), 0) << "sorted after 5 s";
    run_for(0.2f);
    std::vector<std::string> names;
    for (Transform* c : target->transform().children())
        names.push_back(c->object().name());
    // Abc2 and Abc1 share the key Abc and so keep their original order. Sorting by the full name
    // would swap them.
    EXPECT_EQ(names, (std::vector<std::string>{"Abc2", "Abc1", "Abd1", "Zed"})) << "stable among equal keys";
    std::vector<std::string> left;
    for (Transform* c : holder->transform().children())
        left.push_back(c->object().name());
    EXPECT_EQ(left, (std::vector<std::string>{" sp", "9ab", "ab"}));
}

TEST_F(VisualsTest, SelfRemovalAfterATimeOrWithTheLastChild) {
    // The plain pointer serves only to build a Ref further down. Once the object is gone only the
    // Ref may be tested, as it turns false while the pointer would dangle.
    SceneObject* timed = &place<DeleteOverTime>("Timed", [](DeleteOverTime& d) { d.deleteAfter = 1.0f; })->object();
    DeleteOverTime* empty = place<DeleteOverTime>("Empty", [](DeleteOverTime& d) { d.deleteAfterChilderen = true; });
    Ref<SceneObject> empty_ref(&empty->object());
    DeleteOverTime* parent = place<DeleteOverTime>("Parent", [&](DeleteOverTime& d) { d.deleteAfterChilderen = true; });
    // The child must be there before the first frame runs; otherwise the parent would be removed
    // at once, just as the empty object is.
    SceneObject* child = make("Child", &parent->object());
    Ref<SceneObject> parent_ref(&parent->object());
    Ref<SceneObject> timed_ref(timed);
    Ref<SceneObject> destroy_ref(&place<Destroy>("Spark")->object());
    frames(1);
    EXPECT_FALSE(empty_ref) << "no children: removed in its first frame";
    EXPECT_TRUE(parent_ref);
    world().destroy(child);
    frames(2);
    EXPECT_FALSE(parent_ref);
    // With the three frames already run this comes to 1.05 s, past the timed object's 1 s but
    // short of the 2 s of Destroy. The next second brings the total to 2.05 s.
    run_for(1.0f);
    EXPECT_FALSE(timed_ref);
    EXPECT_TRUE(destroy_ref);
    run_for(1.0f);
    EXPECT_FALSE(destroy_ref) << "Destroy removes its object after 2 s";
}

TEST_F(VisualsTest, PulseRepeatsAQuarterOfItsScale) {
    world().begin_batch();
    SceneObject* o = make("Button");
    // The scale is set before the component starts, because the pulse is measured against it: a
    // quarter of 2 is 0.5, which makes 2.5 the highest allowed value.
    o->transform().set_local_scale({2, 2, 2});
    o->add_component<DoTween_M>();
    world().end_batch();
    float peak = 0.0f;
    // Ten seconds of frames, keeping the highest scale seen. The lower bound of 2.3 proves that a
    // pulse really happened, and the tween must still be there at the end.
    for (int k = 0; k < 600; ++k) {
        frames(1);
        peak = std::max(peak, o->transform().local_scale().x);
    }
    EXPECT_GT(peak, 2.3f);
    EXPECT_LE(peak, 2.5f + 1e-4f) << "at most a quarter more";
    EXPECT_TRUE(tweens().has_tween(*o, TweenKind::Punch)) << "for ever";
}

TEST_F(VisualsTest, LightFacingPiecesPointAtTheLightOrWarn) {
    IntelliderCircle* circle = place<IntelliderCircle>("Circle");
    SmoothShadowFollow* shadow = place<SmoothShadowFollow>("Shadow");
    frames(1);
    // Two, because the circle and the shadow piece each report the missing light in their first
    // frame.
    EXPECT_EQ(logs_.count("2DLight NOT Found"), 2);
    // Created after both pieces were placed, so this also checks that they search again in later
    // frames. With the light found, the next thing they miss is their child object.
    SceneObject* light = make("2DLight");
    light->transform().set_position({10, 0, 0});
    frames(1);
    EXPECT_EQ(logs_.count("NOT Collider Found"), 2) << "the same words for the shadow piece";
    SceneObject* piece = make("collider", &circle->object());
    make("smooth", &shadow->object());
    frames(1);
    // With the light on the positive x axis, the piece's up direction must be (1, 0, 0). A dot
    // product of 1 between unit vectors means that they are parallel.
    EXPECT_NEAR(glm::dot(piece->transform().up(), Vec3(1, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(VisualsTest, ColorPickerStoresTheChoiceForTheCurrentVehicleAndTintsIt) {
    // The vehicle number becomes part of the key for its colour, so the choice made below is
    // stored under CarColor2.
    store().set_int("CarID", 2);
    MaterialRef paint = material("Paint");
    SceneObject* car = make("Car");
    car->set_tag("Player");
    world().begin_batch();
    auto* holder = make("Body", car)->add_component<CarColour>();
    holder->mat = paint;
    holder->Colors = {Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
    world().end_batch();
    ColorPicker* picker = place<ColorPicker>("Picker", [](ColorPicker& p) {
        p.Colors = {Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
    });
    picker->SetColor(1);
    EXPECT_EQ(store().get_int("CarColor2", -1), 1);
    EXPECT_EQ(paint->color, (Color{0, 0, 1, 1}));
    picker->SetColor(5);
    EXPECT_TRUE(logged("Colors[5]"));
    EXPECT_EQ(store().get_int("CarColor2", -1), 5) << "stored before the colour is looked up";
    // Puts a valid index back into the store, which holds 5 by now, so that the holder has a
    // colour to find when it is shown again.
    picker->SetColor(1);
    // White matches neither choice, so blue afterwards can only come from the holder applying the
    // stored index again.
    paint->color = Color{1, 1, 1, 1};
    holder->object().set_active(false);
    holder->object().set_active(true);
    frames(1);
    EXPECT_EQ(paint->color, (Color{0, 0, 1, 1})) << "the holder reads the stored colour when shown";
}

// -- mesher ---------------------------------------------------------------------------------------------------

class MesherTest : public MotionTest {
protected:
    // A mesh filter together with a renderer is what makes an object count as drawn for these
    // tests. Objects built with plain make are the contrast.
    SceneObject* drawn(const std::string& name, SceneObject* parent) {
        SceneObject* o = make(name, parent);
        o->add_component<MeshFilter>();
        o->add_component<MeshRenderer>();
        return o;
    }
};

TEST_F(MesherTest, CollidersForDrawnObjectsAndNoAnimationsLeft) {
    SceneObject* root = make("Scenery");
    SceneObject* house = drawn("House", root);
    SceneObject* walled = drawn("Walled", root);
    walled->add_component<BoxCollider>();
    SceneObject* empty = make("Empty", root);
    // Sits below an object with nothing to draw, so it is reached only if the walk goes on into
    // the children of such objects.
    SceneObject* flag = drawn("Flag", empty);
    flag->add_component<Animator>();
    flag->add_component<Animation>();
    mesher* m = place<mesher>("Preparer", [&](mesher& x) { x.XXX = Ref<Transform>(&root->transform()); });
    // The root counts as well: Scenery, House, Walled, Empty and Flag make five.
    EXPECT_EQ(m->count_objects, 5) << "every object counts, changed or not";
    EXPECT_TRUE(logs_.contains("5"));
    // The frame gives the removal of the animation components time to take effect. Added colliders
    // do not need it, as the stop mark test reads them straight away.
    frames(1);
    EXPECT_NE(house->get_component<MeshCollider>(), nullptr);
    EXPECT_EQ(walled->get_components<Collider>().size(), 1u) << "a collider already there is kept, no second one";
    EXPECT_EQ(empty->get_component<Collider>(), nullptr) << "nothing drawn, nothing added";
    EXPECT_NE(flag->get_component<MeshCollider>(), nullptr);
    EXPECT_EQ(flag->get_component<Animator>(), nullptr);
    EXPECT_EQ(flag->get_component<Animation>(), nullptr);
}

TEST_F(MesherTest, TheStopMarkEndsTheWalk) {
    SceneObject* root = make("Scenery");
    SceneObject* before = drawn("Before", root);
    // The walk stops at an object with exactly this name. The mark is drawn too, so its lack of a
    // collider shows that it is not processed itself.
    SceneObject* mark = drawn("ARasdasdasdROW__", root);
    SceneObject* under = drawn("Under", mark);
    SceneObject* after = drawn("After", root);
    mesher* m = place<mesher>("Preparer", [&](mesher& x) { x.XXX = Ref<Transform>(&root->transform()); });
    // Only Scenery and Before are counted. After is a sibling of the mark and not its child, so
    // leaving it out proves that the whole walk ends and not just that branch.
    EXPECT_EQ(m->count_objects, 2);
    EXPECT_NE(before->get_component<MeshCollider>(), nullptr);
    for (SceneObject* o : {mark, under, after})
        EXPECT_EQ(o->get_component<Collider>(), nullptr) << o->name();
    // Placed without a root to walk, so the component must name the unset field in the log.
    place<mesher>("Unset");
    EXPECT_TRUE(logged("XXX"));
}

// -- Clay_Shader ----------------------------------------------------------------------------------------------

struct RecordingBackend : GraphicsBackend {
    // One recorded blit, holding copies of the values. The effect reuses its material from image
    // to image, so a kept pointer would show only the latest values.
    struct Blit {
        bool through_material = false;
        std::map<std::string, float> floats;
        TextureRef texture2;
    };
    std::vector<Blit> blits;
    // Nothing is drawn. A null material stands for a plain copy and leaves the record's values
    // empty, so tests can tell a pass-through from a pass with the effect.
    void blit(const RenderImage&, RenderImage&, const Material* m) override {
        Blit b;
        b.through_material = m != nullptr;
        if (m) {
            for (const auto& [k, v] : m->floats())
                b.floats[k] = v;
            b.texture2 = m->get_texture("_MainTex2");
        }
        blits.push_back(b);
    }
};

class ClayTest : public MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        // Shader declarations outlive a single test, so the shader is declared only when it is not
        // there yet.
        if (!Shader::declared("ClayShader/Clay")) Shader::declare("ClayShader/Clay", "clay.glsl");
        Shader::set_available("ClayShader/Clay", true);
        // The backend is global but belongs to this fixture, so TearDown has to detach it before
        // the fixture is destroyed.
        graphics::set_backend(&backend);
    }
    void TearDown() override {
        graphics::set_backend(nullptr);
        // Tests may switch the shader or the device's image effects off. Both are global, so they
        // are turned on again here for the tests that follow.
        Shader::set_available("ClayShader/Clay", true);
        device().set_supports_image_effects(true);
        MotionTest::TearDown();
    }
    // Puts the effect on an object with a camera and runs the setup inside the batch, so that the
    // effect starts with the test's values and not its defaults.
    Clay_Shader* clay(const std::function<void(Clay_Shader&)>& setup = {}) {
        world().begin_batch();
        SceneObject* o = make("StuntCamera");
        o->add_component<Camera>();
        Clay_Shader* c = o->add_component<Clay_Shader>();
        if (setup) setup(*c);
        world().end_batch();
        return c;
    }
    // Calls the render hook directly with empty images, which is enough because the backend looks
    // only at the material.
    void image(Clay_Shader& c) {
        RenderImage src, dst;
        c.OnRenderImage(src, dst);
    }
    RecordingBackend backend;
};

TEST_F(ClayTest, EachFrameFeedsTimeDistortionDotSizeBackgroundAndInversion) {
    Clay_Shader* c = clay([](Clay_Shader& x) {
        x.Threshold = 0.3f;
        x.DotSize = 2.0f;
        x.Background = 4.6f;
        x.Inverse = 0.4f;
    });
    frames(1);
    // Rendering is what advances the effect's own time: it goes from 1 to 1 + 1/60 after one
    // frame's step.
    image(*c);
    ASSERT_EQ(backend.blits.size(), 1u);
    const auto& f = backend.blits[0].floats;
    EXPECT_TRUE(backend.blits[0].through_material);
    EXPECT_NEAR(f.at("_TimeX"), 1.0f + 1.0f / 60.0f, 1e-5f) << "starts at 1";
    EXPECT_FLOAT_EQ(f.at("_Distortion"), 0.3f);
    EXPECT_FLOAT_EQ(f.at("_DotSize"), 2.0f);
    // Cell 5 lies at (0, 0) in the atlas, so both offsets are 0. The inversion is rounded in the
    // same way, from 0.4 down to 0.
    EXPECT_FLOAT_EQ(f.at("_BackGroundX"), 0.0f) << "4.6 rounds to cell 5";
    EXPECT_FLOAT_EQ(f.at("_BackGroundY"), 0.0f);
    EXPECT_FLOAT_EQ(f.at("_Inverse"), 0.0f);
    EXPECT_NE(backend.blits[0].texture2, nullptr) << "the atlas";
    // No frame runs in between, so the render call itself adds the step: 99.99 + 1/60 is about
    // 100.007, which is past 100 and gives 0. The first record keeps its old time, being a copy.
    c->TimeX = 99.99f;
    image(*c);
    EXPECT_FLOAT_EQ(backend.blits[1].floats.at("_TimeX"), 0.0f) << "past 100 it starts again from 0";
}

TEST_F(ClayTest, BackgroundCellsOfTheAtlas) {
    struct Case {
        float background;
        Vec2 cell;
    };
    // Columns and rows are a quarter apart. Numbers 1 to 4 run along the row at 0.25, 5 to 8 along
    // the row at 0, and 0 stands alone at (0.75, 0.5). Numbers outside 0 to 8, here 9 and -1, fall
    // back to (0, 0), the same cell as 5.
    const Case cases[] = {{0, {0.75f, 0.5f}},  {1, {0, 0.25f}}, {2, {0.25f, 0.25f}}, {3, {0.5f, 0.25f}},
                          {4, {0.75f, 0.25f}}, {5, {0, 0}},     {6, {0.25f, 0}},     {7, {0.5f, 0}},
                          {8, {0.75f, 0}},     {9, {0, 0}},     {-1, {0, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(Clay_Shader::background_cell(c.background), c.cell) << c.background;
    // Two halves are needed to tell the rounding rule: 2.5 goes down to 2 and 3.5 up to 4, where
    // rounding halves up would give 3 and 4. The rounded value is written back to the field during
    // the frame.
    Clay_Shader* clay_ = clay([](Clay_Shader& x) { x.Background = 2.5f; });
    frames(1);
    EXPECT_FLOAT_EQ(clay_->Background, 2.0f) << "halves round to the even neighbour";
    clay_->Background = 3.5f;
    frames(1);
    EXPECT_FLOAT_EQ(clay_->Background, 4.0f);
}

TEST_F(ClayTest, TwoEffectsShareDistortionAndDotSizeTheLastCreatedWins) {
    Clay_Shader* a = clay([](Clay_Shader& x) {
        x.Threshold = 0.1f;
        x.DotSize = 1.0f;
    });
    // Created second, so its 0.7 and 3 replace the shared values that the first effect had put
    // there. After a frame the first effect holds them too.
    Clay_Shader* b = clay([](Clay_Shader& x) {
        x.Threshold = 0.7f;
        x.DotSize = 3.0f;
    });
    frames(1);
    EXPECT_FLOAT_EQ(a->Threshold, 0.7f);
    EXPECT_FLOAT_EQ(a->DotSize, 3.0f);
    // Writes the shared value directly. Both effects copy it into their own field in the next
    // frame, so setting Threshold on one instance alone would not last.
    Clay_Shader::ChangeThreshold = 0.5f;
    frames(1);
    EXPECT_FLOAT_EQ(a->Threshold, 0.5f);
    EXPECT_FLOAT_EQ(b->Threshold, 0.5f);
}

TEST_F(ClayTest, WithoutTheShaderTheImagePassesThroughAndTheMaterialGoesWithDisabling) {
    Clay_Shader* c = clay();
    // An image is rendered first so that there is a material for the disabling to destroy.
    image(*c);
    EXPECT_NE(c->SCMaterial, nullptr);
    c->set_enabled(false);
    EXPECT_EQ(c->SCMaterial, nullptr) << "destroyed at once";
    Shader::set_available("ClayShader/Clay", false);
    Clay_Shader* plain = clay();
    // The image must still be copied, only without a material. The effect's time stays at its
    // starting 1 because no effect pass is made.
    image(*plain);
    EXPECT_FALSE(backend.blits.back().through_material);
    EXPECT_FLOAT_EQ(plain->TimeX, 1.0f);
    // Set before the effect is created, because the effect switches itself off while starting.
    device().set_supports_image_effects(false);
    EXPECT_FALSE(clay()->enabled()) << "no image effects on this device";
}

TEST_F(ClayTest, TheCameraRunsTheEffect) {
    Clay_Shader* c = clay();
    auto* camera = c->object().get_component<Camera>();
    // Counts the effects that the camera would run. It must follow the enabled state, going from 1
    // to 0 without a frame in between.
    EXPECT_EQ(active_image_effects(*camera), 1);
    c->set_enabled(false);
    EXPECT_EQ(active_image_effects(*camera), 0);
}

} // namespace
} // namespace th::test
