// Finding by name and by tag sees active objects only; finding a child by name sees every child.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/camera.h"

#include "tests/core/engine_fixture.h"

namespace th::test {
namespace {

class Find : public ::testing::Test {
protected:
    // The order of creation matters. The inactive Ship comes before the active one, so a search
    // that stopped at the first name match would give the wrong object. Wreck is destroyed but no
    // frame has ended, so it is still waiting for removal when each test begins.
    void SetUp() override {
        World& w = engine_.world;
        fleet_ = w.create_object("Fleet");
        ship_off_ = w.create_object("Ship", &fleet_->transform());
        ship_off_->set_tag("Enemy");
        ship_off_->set_active(false);
        ship_ = w.create_object("Ship", &fleet_->transform());
        ship_->set_tag("Enemy");
        dock_ = w.create_object("Dock");
        dock_->set_active(false);
        crane_ = w.create_object("Crane", &dock_->transform());
        crane_->set_tag("Tool");
        buoy1_ = w.create_object("Buoy");
        buoy1_->set_tag("Marker");
        buoy2_ = w.create_object("Buoy");
        buoy2_->set_tag("Marker");
        wreck_ = w.create_object("Wreck");
        wreck_->set_tag("Enemy");
        w.destroy(wreck_);
    }

    Engine engine_;
    SceneObject* fleet_ = nullptr;
    SceneObject* ship_off_ = nullptr;
    SceneObject* ship_ = nullptr;
    SceneObject* dock_ = nullptr;
    SceneObject* crane_ = nullptr;
    SceneObject* buoy1_ = nullptr;
    SceneObject* buoy2_ = nullptr;
    SceneObject* wreck_ = nullptr;
};

TEST_F(Find, ByNameAndTagSkipInactiveAndRemovedObjects) {
    // A null pointer means that the search must find nothing. Each query is tried both as a name
    // and as a tag, so a mix-up between the two shows.
    struct Case {
        const char* query;
        SceneObject* by_name;
        SceneObject* by_tag;
    };
    const Case cases[] = {
        {"Ship", ship_, nullptr},    // the first of two is inactive itself
        {"Crane", nullptr, nullptr}, // active itself, but under an inactive parent
        {"Dock", nullptr, nullptr},  // inactive itself
        {"Wreck", nullptr, nullptr}, // removal pending until the end of the frame
        {"Enemy", nullptr, ship_},   // a tag, not a name
        {"Tool", nullptr, nullptr},  // the only tagged object is under an inactive parent
        {"Marker", nullptr, buoy1_}, // two tagged: the first in creation order
        {"Buoy", buoy1_, nullptr},   {"Untagged", nullptr, fleet_}, {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(engine_.world.find(c.query), c.by_name);
        EXPECT_EQ(engine_.world.find_with_tag(c.query), c.by_tag);
    }
    // Three objects carry the Enemy tag, but one is inactive and one is waiting for removal, so a
    // single one is left.
    EXPECT_EQ(engine_.world.find_all_with_tag("Enemy"), std::vector<SceneObject*>{ship_});
    EXPECT_EQ(engine_.world.find_all_with_tag("Marker"), (std::vector<SceneObject*>{buoy1_, buoy2_}));
}

// No frame runs in this test, so each change has to show in the very next search.
TEST_F(Find, SeesActivationRenamesAndRetagsAtOnce) {
    dock_->set_active(true);
    EXPECT_EQ(engine_.world.find("Crane"), crane_);
    EXPECT_EQ(engine_.world.find_with_tag("Tool"), crane_);

    ship_->set_active(false);
    EXPECT_EQ(engine_.world.find("Ship"), nullptr);
    // With this ship off, none of the three enemies qualifies: both ships are inactive and the
    // wreck is pending. The result is an empty list.
    EXPECT_TRUE(engine_.world.find_all_with_tag("Enemy").empty());
    ship_off_->set_active(true);
    EXPECT_EQ(engine_.world.find("Ship"), ship_off_);

    buoy1_->set_name("Anchor");
    EXPECT_EQ(engine_.world.find("Buoy"), buoy2_);
    EXPECT_EQ(engine_.world.find("Anchor"), buoy1_);
    // Renaming back keeps creation order among objects of one name
    buoy1_->set_name("Buoy");
    // buoy1_ was created before buoy2_ but got this name back later. Finding it first shows that
    // the order follows creation and not the time of naming.
    EXPECT_EQ(engine_.world.find("Buoy"), buoy1_);

    buoy1_->set_tag("Untagged");
    EXPECT_EQ(engine_.world.find_with_tag("Marker"), buoy2_);
}

TEST_F(Find, RemovedObjectsLeaveTheIndexAtTheEndOfTheFrame) {
    engine_.world.destroy(buoy1_);
    // Checked before and after the frame ends: the destroyed buoy must be skipped while it waits
    // for removal and stay gone afterwards.
    EXPECT_EQ(engine_.world.find("Buoy"), buoy2_);
    engine_.frame();
    EXPECT_EQ(engine_.world.find("Buoy"), buoy2_);
    EXPECT_EQ(engine_.world.find_all_with_tag("Marker"), std::vector<SceneObject*>{buoy2_});
    EXPECT_EQ(engine_.world.find("Wreck"), nullptr);
    // SetUp() creates eight objects. The wreck and the first buoy are gone after the frame, which
    // leaves six.
    EXPECT_EQ(engine_.world.object_count(), 6u);
}

TEST_F(Find, ChildByNameOrPathSeesInactiveChildren) {
    EXPECT_EQ(&dock_->transform().find("Crane")->object(), crane_);
    // Unlike the world's search, a search among children returns the first match even when it is
    // inactive, so this gives the ship that World::find() skips.
    EXPECT_EQ(fleet_->transform().find("Ship"), &ship_off_->transform());
    EXPECT_EQ(fleet_->transform().find("Crane"), nullptr);
    SceneObject* hook = engine_.world.create_object("Hook", &crane_->transform());
    // A slash steps down one level per part. If a part has no match the result is null, as with
    // Crane/Nope.
    EXPECT_EQ(dock_->transform().find("Crane/Hook"), &hook->transform());
    EXPECT_EQ(dock_->transform().find("Crane/Nope"), nullptr);
    EXPECT_EQ(hook->path(), "Dock/Crane/Hook");
}

// Each camera made before the last one misses one condition: the overlay has no tag, the second
// sits on an inactive object, and the third is itself disabled. Only the last meets them all.
TEST_F(Find, MainCameraIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    World& w = engine_.world;
    EXPECT_EQ(w.main_camera(), nullptr);
    SceneObject* overlay = w.create_object("Overlay");
    overlay->add_component<Camera>();
    SceneObject* off = w.create_object("OffCamera");
    off->set_tag("MainCamera");
    off->add_component<Camera>();
    off->set_active(false);
    SceneObject* disabled = w.create_object("DisabledCamera");
    disabled->set_tag("MainCamera");
    disabled->add_component<Camera>()->set_enabled(false);
    SceneObject* main = w.create_object("MainCamera");
    main->set_tag("MainCamera");
    Camera* cam = main->add_component<Camera>();
    EXPECT_EQ(w.main_camera(), cam);
    // Switching on the earlier camera moves the choice to it, as it was created before the one
    // found so far. The main camera therefore can't be kept from an earlier lookup.
    off->set_active(true);
    EXPECT_EQ(w.main_camera(), off->get_component<Camera>());
}

} // namespace
} // namespace th::test
