// Copying a template: every component and field value, references inside the subtree remapped onto the copy,
// references outside left alone, hooks in two passes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/engine_fixture.h"

namespace th::test {
namespace {

// Never registered: a copy can't build it, and must still map the components after it correctly
class Unlisted : public Behaviour {};

class Instantiate : public ::testing::Test {
protected:
    // Builds a ship with a child gun, and a harbor outside that subtree. The references cover an
    // object, a component and a transform, and point down, up and outward, so that each kind of
    // remapping has a case.
    void SetUp() override {
        World& w = engine_.world;
        harbor_ = add_probe(w, "Harbor");
        ship_ = add_probe(w, "Ship");
        ship_->object().add_component<Unlisted>();
        gun_ = add_probe(w, "Gun", &ship_->transform());
        gun_->object().add_component<Unlisted>();
        // Sits after the unregistered component: its index differs in the copy
        barrel_ = gun_->object().add_component<Probe>();

        ship_->target = Ref<SceneObject>(&gun_->object());
        ship_->peer = Ref<Probe>(barrel_);
        ship_->anchor = Ref<Transform>(&gun_->transform());
        // One list mixes an inner reference, an outer one and a null. The copy must keep three
        // slots in this order, with only the first one changed.
        ship_->targets = {Ref<SceneObject>(&gun_->object()), Ref<SceneObject>(&harbor_->object()), nullptr};
        ship_->count = 7;
        ship_->speed = 2.5f;
        ship_->flag = true;
        ship_->label = "frigate";
        ship_->offset = Vec3(1, 2, 3);
        ship_->tint = Color{0.5f, 0.25f, 0.0f, 1.0f};
        // Points from the child back to the root, while the ship's own references point down to
        // the gun. A copy that resolved references as it built objects would meet one of these
        // directions before its target existed.
        gun_->target = Ref<SceneObject>(&ship_->object());
        gun_->peer = Ref<Probe>(harbor_);
        // Leaves the barrel as the one enabled Probe on the gun, which the hook counts below rely
        // on.
        gun_->set_enabled(false);
        gun_->object().set_tag("Weapon");
        gun_->transform().set_local_position(Vec3(0, 1, 0));
        // Runs the sources' own starts now, so that starts counted later come from copies.
        engine_.frame();
        hook_log().clear();
    }

    // Declared before the engine, so it is built first and destroyed last, and messages from the
    // engine's whole life are captured.
    log::Capture capture_;
    Engine engine_;
    Probe* harbor_ = nullptr;
    Probe* ship_ = nullptr;
    Probe* gun_ = nullptr;
    Probe* barrel_ = nullptr;
};

TEST_F(Instantiate, InnerReferencesPointIntoTheCopyAndOuterOnesStay) {
    SceneObject* copy = engine_.world.instantiate(ship_->object(), Vec3(10, 0, 0), quat_identity());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &ship_->object());
    Transform* copy_gun_t = copy->transform().find("Gun");
    ASSERT_NE(copy_gun_t, nullptr);
    SceneObject* copy_gun = &copy_gun_t->object();
    // The gun has a Probe, an Unlisted and the barrel's Probe. With Unlisted left out of the copy,
    // the two probes come back as [0] for the gun's and [1] for the barrel's.
    auto copy_probes = copy_gun->get_components<Probe>();
    ASSERT_EQ(copy_probes.size(), 2u);
    Probe* copy_ship = copy->get_component<Probe>();
    ASSERT_NE(copy_ship, nullptr);

    EXPECT_EQ(copy_ship->target.get(), copy_gun);
    // The peer was the barrel, which sits behind the component that could not be copied. Matching
    // components by their position in the source would miss it.
    EXPECT_EQ(copy_ship->peer.get(), copy_probes[1]);
    EXPECT_EQ(copy_ship->anchor.get(), copy_gun_t);
    ASSERT_EQ(copy_ship->targets.size(), 3u);
    EXPECT_EQ(copy_ship->targets[0].get(), copy_gun);
    EXPECT_EQ(copy_ship->targets[1].get(), &harbor_->object());
    EXPECT_FALSE(copy_ship->targets[2]);
    EXPECT_EQ(copy_probes[0]->target.get(), copy);
    EXPECT_EQ(copy_probes[0]->peer.get(), harbor_);

