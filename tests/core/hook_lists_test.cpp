// Which behaviours each frame pass visits: only those whose type has the hook, in creation order, with the
// passes seeing activation, removal and creation during the pass as the frame order says, and starts waiting
// in their own queue.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/engine_fixture.h"

namespace th::test {
namespace {

using Entries = std::vector<std::string>;

// Entries read "hook:object name", for example "update:B". The component's type is not part of the
// entry, so two behaviours on one object, or two objects of the same name, leave identical entries
// and can be told apart by position alone.
void note(const Behaviour& b, const std::string& hook) {
    hook_log().record(hook + ":" + b.object().name());
}

// Behaviours with one per-frame hook each, so the three passes visit different sets
class UpdateOnly : public Behaviour {
public:
    void start() override { note(*this, "start"); }
    void update() override { note(*this, "update"); }
};
class LateOnly : public Behaviour {
public:
    void start() override { note(*this, "start"); }
    void late_update() override { note(*this, "late_update"); }
};
class FixedOnly : public Behaviour {
public:
    void fixed_update() override { note(*this, "fixed_update"); }
};
// No per-frame hook at all: it still starts
class StartOnly : public Behaviour {
public:
    void start() override { note(*this, "start"); }
};
// The hook is private in the class that declares it
class PrivateUpdate : public Behaviour {
private:
    void update() override { note(*this, "update"); }
};
// The hook comes from a base class between it and Behaviour
class InheritsUpdate : public UpdateOnly {};
// A hook of another shape hides Behaviour's from view
class HidesUpdate : public Behaviour {
public:
    // Declares the name update without overriding the virtual one: the int parameter makes it a
    // different function, so a call through Behaviour still reaches the base class's update. The
    // table below still expects kHookUpdate for this type, which costs a needless visit but cannot
    // lose a hook.
    void update(int) {}
};
class OnlyStays : public Behaviour {
public:
    void on_trigger_stay(Collider&) override {}
    void on_collision_stay(const Collision&) override {}
};

TEST(BehaviourHooks, TypesHaveTheHooksTheyDeclareOrInherit) {
    struct Case {
        const char* type;
        uint16_t hooks;
        uint16_t expected;
    };
    // The expected values are whole masks, compared for equality, so a surplus bit fails just as a
    // missing one does. StartOnly gives 0 because start has no bit in this mask; starts are
    // handled apart from the per-frame passes.
    const Case cases[] = {
        {"Behaviour itself", behaviour_hooks<Behaviour>(), 0},
        {"UpdateOnly", behaviour_hooks<UpdateOnly>(), kHookUpdate},
        {"LateOnly", behaviour_hooks<LateOnly>(), kHookLateUpdate},
        {"FixedOnly", behaviour_hooks<FixedOnly>(), kHookFixedUpdate},
        {"StartOnly", behaviour_hooks<StartOnly>(), 0},
        {"PrivateUpdate", behaviour_hooks<PrivateUpdate>(), kHookUpdate},
        {"InheritsUpdate", behaviour_hooks<InheritsUpdate>(), kHookUpdate},
        {"HidesUpdate (counts as having it)", behaviour_hooks<HidesUpdate>(), kHookUpdate},
        {"OnlyStays", behaviour_hooks<OnlyStays>(), kHookTriggerStay | kHookCollisionStay},
        {"Probe", behaviour_hooks<Probe>(), kHookUpdate | kHookFixedUpdate | kHookLateUpdate},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hooks, c.expected) << c.type;
    }
}

TEST(BehaviourHooks, EveryWayOfBuildingABehaviourKnowsItsHooks) {
    register_test_types();
    // The lookup keeps the name from being added twice if the test runs again in the same process
    // while the registry still holds it.
    if (!registry().find("LateOnlyForHooks")) {
        registry().add<LateOnly>("LateOnlyForHooks");
    }
    Engine engine;
    SceneObject* o = engine.world.create_object("O");
    // The typed call sees StartOnly at compile time, so the mask can be exact: no update bit.
    EXPECT_FALSE(o->add_component<StartOnly>()->has_hook(kHookUpdate));
    // By name, as scene files and copies build them
    auto* by_name = static_cast<Behaviour*>(o->add_component("LateOnlyForHooks"));
    ASSERT_NE(by_name, nullptr);
    EXPECT_TRUE(by_name->has_hook(kHookLateUpdate));
    EXPECT_FALSE(by_name->has_hook(kHookUpdate));
    // Attached already built, the type unknown to the world: it gets every pass
    auto* plain = static_cast<Behaviour*>(o->attach(std::make_unique<StartOnly>()));
    // The same type reported no update hook when it was added by type above. A true has_hook
    // therefore means that a pass may visit the behaviour, not that its class overrides the hook.
    EXPECT_TRUE(plain->has_hook(kHookUpdate));
    EXPECT_TRUE(plain->has_hook(kHookLateUpdate));
}

// Creation order A, B, C, D, E; the update pass sees A, B, D and the late-update pass A, C, D
struct FiveBehaviours {
    // The one frame run here uses up the five starts, and the clear drops what creation and that
    // frame logged. A test body then begins in the steady state, where a "start" entry can come
    // only from something the test itself added or loaded.
    FiveBehaviours() {
        a = add_probe(engine.world, "A");
        b = add<UpdateOnly>("B");
        c = add<LateOnly>("C");
        d = add_probe(engine.world, "D");
        e = add<StartOnly>("E");
        engine.frame();
        log.clear();
    }
    template <class T> T* add(const std::string& name, Transform* parent = nullptr) {
        return engine.world.create_object(name, parent)->add_component<T>();
    }
    // Drops the other hooks that Probe logs, such as awake, on_enable and fixed_update, but keeps
    // the order of the rest. Fixed steps depend on how much time has built up, so they would make
    // the expected lists depend on the clock.
    Entries frame_hooks() const { return log.only({"start", "update", "late_update"}); }

