/*
 * Checks the aids that lead the player to a goal: the mission arrow, simple look-at and bobbing
 * arrows, and the hint tag. ArrowHandler turns a level and stage into the names of a pointer and a
 * target, then turns that pointer towards the target, frame by frame, while the countdown runs.
 * The tests therefore create objects under exactly those names, set gm().i and
 * gm().b_IsTimeEnable, and advance a frame before looking at the direction.
 */
#include "engine/tween/tween_service.h"

#include "game/missions/arrow_handler.h"
#include "game/missions/arrow_look_at.h"
#include "game/missions/arrowmove.h"
#include "game/missions/tag_scrript.h"

#include "tests/game/missions/missions_fixture.h"

namespace th::test {
namespace {

class GuidanceTest : public MissionTest {
protected:
    // Compares the pointer's forward axis with the direction to the target. A dot product above
    // 0.999 allows about 2.5 degrees of error. The two objects must not share a position, since a
    // zero vector cannot be normalized.
    static bool aims_at(SceneObject* pointer, SceneObject* target) {
        Vec3 to = glm::normalize(target->transform().position() - pointer->transform().position());
        return glm::dot(pointer->transform().forward(), to) > 0.999f;
    }
};

TEST_F(GuidanceTest, MissionArrowAimsAtEachLevelsGoal) {
    struct Case {
        int level;
        int stage;
        const char* pointer;
        const char* target; // null: nothing to point at
    };
    // Stage 0 stands for a stage without an entry of its own: level 8 then gives the same target
    // as stage 3, and level 9 gives Collider16.
    const Case cases[] = {
        {1, 1, "1", "Collider1"},       {2, 1, "1", "Collider2"},      {3, 1, "1", "Level3"},
        {4, 1, "1", "Level4"},          {5, 1, "1", "Level5"},         {6, 1, "1", "Level6"},
        {7, 2, "1", "Level7"},          {8, 1, "1", "Level8"},         {8, 2, "1", "Collider81"},
        {8, 0, "1", "Collider82"},      {8, 3, "1", "Collider82"},     {9, 1, "Arrow", "Collider13"},
        {9, 2, "Arrow", "Collider14"},  {9, 3, "Arrow", "Collider15"}, {9, 0, "Arrow", "Collider16"},
        {10, 1, "Arrow", "Collider17"}, {11, 1, "1", nullptr},         {12, 1, "1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " stage " << c.stage);
        std::string pointer;
        std::string target;
        ASSERT_EQ(ArrowHandler::target_names(c.level, c.stage, pointer, target), c.target != nullptr);
        // Without a target the returned names carry no meaning, so only the false result is
        // checked.
        if (!c.target) continue;
        EXPECT_EQ(pointer, c.pointer);
        EXPECT_EQ(target, c.target);
    }
}

TEST_F(GuidanceTest, PointerTurnsOnlyWhileTheCountdownRuns) {
    Director d = start_level(3);
    SceneObject* one = make("1", d.follow_camera);
    make("Arrow", one);
    auto* handler = one->add_component<ArrowHandler>();
    handler->arrow = ObjectRef(one);
    d.level_roots[3]->transform().set_position(Vec3(-300.0f, 0.0f, 40.0f));
    gm().b_IsTimeEnable = true;
    frames(1);
    EXPECT_TRUE(aims_at(one, d.level_roots[3]));
    // Stopped countdown: the arrow stands still
    gm().b_IsTimeEnable = false;
    // Moves the goal to the opposite side, from x = -300 to 300, so an arrow that has not turned
    // clearly points the wrong way.
    d.level_roots[3]->transform().set_position(Vec3(300.0f, 0.0f, 40.0f));
    frames(1);
    EXPECT_FALSE(aims_at(one, d.level_roots[3]));
    // Hidden arrow: the same
    gm().b_IsTimeEnable = true;
    one->set_active(false);
    frames(1);
    one->set_active(true);
    // Checked before the next frame: showing the arrow again does not turn it, only an update
    // does, and the last lines confirm that one frame is enough.
    EXPECT_FALSE(aims_at(one, d.level_roots[3]));
    frames(1);
    EXPECT_TRUE(aims_at(one, d.level_roots[3]));
}

TEST_F(GuidanceTest, StagesOfThePlatformLevelTurnTheChildArrow) {
    Director d = start_level(9);
    SceneObject* one = make("1", d.follow_camera);
    // On level 9 the child named Arrow is the one that turns, although the handler sits on its
    // parent.
    SceneObject* arrow = make("Arrow", one);
    one->add_component<ArrowHandler>()->arrow = ObjectRef(one);
    SceneObject* quay = make("Collider13");
    quay->transform().set_position(Vec3(50.0f, 0.0f, 0.0f));
    SceneObject* other = make("Collider16");
    other->transform().set_position(Vec3(0.0f, 0.0f, -80.0f));
    gm().b_IsTimeEnable = true;
    gm().i = 1;
    frames(1);
    EXPECT_TRUE(aims_at(arrow, quay));
    // Stage 7 has no goal of its own, so the arrow falls back to Collider16.
    gm().i = 7;
    frames(1);
    EXPECT_TRUE(aims_at(arrow, other));
}

TEST_F(GuidanceTest, LookAtAndBobbingArrows) {
    start_level(1);
    SceneObject* target = make("Target");
    target->transform().set_position(Vec3(10.0f, 5.0f, -3.0f));
    SceneObject* looker = make("Looker");
    looker->add_component<ArrowLookAt>()->point = ObjectRef(target);
    SceneObject* bob = make("Bob");
    bob->add_component<arrowmove>();
    frames(1);
    EXPECT_TRUE(aims_at(looker, target));
    run_for(1.5f);
    EXPECT_NEAR(bob->transform().local_position().y, 1.5f, 0.05f) << "one unit a second";
    // By now 3.5 seconds have passed. At one unit a second an arrow that never restarted would
    // stand near 3.5, so a height below 1 shows that the cycle began again.
    run_for(2.0f);
    EXPECT_LT(bob->transform().local_position().y, 1.0f) << "each cycle restarts from the start";
}

TEST_F(GuidanceTest, HintTagShowsOnceOnTheFirstLevel) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        // The fixture is rebuilt for each level so that the shared flags and the tag's scale start
        // fresh.
        TearDown();
        SetUp();
        start_level(level);
        SceneObject* tag = make("tag1");
        tag->transform().set_local_scale(Vec3(0.0f));
        make("Hints")->add_component<tagScrript>();
        gm().firsttimetag = true;
        gm().showtag = true;
        run_for(1.05f);
        if (level != 1) {
            EXPECT_EQ(tag->transform().local_scale(), Vec3(0.0f));
            // On level 2 the flag stays set as well, so the hint has not been used up.
            EXPECT_TRUE(gm().firsttimetag);
            continue;
        }
        EXPECT_FALSE(gm().firsttimetag);
        EXPECT_NEAR(tag->transform().local_scale().x, 1.0f, 1e-3f);
        // The total is now 7.95 seconds: about one to appear and nearly seven on display. The last
        // run ends at 9.15, after the tag has shrunk away.
        run_for(6.9f);
        EXPECT_NEAR(tag->transform().local_scale().x, 1.0f, 1e-3f) << "stays seven seconds";
        run_for(1.2f);
        EXPECT_NEAR(tag->transform().local_scale().x, 0.0f, 1e-3f);
    }
}

} // namespace
} // namespace th::test
