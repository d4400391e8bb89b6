// Static colliders found moved however their transform chain changed, and stays only for whoever listens.
#include <functional>
#include <initializer_list>
#include <memory>

#include <gtest/gtest.h>

#include "tests/physics/physics_test_support.h"

namespace th::physics_test {
namespace {

// -- A static volume moved onto a resting body ------------------------------------------------------------

TEST(StaticColliders, AStaticVolumeIsFoundWhereverItsTransformChainMovedIt) {
    // One row per way of moving the volume. Each row says how the move is made and whether the
    // volume should end up over the crate.
    struct Case {
        const char* how;
        // Moves the volume (whose object is `volume`, under `parent`, under `grand`) over the crate at x = 0
        std::function<void(SceneObject* grand, SceneObject* parent, SceneObject* volume)> move;
        bool arrives;
    };
    // The volume's world x is the sum grand + parent + own, 0 + 20 + 20 = 40 at the start. The
    // moves bring it to 0: a parent at -20 gives -20 + 20, a grandparent at -40 gives -40 + 20 +
    // 20, and half a turn of the parent about y gives 20 - 20.
    const Case cases[] = {
        {"its own position", [](SceneObject*, SceneObject*, SceneObject* v) { v->transform().set_position(Vec3(0)); },
         true},
        {"its parent's position",
         [](SceneObject*, SceneObject* p, SceneObject*) { p->transform().set_local_position(Vec3(-20, 0, 0)); }, true},
        {"its grandparent's position",
         [](SceneObject* g, SceneObject*, SceneObject*) { g->transform().set_position(Vec3(-40, 0, 0)); }, true},
        {"its parent's rotation",
         [](SceneObject*, SceneObject* p, SceneObject*) { p->transform().set_local_euler_angles(Vec3(0, 180, 0)); },
         true},
        {"the parent moved away, read elsewhere, then moved back over the crate",
         [](SceneObject*, SceneObject* p, SceneObject*) {
             // The volume goes to x = 70 here and to 0 with the second move. No physics step runs
             // in between, so the next step has to see the final place.
             p->transform().set_local_position(Vec3(50, 0, 0));
             // A sibling's pose brings the parent's matrix up to date but not the volume's
             (void)p->transform().child(1)->position();
             p->transform().set_local_position(Vec3(-20, 0, 0));
         },
         true},
        {"the grandparent then the parent, in one step",
         [](SceneObject* g, SceneObject* p, SceneObject*) {
             // Both moves are needed: 10 - 30 + 20 = 0, while the first alone gives 50 and the
             // second alone gives -10.
             g->transform().set_position(Vec3(10, 0, 0));
             p->transform().set_local_position(Vec3(-30, 0, 0));
         },
         true},
        {"reparented under an object over the crate",
         [](SceneObject*, SceneObject* p, SceneObject* v) {
             // The second child is the marker, at x = 0 in the world. The local position is set
             // after the reparenting, so that it counts from the marker.
             v->transform().set_parent(p->transform().child(1), false);
             v->transform().set_local_position(Vec3(0));
         },
         true},
        {"set to the pose it has (stays where it is)",
         [](SceneObject*, SceneObject* p, SceneObject* v) {
             // Writes back unchanged values. The volume stays at x = 40, so a setter call by
             // itself must not produce an enter.
             p->transform().set_local_position(p->transform().local_position());
             v->transform().set_local_position(v->transform().local_position());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Every row gets its own pair of worlds, so no contact or sleep state leaks from one row
        // to the next. The physics world is declared first and thus destroyed last.
        PhysicsWorld physics;
        World world;
        set_physics(&physics);
        set_current_world(&world);
        SceneObject* g = world.create_object("Ground");
        g->transform().set_position(Vec3(0, -0.5f, 0));
        g->add_component<BoxCollider>()->set_size(Vec3(200, 1, 200));
        SceneObject* crate = world.create_object("Crate");
        crate->transform().set_position(Vec3(0, 0.5f, 0));
        crate->add_component<BoxCollider>();
        crate->add_component<Rigidbody>();
        // No step counter is set, so entries are logged with step 0; this test looks at counts
        // alone.
        Recorder* heard = crate->add_component<Recorder>();
        // Grand at the origin; Parent at x = 20 under it; the volume at x = 20 under the parent (x = 40 in the
        // world); a marker over the crate (x = -20 under the parent, x = 0 in the world)
        SceneObject* grand = world.create_object("Grand");
        SceneObject* parent = world.create_object("Parent", &grand->transform());
        parent->transform().set_local_position(Vec3(20, 0, 0));
        SceneObject* volume = world.create_object("Volume", &parent->transform());
        volume->transform().set_local_position(Vec3(20, 0.5f, 0));
        auto* trigger = volume->add_component<BoxCollider>();
        trigger->set_size(Vec3(3, 3, 3));
        trigger->set_trigger(true);
        // Created after the volume, which makes it the parent's second child; the rows that use
        // child(1) depend on this order.
        SceneObject* marker = world.create_object("Marker", &parent->transform());
        marker->transform().set_local_position(Vec3(-20, 0, 0));
        for (int i = 0; i < 120; ++i) {
            physics.step(kStep);
        }
        // A sleeping crate won't go looking for new contacts, so an enter after the move must come
        // from the static volume being found moved.
        ASSERT_TRUE(crate->get_component<Rigidbody>()->is_sleeping());
        ASSERT_EQ(heard->count("trigger:enter:Volume"), 0);

        c.move(grand, parent, volume);
        for (int i = 0; i < 3; ++i) {
            physics.step(kStep);
        }
        EXPECT_EQ(heard->count("trigger:enter:Volume"), c.arrives ? 1 : 0);
        // The globals point at this iteration's locals, so they are cleared before those go out of
        // scope.
        set_physics(nullptr);
        set_current_world(nullptr);
    }
}

// -- Stays go to those that listen --------------------------------------------------------------------------

class CountsStays : public Behaviour {
public:
    int stays = 0;
    int enters = 0;
    void on_trigger_enter(Collider&) override { ++enters; }
    void on_trigger_stay(Collider&) override { ++stays; }
};
// Declares no hook of its own. Stays must reach it through the override it inherits, so a check of
// the class's own members would miss it.
class InheritsStays : public CountsStays {};
// Hears the pair begin and end, not the steps between
class EnterAndExitOnly : public Behaviour {
public:
    int enters = 0;
    int exits = 0;
    void on_trigger_enter(Collider&) override { ++enters; }
    void on_trigger_exit(Collider&) override { ++exits; }
};

TEST_F(PhysicsTest, StaysReachEveryBehaviourWithTheHookHoweverItWasBuilt) {
    ground();
    SceneObject* volume = object("Volume", Vec3(0, 1, 0));
    box(volume, Vec3(4, 2, 4), true);
    Recorder* all = recorder(volume);
    auto* own = volume->add_component<CountsStays>();
    auto* inherited = volume->add_component<InheritsStays>();
    // Here the component arrives already built, through a pointer to its base, so the concrete
    // type isn't named to the call as it is with add_component. The cast recovers it for the
    // checks.
    auto* unknown = static_cast<CountsStays*>(volume->attach(std::make_unique<CountsStays>()));
    // Has no stay hook, yet must still get both ends of the pair.
    auto* ends = volume->add_component<EnterAndExitOnly>();
    SceneObject* crate = object("Crate", Vec3(0, 0.5f, 0));
    box(crate, Vec3(1, 1, 1));
    body(crate);
    // The crate starts inside the volume, so an enter on the first step leaves nine steps for
    // stays; the check for 8 allows one step of delay.
    step(10);
    // Ends the overlap without moving anything, which should give the exit counted below.
    crate->set_active(false);
    step(2);

    // The recorder's count is the yardstick: the other listeners on the same object must match it
    // exactly, not just get some stays.
    int stays = all->count("trigger:stay:Crate");
    EXPECT_GE(stays, 8);
    for (CountsStays* c : std::initializer_list<CountsStays*>{own, inherited, unknown}) {
        EXPECT_EQ(c->enters, 1);
        EXPECT_EQ(c->stays, stays);
    }
    EXPECT_EQ(ends->enters, 1);
    EXPECT_EQ(ends->exits, 1);
}

} // namespace
} // namespace th::physics_test
