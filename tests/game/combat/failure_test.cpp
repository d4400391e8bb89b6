// The failure triggers: hazards, warships and road volumes on the player's vehicle, traffic, and the level
// list picked by a stored number. Each failure runs once, and the first outcome of a level stands.
#include "game/gameplay/gameover.h"
#include "game/gameplay/gameover_trigger.h"
#include "game/gameplay/level_loader.h"

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

// Keeps one built level and a gameover component on the truck. touch and enter hand contacts
// straight to that component's callbacks, so the tests need no physics overlap and can repeat a
// contact exactly.
class FailureTest : public GameTest {
protected:
    // d and trigger are filled nowhere else, so a test that calls TearDown and SetUp has to call
    // start again before it uses them.
    void start(int level = 8) {
        d = build_director(world(), level);
        frames(1);
        trigger = d.truck->add_component<gameover>();
        trigger->timer = ObjectRef(d.timer_text);
    }
    SceneObject* thing(const std::string& name, const std::string& tag) {
        SceneObject* o = make(name);
        o->set_tag(tag);
        return o;
    }
    void touch(SceneObject* o) {
        Collision c;
        c.object = o;
        trigger->on_collision_enter(c);
    }
    void enter(SceneObject* o) {
        // A collider that is already there is used again, so entering the same object twice sends
        // the same collider twice.
        auto* col = o->get_component<BoxCollider>() ? o->get_component<BoxCollider>() : o->add_component<BoxCollider>();
        col->set_trigger(true);
        trigger->on_trigger_enter(*col);
    }
    // Compares the whole list of open popups: a second popup beside number 4 makes this false too,
    // not just a missing one.
    bool failed_popup() const { return d.director->active_popup_indices() == std::vector<int>{4}; }
    Director d;
    gameover* trigger = nullptr;
};

TEST_F(FailureTest, WarshipContactsFailOnceAndTimeRunsOn) {
    start(7);
    for (const char* tag : {"Projectile", "Projectile1"}) {
        SCOPED_TRACE(tag);
        // The second tag needs a fresh level, because the failure recorded for the first tag would
        // block a new one.
        TearDown();
        SetUp();
        start(7);
        SceneObject* ship = thing("Raider", tag);
        touch(ship);
        EXPECT_TRUE(gm().gameover);
        EXPECT_TRUE(gm().falling);
        EXPECT_EQ(gm().popcheck, 1);
        EXPECT_TRUE(failed_popup());
        EXPECT_FLOAT_EQ(clock().time_scale(), 1.0f) << "the world keeps moving behind the popup";
        // The control is hidden by a zero scale, not by deactivating its object.
        EXPECT_EQ(d.widgets[0]->transform().local_scale(), Vec3(0.0f));
        // A second touch (the ship rubbing along the hull) does nothing
        d.popup[4]->set_active(false);
        touch(ship);
        EXPECT_FALSE(failed_popup());
    }
}

TEST_F(FailureTest, AHazardOpensThePopupOnlyWhenTheFailureGoesAhead) {
    start();
    // The win has to be recorded before the contact, since the contact handler decides on the spot
    // whether the popup opens.
    gm().gamewin = true;
    touch(thing("Spikes", "Hadler"));
    EXPECT_TRUE(gm().falling);
    EXPECT_TRUE(gm().gameover) << "the hazard still stops the vehicle";
    EXPECT_FALSE(failed_popup()) << "a won level keeps its win: no failed popup";
    EXPECT_EQ(gm().popcheck, 0);
    TearDown();
    SetUp();
    start();
    touch(thing("Spikes", "Hadler"));
    EXPECT_TRUE(failed_popup());
    EXPECT_EQ(gm().popcheck, 1);
}

TEST_F(FailureTest, DeepWaterFailsOnceAndAHeadFailsOnAnyContact) {
    start();
    SceneObject* water = thing("DeepWater", "road");
    // Deep water arrives through the trigger callback, while the hazards and warships above arrive
    // through the collision callback.
    enter(water);
    EXPECT_TRUE(gm().gameover);
    EXPECT_EQ(gm().popcheck, 1);
    EXPECT_TRUE(failed_popup());
    d.popup[4]->set_active(false);
    enter(water);
    EXPECT_FALSE(failed_popup()) << "entering twice fails once";
    // A rider's head: whatever it touches
    TearDown();
    SetUp();
    start();
    // Here the tag of the vehicle itself decides. The lamp is untagged, so nothing about the other
    // object can explain the failure.
    d.truck->set_tag("Head");
    touch(thing("Lamp", "Untagged"));
    EXPECT_TRUE(failed_popup());
    EXPECT_FALSE(d.pause_button_enabled());
}

TEST_F(FailureTest, TrafficHitsFailThroughTheDialogAndOtherTagsDoNot) {
    start();
    auto* hit = d.truck->add_component<gameoverTrigger>();
    Collision c;
    // The harmless contact goes first: after a real failure the popup would already be open and
    // this check would prove nothing.
    c.object = thing("Bollard", "Untagged");
    hit->on_collision_enter(c);
    EXPECT_FALSE(failed_popup());
    c.object = thing("Bus", "TrafficCar");
    hit->on_collision_enter(c);
    EXPECT_TRUE(failed_popup());
    // This differs from a warship contact, which leaves the time scale at 1.
    EXPECT_FLOAT_EQ(clock().time_scale(), 0.0f) << "the full dialog stops time";
}

TEST_F(FailureTest, LevelLoaderShowsTheStoredEntryOrTheLast) {
    struct Case {
        int stored; // -1: not stored
        int shown;
    };
    // With three entries, a stored 5 is past the end and shows index 2. A missing value shows
    // index 0, and a stored 1 shows index 1.
    for (const Case& c : {Case{-1, 0}, Case{1, 1}, Case{5, 2}}) {
        SCOPED_TRACE(c.stored);
        TearDown();
        SetUp();
        if (c.stored >= 0) store().set_int("LevelID", c.stored);
        std::vector<SceneObject*> levels = {make("A"), make("B"), make("C")};
        // No frame runs between end_batch and the checks, so the loader has to make its choice by
        // the time the batch closes. The stored number and the list are therefore both in place
        // before that.
        world().begin_batch();
        SceneObject* loader = make("Loader");
        auto* l = loader->add_component<LevelLoader>();
        for (SceneObject* o : levels)
            l->Levels.emplace_back(o);
        world().end_batch();
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(levels[static_cast<size_t>(k)]->active_self(), k == c.shown) << k;
    }
}

} // namespace
} // namespace th::test
