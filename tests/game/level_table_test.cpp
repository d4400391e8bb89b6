/*
 * Covers the level table from its shape to its effect in play. One test checks the rows and their
 * lookup, one the start of each campaign level, and two the finish: they hand a goal volume made
 * on the spot straight to the truck's GameWin, then read the latch and timer, or the vehicles once
 * the fade is over. Each row tried in play gets a new engine and game record, as latches and time
 * would otherwise carry over.
 */
#include <cmath>

#include "game/levels/level_table.h"

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

// These tests read the level table and check that the game does what each row says, so a number changed in its
// row changes the game and these tests with it. The Parts' own numbers are checked by LevelSetupTest and
// FinishTest against literal values.
class LevelTableTest : public GameTest {
protected:
    // Runs the frame with the start sequence, so callers act on a level that is already set up. A
    // test that must flip items beforehand calls build_director itself.
    Director start_level(int level) {
        Director d = build_director(world(), level);
        frames(1);
        return d;
    }
    // Finds the object a row item stands for. Only the list kinds playericon, mapicon and cars use
    // the index, and it is not range-checked.
    static SceneObject* item_object(const Director& d, const DirectorItem& e) {
        auto at = [&e](const std::vector<SceneObject*>& list) { return list[static_cast<size_t>(e.index)]; };
        switch (e.kind) {
        case DirectorItem::position: return d.vessel;
        case DirectorItem::truck: return d.truck;
        case DirectorItem::moneybox: return d.moneybox;
        case DirectorItem::cam1: return d.ship_view;
        case DirectorItem::shipbtn: return d.shipbtn;
        case DirectorItem::toopbtn: return d.toopbtn;
        case DirectorItem::sails: return d.sails;
        case DirectorItem::map: return d.map;
        case DirectorItem::playerbar: return d.playerbar;
        case DirectorItem::playericon: return at(d.playericon);
        case DirectorItem::mapicon: return at(d.mapicon);
        case DirectorItem::cars: return at(d.cars);
        }
        // A kind without a case ends here as null, and callers use the result unchecked, so a new
        // kind needs its own case above.
        return nullptr;
    }
    static float wrap(float deg) {
        float w = std::fmod(deg, 360.0f);
        return w < 0.0f ? w + 360.0f : w;
    }
    static void expect_pose(const SceneObject* o, const Pose& p) {
        Vec3 at = o->transform().local_position();
        EXPECT_NEAR(at.x, p.at.x, 1e-3f);
        EXPECT_NEAR(at.y, p.at.y, 1e-3f);
        EXPECT_NEAR(at.z, p.at.z, 1e-3f);
        EXPECT_NEAR(wrap(o->transform().local_euler_angles().y), wrap(p.yaw), 1e-2f);
    }
};

TEST_F(LevelTableTest, OneRowPerLevelInOrder) {
    ASSERT_EQ(level_rows().size(), static_cast<size_t>(kTableLevels));
    for (int n = 1; n <= kTableLevels; ++n) {
        EXPECT_EQ(level_row(n).number, n);
        EXPECT_EQ(&level_row(n), &level_rows()[static_cast<size_t>(n - 1)]);
    }
    // A number outside the table gives an empty row, with number 0 and no countdown, instead of an
    // error.
    for (int n : {0, -1, kTableLevels + 1}) {
        EXPECT_EQ(level_row(n).number, 0) << n;
        EXPECT_EQ(level_row(n).countdown, 0.0f) << n;
    }
    // Campaign levels set a time; the others only their display
    for (const LevelRow& row : level_rows())
        EXPECT_NE(row.countdown > 0.0f, row.display.has_value()) << row.number;
}