    Engine engine;
    // This is the log that note writes to, not a copy. A function stored in its actions under an
    // entry such as "update:A" runs when that entry is recorded, which is how the tests change the
    // world in the middle of a pass.
    HookLog& log = hook_log();
    Probe* a = nullptr;
    UpdateOnly* b = nullptr;
    LateOnly* c = nullptr;
    Probe* d = nullptr;
    StartOnly* e = nullptr;
};

// Inherits the five behaviours so that test bodies can name them directly. GoogleTest builds a new
// fixture object for each test, so each begins with its own engine and world. The table test below
// creates FiveBehaviours itself instead, once for each case.
class HookLists : public ::testing::Test, public FiveBehaviours {};

TEST_F(HookLists, EachPassVisitsOnlyItsBehavioursInCreationOrder) {
    engine.frame();
    EXPECT_EQ(frame_hooks(),
              (Entries{"update:A", "update:B", "update:D", "late_update:A", "late_update:C", "late_update:D"}));
    // E appears in neither pass, yet it was started by the frame in the constructor: having no
    // per-frame hook does not keep a behaviour out of the start queue.
    EXPECT_TRUE(e->started());
}

TEST_F(HookLists, ReactivatedBehavioursKeepTheirPlace) {
    // The two ways of going silent are both used: B through its object, C through its own enabled
    // flag. Each must take the behaviour out of its pass without disturbing the others.
    b->object().set_active(false);
    c->set_enabled(false);
    engine.frame();
    EXPECT_EQ(frame_hooks(), (Entries{"update:A", "update:D", "late_update:A", "late_update:D"}));

    log.clear();
    // If coming back meant being added at the end of a list, the update pass would now read A, D,
    // B and the late one A, D, C. The expected lists put both back between their old neighbours,
    // and show no second start.
    c->set_enabled(true);
    b->object().set_active(true);
    engine.frame();
    EXPECT_EQ(frame_hooks(),
              (Entries{"update:A", "update:B", "update:D", "late_update:A", "late_update:C", "late_update:D"}));
}

TEST(HookListsDuringAPass, ChangesTakeEffectWhenTheChangedBehaviourIsReached) {
    struct Case {
        const char* what;
        // Runs inside A's update, when A has already been visited and B and D have not. "Later"
        // and "earlier" in the case names are measured from that point.
        std::function<void(FiveBehaviours&)> during_update_of_a;
        Entries this_frame;
        Entries next_frame;
    };
    // Removing a component and destroying an object differ within the running pass. A removed B is
    // missing from this_frame already, while a destroyed B still updates once and is missing from
    // next_frame only.
    const Case cases[] = {
        {"a later one deactivated is passed over",
         [](FiveBehaviours& t) { t.d->object().set_active(false); },
         {"update:A", "update:B"},
         {"update:A", "update:B"}},
        {"a later one disabled is passed over",
         [](FiveBehaviours& t) { t.b->set_enabled(false); },
         {"update:A", "update:D"},
         {"update:A", "update:D"}},
        {"a later one deactivated and reactivated still runs",
         [](FiveBehaviours& t) {
             // The pass looks at B's state when it gets there, not at what happened in between, so
             // B is visited once, in its old place.
             t.b->object().set_active(false);
             t.b->object().set_active(true);
         },
         {"update:A", "update:B", "update:D"},
         {"update:A", "update:B", "update:D"}},
        {"an earlier one deactivated and reactivated runs again next frame in its place",
         [](FiveBehaviours& t) {
             // A has already had its turn, so coming back must not earn it a second one:
             // this_frame holds a single "update:A".
             t.a->object().set_active(false);
             t.a->object().set_active(true);
         },
         {"update:A", "update:B", "update:D"},
         {"update:A", "update:B", "update:D"}},
        {"a later one whose component is removed is passed over",
         [](FiveBehaviours& t) { t.b->object().remove_component(t.b); },
         {"update:A", "update:D"},
         {"update:A", "update:D"}},
        {"a later object being destroyed still runs this frame",
         [](FiveBehaviours& t) { t.engine.world.destroy(&t.b->object()); },
         {"update:A", "update:B", "update:D"},
         {"update:A", "update:D"}},
        {"the running one destroying itself finishes the pass with the others",
         [](FiveBehaviours& t) { t.a->object().remove_component(t.a); },
         {"update:A", "update:B", "update:D"},
         {"update:B", "update:D"}},
        {"a new behaviour waits for its start in the next frame, then runs last",
         [](FiveBehaviours& t) { t.add<UpdateOnly>("New"); },
         {"update:A", "update:B", "update:D"},
         {"start:New", "update:A", "update:B", "update:D", "update:New"}},
        {"a new behaviour on an older object still runs after the older behaviours",
         [](FiveBehaviours& t) { t.a->object().add_component<UpdateOnly>(); },
         {"update:A", "update:B", "update:D"},
         {"start:A", "update:A", "update:B", "update:D", "update:A"}},
    };
    for (const Case& c : cases) {
        // The cases remove and add behaviours, so each needs its own five; with a shared set, a
        // later case would start from what an earlier one left behind.
        FiveBehaviours t;
        // The entry is erased before the change is made so that it happens once. Otherwise A's
        // update in the second frame would repeat it, and the case that adds New would add
        // another.
        t.log.actions["update:A"] = [&t, &c] {
            t.log.actions.erase("update:A");
            c.during_update_of_a(t);
        };
        t.engine.frame();
        // Starts are left out of this first check, but one that came too early would still be
        // caught: "start:New" would then be absent from the second frame's list, which does
        // include starts.
        EXPECT_EQ(t.log.only({"update"}), c.this_frame) << c.what;
        t.log.clear();
        t.engine.frame();
        EXPECT_EQ(t.log.only({"start", "update"}), c.next_frame) << c.what;
    }
}

TEST_F(HookLists, RemovedBehavioursLeaveTheListsAtTheEndOfTheFrameAndTheOthersKeepTheirOrder) {
    // Removal is asked for in two forms, once for an object and once for a single component. Both
    // are carried out by the end of the frame that follows, and the log is cleared after it
    // because A and B may still run in that frame.
    engine.world.destroy(&b->object());
    engine.world.destroy(a);
    engine.frame();
    log.clear();
    // F is created once the lists have closed up over the gaps. It must come after D, and not take
    // a place that A or B left.
    auto* f = add<UpdateOnly>("F");
    engine.frame();
    EXPECT_EQ(frame_hooks(), (Entries{"start:F", "update:D", "update:F", "late_update:C", "late_update:D"}));
    EXPECT_TRUE(f->started());
}

TEST_F(HookLists, ASceneReplacedDuringAPassEndsThePassForItsBehaviours) {
    // Loading at once frees every behaviour of the old scene in the middle of the update pass
    log.actions["update:A"] = [this] {
        log.actions.erase("update:A");
        // A's update is still running while the scene is replaced. Marking its object persistent
        // first keeps it alive through the load; the other four belong to the old scene and go
        // with it.
        engine.world.dont_destroy_on_load(&a->object());
        // A failed ASSERT returns from this lambda only, so the checks after the frame run in any
        // case.
        ASSERT_TRUE(engine.load_fixture("scenes/load_order.json"));
    };
    engine.frame();
    // B and D, still ahead in the update pass, are never reached, and neither are C and D in the
    // late pass. The new scene's behaviours do not run in this frame either, as they have not
    // started.
    EXPECT_EQ(log.only({"update", "late_update"}), (Entries{"update:A", "late_update:A"}));
    log.clear();
    // Two objects are now called A. The persistent one started long ago and gives the first
    // "update:A"; the one from the scene gives "start:A" and the second "update:A".
    engine.frame();
    // The persistent object first: it is the oldest
    EXPECT_EQ(frame_hooks(), (Entries{"start:A", "start:B", "start:C", "update:A", "update:A", "update:B", "update:C",
                                      "late_update:A", "late_update:A", "late_update:B", "late_update:C"}));
}

TEST(PendingStarts, StartComesOnceBeforeTheFirstUpdateWhateverHappensFirst) {
    Engine engine;
    HookLog& log = hook_log();
    World& world = engine.world;
    // Inactive at creation, then left waiting over several frames
    SceneObject* parent = world.create_object("Parent");
    // The parent is switched off before the child exists, so Late is inactive from its first
    // moment and its start has to wait.
    parent->set_active(false);
    auto* late = world.create_object("Late", &parent->transform())->add_component<UpdateOnly>();
    // Disabled at creation, enabled and disabled again before any frame
    auto* flicker = world.create_object("Flicker")->add_component<UpdateOnly>();
    flicker->set_enabled(false);
    engine.frames(3);
    // Enabled and disabled again with no frame between, so no start pass ever finds it enabled. A
    // start run directly by set_enabled would show up in the check below.
    flicker->set_enabled(true);
    flicker->set_enabled(false);
    engine.frame();
    EXPECT_TRUE(log.only({"start", "update"}).empty());
    EXPECT_FALSE(late->started());

    // A newer behaviour, then the old ones woken in the same frame: starts go in creation order
    auto* fresh = world.create_object("Fresh")->add_component<UpdateOnly>();
    // The waking order is the reverse of creation: Fresh is already awake, then Flicker, then Late
    // through its parent. Starting in waking order would give Fresh, Flicker, Late; the expected
    // list is Late, Flicker, Fresh.
    flicker->set_enabled(true);
    parent->set_active(true);
    engine.frame();
    EXPECT_EQ(log.only({"start", "update"}),
              (Entries{"start:Late", "start:Flicker", "start:Fresh", "update:Late", "update:Flicker", "update:Fresh"}));
    log.clear();
    // A started behaviour that goes off and on again must not start twice.
    parent->set_active(false);
    parent->set_active(true);
    engine.frame();
    EXPECT_EQ(log.count("start:Late"), 0);
    EXPECT_TRUE(fresh->started());
}

TEST(PendingStarts, BehavioursWokenByAStartStartInTheSamePass) {
    Engine engine;
    HookLog& log = hook_log();
    World& world = engine.world;
    SceneObject* sleeper = world.create_object("Sleeper");
    sleeper->add_component<UpdateOnly>();
    // Switched off before any frame has run, so Sleeper keeps a pending start.
    sleeper->set_active(false);
    engine.frame();
    log.clear();
    Probe* waker = add_probe(world, "Waker");
    // Sleeper is older than Waker, so its place in creation order has already gone by when Waker's
    // start wakes it. It still starts in this pass, right after Waker, while the updates that
    // follow keep creation order: Sleeper, then Waker.
    log.actions["start:Waker"] = [&] { sleeper->set_active(true); };
    // One created at the end of this frame and freed before the next start pass
    log.actions["late_update:Waker"] = [&] {
        log.actions.erase("late_update:Waker");
        world.destroy(&add_probe(world, "Gone")->object());
    };
    log.clear();
    engine.frame();
    EXPECT_EQ(log.only({"start", "update"}),
              (Entries{"start:Waker", "start:Sleeper", "update:Sleeper", "update:Waker"}));
    EXPECT_TRUE(waker->started());
    log.clear();
    engine.frame();
    EXPECT_EQ(log.count("start:Gone"), 0);
    // Gone's pending start went with it, and neither Sleeper nor Waker starts a second time.
    EXPECT_EQ(log.only({"start"}), Entries{});
}

TEST(PendingStarts, AStartPassPassesOverABehaviourRemovedByAnEarlierStart) {
    Engine engine;
    HookLog& log = hook_log();
    World& world = engine.world;
    Probe* first = add_probe(world, "First");
    auto* second = world.create_object("Second")->add_component<UpdateOnly>();
    // Second is waiting in the same start pass, behind First, when it is removed.
    log.actions["start:First"] = [&] { second->object().remove_component(second); };
    engine.frame();
    EXPECT_EQ(log.only({"start"}), Entries{"start:First"});
    // Another frame shows that the start was dropped and not merely put off.
    engine.frame();
    EXPECT_EQ(log.count("start:Second"), 0);
    EXPECT_TRUE(first->started());
}

} // namespace
} // namespace th::test