    // The source keeps its own references
    EXPECT_EQ(ship_->target.get(), &gun_->object());
    EXPECT_EQ(gun_->target.get(), &ship_->object());
    // The message names the object by its path, so the ship's own Unlisted does not add to this
    // count.
    EXPECT_EQ(capture_.count("world: copy of 'Ship/Gun': component 'Unlisted' can't be copied (unregistered)"), 1);
}

TEST_F(Instantiate, CopiesFieldsFlagsAndPose) {
    SceneObject* copy = engine_.world.instantiate(ship_->object(), Vec3(10, 0, 0), quat_from_euler(Vec3(0, 90, 0)));
    Probe* p = copy->get_component<Probe>();
    EXPECT_EQ(p->count, 7);
    EXPECT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "frigate");
    EXPECT_EQ(p->offset, Vec3(1, 2, 3));
    EXPECT_EQ(p->tint, (Color{0.5f, 0.25f, 0.0f, 1.0f}));
    SceneObject& gun = copy->transform().find("Gun")->object();
    EXPECT_EQ(gun.tag(), "Weapon");
    EXPECT_FALSE(gun.get_component<Probe>()->enabled());
    // Pose values come out of quaternion arithmetic and need a tolerance, while the copied fields
    // above are compared exactly.
    EXPECT_NEAR(copy->transform().position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(copy->transform().euler_angles().y, 90.0f, 1e-3f);
    // The child keeps its local offset under the copied, turned root
    EXPECT_NEAR(gun.transform().position().x, 10.0f, 1e-5f);
    // The gun's local position (0, 1, 0) lies on the axis of the 90 degree turn about Y, so the
    // turn does not move it: (10, 0, 0) plus (0, 1, 0) gives (10, 1, 0).
    EXPECT_NEAR(gun.transform().position().y, 1.0f, 1e-5f);
}

TEST_F(Instantiate, CopyRunsEveryCreationThenEveryEnableAndStartsNextFrame) {
    // The log was cleared at the end of SetUp, so the list below holds nothing but what this call
    // causes, and it has no start in it.
    engine_.world.instantiate(ship_->object());
    // The gun's first probe is disabled: it wakes but is not enabled
    EXPECT_EQ(hook_log().entries,
              (std::vector<std::string>{"awake:Ship", "awake:Gun", "awake:Gun", "on_enable:Ship", "on_enable:Gun"}));
    hook_log().clear();
    engine_.frame();
    EXPECT_EQ(hook_log().count("start:Ship"), 1);
    // One start and not two: the disabled probe on the gun keeps waiting, and the barrel's is the
    // one counted.
    EXPECT_EQ(hook_log().count("start:Gun"), 1);
}

TEST_F(Instantiate, CopyOfAHiddenTemplateIsActive) {
    SceneObject* templates = engine_.world.template_root();
    // The ship goes inactive through its new parent, which also hides it from find.
    ship_->transform().set_parent(&templates->transform());
    ASSERT_FALSE(ship_->object().active_in_hierarchy());
    EXPECT_EQ(engine_.world.find("Ship"), nullptr);

    SceneObject* copy = engine_.world.instantiate(ship_->object());
    EXPECT_TRUE(copy->active_in_hierarchy());
    // The copy keeps the template's name. The lookup is still unambiguous, because find passes
    // over the inactive template.
    EXPECT_EQ(engine_.world.find("Ship"), copy);
    EXPECT_EQ(copy->get_component<Probe>()->target.get(), &copy->transform().find("Gun")->object());
}

TEST_F(Instantiate, TemplateFromASceneFileCopiesWithItsReferences) {
    ASSERT_TRUE(engine_.load_fixture("scenes/templates.json")) << ::testing::PrintToString(engine_.load_faults);
    // Reached through the template root, because the world's own find does not see inactive
    // objects.
    Transform* tpl = engine_.world.template_root()->transform().find("Projectile");
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(engine_.world.find("Projectile"), nullptr);
    SceneObject* launcher = engine_.world.find("Launcher");
    ASSERT_NE(launcher, nullptr);
    // The scene refers to the template itself
    EXPECT_EQ(launcher->get_component<Probe>()->target.get(), &tpl->object());

    SceneObject* shot = engine_.world.instantiate(tpl->object());
    Probe* p = shot->get_component<Probe>();
    // Trail lies inside the template, so the reference moves to the copy's own Trail. The peer on
    // the next line is the launcher outside it, and stays shared with the template.
    EXPECT_EQ(p->target.get(), &shot->transform().find("Trail")->object());
    EXPECT_EQ(p->peer.get(), launcher->get_component<Probe>());
    EXPECT_EQ(p->count, 3);
}

} // namespace
} // namespace th::test
