/*
 * Ring passing, pointer aiming and finish line placement are tested by calling the trigger
 * handlers directly with a collider, so nothing has to drive through a volume. The state they
 * share is the game manager's rings_collected: passing a ring raises it, and its value picks the
 * marker to show and the one the pointer faces. Pointer checks therefore set or raise the count
 * first and then run a frame, since the turn is looked for after an update.
 */
#include "engine/render/mesh_renderer.h"

#include "game/missions/arrrows.h"
#include "game/missions/collider_to_create_finish_line.h"
#include "game/missions/rings_collect.h"

#include "tests/game/missions/missions_fixture.h"

namespace th::test {
namespace {

class RingsTest : public MissionTest {
protected:
    // Index k is the marker shown while k rings are collected. These are plain pointers into the
    // current world, so they are stale once TearDown has run.
    std::vector<SceneObject*> markers_;
    std::vector<rings_collect*> rings_;
    SceneObject* pointer_ = nullptr;
    SceneObject* car_ = nullptr;

    // A course of `n` rings whose markers are the rings themselves (26 markers), only the first shown
    void course(int n) {
        SceneObject* course = make("Course");
        pointer_ = make("Pointer");
        SceneObject* sound = make("RingSound");
        sound->add_component<AudioSource>()->play_on_awake = false;
        std::vector<ObjectRef> arrows;
        // There are 26 markers whatever n is, so a short course still has a next marker: with n =
        // 5, markers_[5] exists although the last ring is index 4.
        for (int k = 0; k < 26; ++k) {
            SceneObject* m = make("Marker" + std::to_string(k), course);
            m->transform().set_position(Vec3(10.0f * static_cast<float>(k + 1), 0.0f, 5.0f));
            m->set_active(k == 0);
            markers_.push_back(m);
            arrows.emplace_back(m);
        }
        for (int k = 0; k < n; ++k) {
            SceneObject* r = make("Ring" + std::to_string(k), course);
            r->set_tag("point");
            auto* rc = r->add_component<rings_collect>();
            rc->arrows = arrows;
            rc->sound = ObjectRef(sound);
            rc->indicat = {ObjectRef(pointer_)};
            rings_.push_back(rc);
        }
        car_ = make("Car");
        car_->add_component<BoxCollider>();
    }
    // k counts from 0 and must be below the n given to course(), as the access is unchecked.
    void pass(int k) { rings_[static_cast<size_t>(k)]->on_trigger_enter(*car_->get_component<Collider>()); }
};

TEST_F(RingsTest, EachRingCountsOnceAndMovesTheMarkersOn) {
    start_level(4);
    course(26);
    pass(0);
    // The second entry into the same ring must leave the count at 1.
    pass(0);
    EXPECT_EQ(gm().rings_collected, 1);
    EXPECT_FALSE(markers_[0]->active_self());
    EXPECT_TRUE(markers_[1]->active_self());
    for (int k = 1; k < 20; ++k)
        pass(k);
    EXPECT_EQ(gm().rings_collected, 20);
    // Rings 17 to 20 hide the marker passed as well
    for (int k = 16; k < 20; ++k)
        EXPECT_FALSE(markers_[static_cast<size_t>(k)]->active_self()) << k;
    EXPECT_TRUE(markers_[20]->active_self());
    // From the 21st ring the marker passed is removed for good
    pass(20);
    // The marker is looked up after a frame, so the removal has to be done by then, not within the
    // call itself.
    frames(1);
    EXPECT_EQ(world().find("Marker20"), nullptr);
    EXPECT_TRUE(markers_[21]->active_self());
    // The last pass raises the count to 26, one past the last marker index of 25, so there is no
    // next marker to show.
    for (int k = 21; k < 26; ++k)
        pass(k);
    frames(1);
    EXPECT_EQ(gm().rings_collected, 26) << "a 26th ring still counts";
}

TEST_F(RingsTest, OnlyRingsTaggedPointCount) {
    start_level(1);
    course(1);
    // course() tagged the ring "point". Retagging the ring, not the car, is what stops the count.
    rings_[0]->object().set_tag("MissionCollider");
    pass(0);
    EXPECT_EQ(gm().rings_collected, 0);
    EXPECT_TRUE(markers_[0]->active_self());
}

TEST_F(RingsTest, SomeLevelsMoveTheNextMarker) {
    struct Case {
        int level;
        int n;
        bool moved;
        Vec3 position;
    };
    // Level and ring count together choose the move. On level 3, passing five rings must put
    // marker 5, created at (60, 0, 5), at the listed position, while after four rings marker 4
    // stays where it was.
    const Case cases[] = {{3, 5, true, {-3.85f, 33.5f, 50.35f}},
                          {3, 4, false, {}},
                          {2, 4, true, {73.45f, 17.27f, 78.77f}},
                          {11, 12, true, {104.82f, 57.25f, 19.1f}},
                          {10, 12, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " ring " << c.n);
        // Each case needs a new world and a ring count from zero. The vectors are cleared as well,
        // otherwise course() would append and low indices would still reach objects of the
        // previous world.
        TearDown();
        SetUp();
        markers_.clear();
        rings_.clear();
        start_level(c.level);
        course(c.n);
        Vec3 before = markers_[static_cast<size_t>(c.n)]->transform().local_position();
        for (int k = 0; k < c.n; ++k)
            pass(k);
        Vec3 after = markers_[static_cast<size_t>(c.n)]->transform().local_position();
        if (c.moved) {
            EXPECT_NEAR(glm::distance(after, c.position), 0.0f, 1e-3f);
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(RingsTest, PointerTurnsTowardTheNextMarkerUpToSixteen) {
    start_level(11);
    course(17);
    frames(1);
    auto aims_at = [&](int k) {
        Vec3 to =
            glm::normalize(markers_[static_cast<size_t>(k)]->transform().position() - pointer_->transform().position());
        // A dot product above 0.999 allows an aiming error of about 2.6 degrees.
        return glm::dot(pointer_->transform().forward(), to) > 0.999f;
    };
    EXPECT_TRUE(aims_at(0));
    pass(0);
    frames(1);
    EXPECT_TRUE(aims_at(1));
    for (int k = 1; k < 16; ++k)
        pass(k);
    frames(1);
    EXPECT_TRUE(aims_at(16));
    pass(16);
    frames(1);
    EXPECT_TRUE(aims_at(16)) << "beyond 16 rings the pointer keeps its last aim";
}

TEST_F(RingsTest, RingArrowFollowsTheSameRule) {
    start_level(11);
    // With no rings made, the arrrows component is alone in turning the pointer; course(0)
    // supplies just the markers and the pointer.
    course(0);
    auto* a = make("RingArrow")->add_component<arrrows>();
    for (SceneObject* m : markers_)
        a->arrows.emplace_back(m);
    a->indicat = {ObjectRef(pointer_)};
    gm().rings_collected = 3;
    frames(1);
    Vec3 to = glm::normalize(markers_[3]->transform().position() - pointer_->transform().position());
    EXPECT_GT(glm::dot(pointer_->transform().forward(), to), 0.999f);
}

TEST_F(RingsTest, FinishLineMovesToTheStoredFinishPointAndShowsOnce) {
    start_level(1);
    SceneObject* fx = make("FXinish");
    SceneObject* line = make("Line", fx);
    line->add_component<MeshRenderer>()->set_enabled(false);
    SceneObject* finish0 = make("finish0");
    finish0->transform().set_position(Vec3(5.0f, 0.0f, 7.0f));
    SceneObject* finish2 = make("finish2");
    finish2->transform().set_position(Vec3(-3.0f, 1.0f, 2.0f));
    // The component is handed no references, so it has to find the effect and the finish points
    // itself. The stored number picks the point: 0 leads to finish0 and 2 to finish2.
    auto* f = make("FinishVolume")->add_component<collider_to_create_finish_line>();
    SceneObject* bike = make("Bike");
    bike->set_tag("collider_bike");
    bike->add_component<BoxCollider>();
    SceneObject* car = make("Car");
    car->set_tag("myCar");
    car->add_component<BoxCollider>();
    f->on_trigger_enter(*bike->get_component<Collider>());
    EXPECT_EQ(f->rank, 1);
    EXPECT_EQ(fx->transform().position(), Vec3(5.0f, 0.0f, 7.0f)) << "levelConditions defaults to 0";
    // The value changes between two entries of the same component, which shows that it is read on
    // entry and not kept from creation.
    store().set_int("levelConditions", 2);
    f->on_trigger_enter(*bike->get_component<Collider>());
    EXPECT_EQ(f->rank, 2);
    EXPECT_EQ(fx->transform().position(), Vec3(-3.0f, 1.0f, 2.0f));
    EXPECT_FALSE(line->get_component<MeshRenderer>()->enabled());
    // Both bike entries raised the rank and left the line hidden; the entry of the collider tagged
    // myCar is what shows it.
    f->on_trigger_enter(*car->get_component<Collider>());
    EXPECT_TRUE(line->get_component<MeshRenderer>()->enabled());
    EXPECT_FALSE(f->second);
}

} // namespace
} // namespace th::test
