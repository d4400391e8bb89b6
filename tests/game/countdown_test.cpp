/*
 * Runs the level countdown in a level built by build_director, steps the engine with frames and
 * run_for, then reads the shared state in gm() and the text, colour and sound of the timer object.
 * Most tests set the timer or a flag first, let a known stretch of time pass and compare. One
 * frame takes 1/60 s off the timer, so expected values allow for frames already run. A count-up
 * clock and the time pickups are tested alongside.
 */
#include "engine/tween/tween_service.h"

#include "game/gameplay/timer.h"
#include "game/gameplay/timerincrease.h"

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

class CountdownTest : public GameTest {
protected:
    // The frame run here already counts down once, so a test begins one frame into the level.
    Director start_level(int level) {
        Director d = build_director(world(), level);
        frames(1);
        return d;
    }
    static std::string text(const Director& d) { return d.timer_text->get_component<TextMesh>()->text; }
    static Color colour(const Director& d) { return d.timer_text->get_component<TextMesh>()->color; }
};

TEST_F(CountdownTest, FormatKeepsTwoDigitsAndTheSign) {
    EXPECT_EQ(TimeHandler::format_time(4, 5), "04:05");
    EXPECT_EQ(TimeHandler::format_time(2, 59), "02:59");
    EXPECT_EQ(TimeHandler::format_time(0, 0), "00:00");
    EXPECT_EQ(TimeHandler::format_time(12, 30), "12:30");
    // The minus sign comes on top of the two digits and is kept in both parts.
    EXPECT_EQ(TimeHandler::format_time(-1, -1), "-01:-01");
}

TEST_F(CountdownTest, FirstCountingFrameShowsOneSecondLess) {
    Director d = start_level(1);
    // Parts are rounded down, so a timer one frame short of 3:00 already reads 2 minutes and 59
    // seconds.
    EXPECT_EQ(text(d), "02:59");
    EXPECT_FLOAT_EQ(gm().f_Munites, 2.0f);
    EXPECT_FLOAT_EQ(gm().f_Seconds, 59.0f);
    run_for(1.0f);
    EXPECT_EQ(text(d), "02:58");
}