TEST_F(LevelTableTest, TheLevelSetupAppliesItsRow) {
    for (int n = 1; n <= kCampaignLevels; ++n) {
        const LevelRow& row = level_row(n);
        SCOPED_TRACE("level " + std::to_string(n));
        TearDown();
        SetUp();
        Director d = build_director(world(), n);
        // Start every item the other way round, so the row has to move each
        for (const DirectorItem& e : row.shown)
            item_object(d, e)->set_active(false);
        for (const DirectorItem& e : row.hidden)
            item_object(d, e)->set_active(true);
        frames(1);
        EXPECT_EQ(gm().cars, row.cars);
        EXPECT_NEAR(gm().timer, row.countdown - 1.0f / 60.0f, 1e-3f);
        // A negative shoot means that the row sets none, and the record's initial 15 stays.
        EXPECT_EQ(gm().shoot, row.shoot >= 0 ? row.shoot : 15);
        for (const DirectorItem& e : row.shown)
            EXPECT_TRUE(item_object(d, e)->active_self()) << item_object(d, e)->name();
        for (const DirectorItem& e : row.hidden)
            EXPECT_FALSE(item_object(d, e)->active_self()) << item_object(d, e)->name();
        if (row.placed != Placed::none) expect_pose(row.placed == Placed::truck ? d.truck : d.vessel, row.start);
        auto* follow = d.follow_camera->get_component<FollowCamera>();
        // Comparing the two flags checks both ways: on a row without camera_on_truck the camera
        // must not follow the truck.
        EXPECT_EQ(follow->target.get() == &d.truck->transform(), row.camera_on_truck);
        EXPECT_EQ(d.ani->active_self(), row.intro);
    }
}

TEST_F(LevelTableTest, EachFinishRowRunsOnItsLevelOnceWithItsBonus) {
    for (const LevelRow& level : level_rows()) {
        for (const FinishRow& r : level.finish) {
            SCOPED_TRACE("row " + std::to_string(r.row) + " on level " + std::to_string(level.number));
            TearDown();
            SetUp();
            Director d = start_level(level.number);
            SceneObject* goal = make(r.volume);
            goal->set_tag("MissionCollider");
            auto* trigger = goal->add_component<BoxCollider>();
            trigger->set_trigger(true);
            float before = gm().timer;
            // The handler is called directly, with no frame in between, so the countdown can't
            // move the timer and the difference is exactly the bonus.
            d.truck_win->on_trigger_enter(*trigger);
            EXPECT_TRUE(d.truck_win->latch(r.latch));
            EXPECT_FLOAT_EQ(gm().timer, before + r.bonus);
            // The latch holds: a second entry adds nothing
            d.truck_win->on_trigger_enter(*trigger);
            EXPECT_FLOAT_EQ(gm().timer, before + r.bonus);
            // A negative hidden_stop means that the row hides no stop.
            if (r.hidden_stop >= 0) {
                EXPECT_FALSE(d.stops[static_cast<size_t>(r.hidden_stop)]->active_self());
            }
        }
    }
}

TEST_F(LevelTableTest, HandOversPlaceTheVehicleTakenOverAtTheirPose) {
    for (const LevelRow& level : level_rows()) {
        const std::optional<HandOver>& h = level.fade.hand_over;
        if (!h) continue;
        SCOPED_TRACE("level " + std::to_string(level.number));
        TearDown();
        SetUp();
        Director d = start_level(level.number);
        // The row that ends the stage on this level
        const FinishRow& stage_end = level.finish.front();
        SceneObject* goal = make(stage_end.volume);
        goal->set_tag("MissionCollider");
        auto* trigger = goal->add_component<BoxCollider>();
        trigger->set_trigger(true);
        d.truck_win->on_trigger_enter(*trigger);
        // run_until gives -1 when 6 s pass and 0 when the fade is not showing at the start, so a
        // result above 0 proves that the fade both started and ended.
        ASSERT_GT(run_until([&] { return !d.fade->active_self(); }, 6.0f), 0.0f);
        expect_pose(d.vessel, h->at);
        EXPECT_EQ(gm().cars, 0);
        EXPECT_TRUE(d.chart[static_cast<size_t>(h->chart_icon)]->active_self());
        EXPECT_EQ(d.truck->transform().local_position(), kParkedAway);
    }
}

} // namespace
} // namespace th::test