TEST_F(CountdownTest, LastFifteenSecondsPulseBlinkAndTick) {
    Director d = start_level(4);
    // Two frames leave about 15.017 s, still above the limit; three more leave about 14.967 s, so
    // the warning starts within the second batch.
    gm().timer = 15.05f;
    frames(2);
    EXPECT_FALSE(gm().blink);
    EXPECT_EQ(d.timer_bg->transform().local_scale(), Vec3(3.0f));
    frames(3);
    EXPECT_TRUE(gm().blink);
    EXPECT_TRUE(d.countdown->warning_started());
    EXPECT_TRUE(tweens().is_running(*d.timer_bg, TweenKind::Scale));
    EXPECT_TRUE(d.timer_text->get_component<AudioSource>()->is_playing());
    EXPECT_EQ(colour(d), (Color{1.0f, 0.15f, 0.1f, 1.0f}));
    run_for(2.1f);
    EXPECT_EQ(colour(d), (Color{1.0f, 1.0f, 1.0f, 1.0f})) << "two seconds red, then white";
    // Ten more seconds end the warning on the next frame
    d.director->timeing();
    // About 12.9 s were left, and ten more make about 22.9 s. Being above 15 s again must undo the
    // scale, tween, sound and colour together.
    frames(1);
    EXPECT_FALSE(gm().blink);
    EXPECT_FALSE(d.countdown->warning_started());
    EXPECT_EQ(d.timer_bg->transform().local_scale(), Vec3(3.0f));
    EXPECT_FALSE(tweens().is_running(*d.timer_bg, TweenKind::Scale));
    EXPECT_FALSE(d.timer_text->get_component<AudioSource>()->is_playing());
    EXPECT_EQ(colour(d), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(CountdownTest, CutSceneFreezesTheCount) {
    Director d = start_level(5);
    std::string before = text(d);
    float t = gm().timer;
    d.hide->cutScene = true;
    run_for(2.0f);
    EXPECT_FLOAT_EQ(gm().timer, t);
    EXPECT_EQ(text(d), before);
    d.hide->cutScene = false;
    run_for(1.0f);
    // Only the second after the cut scene is counted; the tolerance is a little over one frame.
    EXPECT_NEAR(gm().timer, t - 1.0f, 0.02f);
}

TEST_F(CountdownTest, DisarmedCountdownKeepsItsText) {
    Director d = start_level(6);
    gm().b_IsTimeEnable = false;
    // The countdown would never write this text itself, so a single refresh would show up as a
    // change.
    d.timer_text->get_component<TextMesh>()->text = "kept";
    float t = gm().timer;
    run_for(1.0f);
    EXPECT_EQ(text(d), "kept");
    EXPECT_FLOAT_EQ(gm().timer, t);
}

TEST_F(CountdownTest, GoingBelowZeroFailsTheLevelAsABackstop) {
    // The countdown alone, without a director to end the level at one second
    make("Hider")->add_component<controlshide>();
    SceneObject* text_object = make("TimerText");
    auto* mesh = text_object->add_component<TextMesh>();
    auto* countdown = text_object->add_component<TimeHandler>();
    countdown->timer = Ref<TextMesh>(mesh);
    // One frame takes this to about -0.0067 s. Rounding down gives -1 for both minutes and
    // seconds, hence the "-01:-01" checked below.
    gm().timer = 0.01f;
    gm().b_IsTimeEnable = true;
    frames(1);
    EXPECT_TRUE(gm().b_IsGameOver);
    EXPECT_TRUE(gm().gameover);
    EXPECT_FALSE(gm().b_IsTimeEnable);
    EXPECT_EQ(mesh->text, "-01:-01");
    EXPECT_TRUE(logs_.contains("Time is up"));
}

TEST_F(CountdownTest, TimeBonusExtendsTheCountdownAndShowsOnTheHud) {
    Director d = start_level(1);
    float t = gm().timer;
    TimeBonus::grant(7.0f);
    frames(1);
    // The grant adds 7 s, and the one frame run since then takes 1/60 s off.
    EXPECT_NEAR(gm().timer, t + 7.0f - 1.0f / 60.0f, 1e-3f);
    EXPECT_NE(text(d).find("+7 s"), std::string::npos);
    run_for(2.1f);
    EXPECT_EQ(text(d).find("+7 s"), std::string::npos);
}

TEST_F(CountdownTest, CountUpClock) {
    SceneObject* o = make("Clock");
    auto* label = o->add_component<Text>();
    auto* clock_behaviour = o->add_component<Timer>();
    clock_behaviour->timerLabel = Ref<Text>(label);
    // 90 frames are 1.5 s, so the label should read about "00 : 01 : 50". The first ten characters
    // are fixed, and two hundredths of slack cover one frame.
    frames(90);
    EXPECT_EQ(label->text.substr(0, 10), "00 : 01 : ");
    int hundredths = std::stoi(label->text.substr(10));
    EXPECT_NEAR(hundredths, 50, 2);
}

TEST_F(CountdownTest, TimePickupsGiveTheirBonusAndComeBack) {
    Director d = start_level(2);
    SceneObject* vessel = d.vessel;
    SceneObject* t1 = make("t1");
    SceneObject* t2 = make("t2");
    SceneObject* other = make("buoy");
    for (SceneObject* p : {t1, t2}) {
        p->set_tag("timer1");
        p->add_component<BoxCollider>()->set_trigger(true);
    }
    other->add_component<BoxCollider>()->set_trigger(true);
    SceneObject* chime = make("Chime");
    auto* chime_source = chime->add_component<AudioSource>();
    // Keeps the source silent until a pickup starts it, so is_playing below proves the pickup did.
    chime_source->play_on_awake = false;
    chime_source->set_clip("pickup");
    auto* pickups = vessel->add_component<timerincrease>();
    pickups->timers = {ObjectRef(t1), ObjectRef(t2), ObjectRef(other)};
    pickups->sound = ObjectRef(chime);
    const float bonus[3] = {10.0f, 12.0f, 15.0f};
    // The bonus is one of three values, so the test asks which one was chosen instead of assuming
    // it.
    float expected = bonus[pickups->bonus_choice()];

    float t = gm().timer;
    // No frame runs between these direct calls, so the timer can be compared without a countdown
    // share.
    pickups->on_trigger_enter(*other->get_component<Collider>());
    EXPECT_FLOAT_EQ(gm().timer, t) << "other tags are ignored";
    pickups->on_trigger_enter(*t1->get_component<Collider>());
    EXPECT_FALSE(t1->active_self());
    EXPECT_FLOAT_EQ(gm().timer, t + expected);
    EXPECT_TRUE(chime_source->is_playing());
    // Separates the two pickups in time: at the first check below t1 was taken 20.1 s ago and t2
    // 15.1 s ago, at the last one 25.2 s and 20.2 s.
    run_for(5.0f);
    pickups->on_trigger_enter(*t2->get_component<Collider>());
    EXPECT_FALSE(t2->active_self());
    // Both pending returns show the entry of the last pickup taken
    run_for(15.1f);
    EXPECT_TRUE(t2->active_self());
    EXPECT_FALSE(t1->active_self());
    run_for(5.1f);
    EXPECT_FALSE(t1->active_self());
}

} // namespace
} // namespace th::test
