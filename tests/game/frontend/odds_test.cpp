// The small front-end behaviours: the captain's log (name entry and ranking board) on the real menu, the
// blinking text, the loading icon, the frame-rate, cursor, camera and animator helpers.
#include "engine/kits/animation/animation.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

#include "game/frontend/blinktext.h"
#include "game/frontend/board.h"
#include "game/frontend/cursor_lock_hide.h"
#include "game/frontend/loadingrota.h"
#include "game/frontend/menu_camera.h"
#include "game/frontend/ranking_list.h"
#include "game/frontend/set_fps.h"
#include "game/frontend/testscript.h"
#include "game/state/game_manager.h"

#include "tests/game/frontend/front_end_fixture.h"

namespace th::test {
namespace {

// Each test starts with the log already open on the real menu. The first-run answers are stored
// before the launch, because the policy panel would otherwise lie over the button. A fatal failure
// in SetUp keeps the test body from running.
class CaptainsLogTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        store_first_run_answers();
        launch();
        frames(2);
        tap("MenuUI/MenuButtons/LogBtn");
        ASSERT_TRUE(shown("MenuDialogs/CaptainsLog"));
    }
    Color prompt_colour() { return at("MenuDialogs/CaptainsLog/Panel/Prompt")->get_component<Text>()->color; }
};

TEST_F(CaptainsLogTest, TheBoardNumbersItsNeverFilledRows) {
    for (int r = 1; r <= 8; ++r) {
        std::string row = std::to_string(r);
        EXPECT_EQ(at("MenuDialogs/CaptainsLog/Panel/Board/rank" + row)->get_component<Text>()->text, row + ".");
        EXPECT_EQ(at("MenuDialogs/CaptainsLog/Panel/Board/name" + row)->get_component<Text>()->text, "");
    }
    tap("MenuDialogs/CaptainsLog/Panel/CloseLog");
    EXPECT_FALSE(shown("MenuDialogs/CaptainsLog"));
}

// The two waits enclose the five seconds: after 4.9 the prompt is still red, and 0.2 later, at
// 5.1, it is black again. An empty name must also store nothing and leave the player in the menu.
TEST_F(CaptainsLogTest, AnEmptyNameTurnsThePromptRedForFiveSeconds) {
    tap("MenuDialogs/CaptainsLog/Panel/ok");
    EXPECT_EQ(prompt_colour(), (Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(store().has_key("USER_NAME"));
    EXPECT_EQ(scene_name(), "MainMenu");
    run_for(4.9f);
    EXPECT_EQ(prompt_colour().r, 1.0f);
    run_for(0.2f);
    EXPECT_EQ(prompt_colour(), (Color{0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(CaptainsLogTest, ANameIsStoredAsItIsAndTheLogSetsSail) {
    // Quotes and SQL in a name are only text: the store binds it as a parameter
    const std::string name = "Ada'); DROP TABLE prefs";
    tap("MenuDialogs/CaptainsLog/Panel/NameField");
    // Typed text goes to the field that has the focus, which is why the field is tapped first.
    ui().type_text(name);
    frames(1);
    tap("MenuDialogs/CaptainsLog/Panel/ok");
    EXPECT_EQ(store().get_string("USER_NAME", ""), name);
    EXPECT_TRUE(GameManager::Instance().playername);
    EXPECT_EQ(scene_name(), "Gameplay");
    EXPECT_EQ(store().get_int("Privacy", 0), 1) << "the store still holds its other keys";
}

// These tests build their own small objects inside the running menu scene, so no screen has to be
// opened for them.
class OddsTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        store_first_run_answers();
        launch();
        frames(1);
    }
    SceneObject* make(const std::string& name) { return world().create_object(name); }
};

// One period lasts four seconds, two red and two white. The first look is red, the one at about 2
// seconds white and the one at about 4 seconds red again. The flag is then cleared inside the
// second period, which still runs to its end; the third finds it clear and stops. Six more seconds
// with the flag set again cover more than a whole period, so a restart would show.
TEST_F(OddsTest, BlinkingFollowsTheFlagAtTheStartOfEachPeriod) {
    GameManager::Instance().blink = true;
    SceneObject* o = make("Warning");
    auto* mesh = o->add_component<TextMesh>();
    o->add_component<Blinktext>();
    frames(1);
    EXPECT_EQ(mesh->color, (Color{1.0f, 0.0f, 0.0f, 1.0f}));
    run_for(2.05f);
    EXPECT_EQ(mesh->color, (Color{1.0f, 1.0f, 1.0f, 1.0f}));
    run_for(2.0f);
    EXPECT_EQ(mesh->color, (Color{1.0f, 0.0f, 0.0f, 1.0f})) << "a second period";
    // A period that begins with the flag clear ends the blinking for good
    GameManager::Instance().blink = false;
    run_for(4.0f);
    Color settled = mesh->color;
    GameManager::Instance().blink = true;
    run_for(6.0f);
    EXPECT_EQ(mesh->color, settled);
}

TEST_F(OddsTest, ATextThatStartsWithoutTheFlagNeverBlinks) {
    GameManager::Instance().blink = false;
    SceneObject* o = make("Warning");
    auto* mesh = o->add_component<TextMesh>();
    // The colour is neither the red nor the white of the blinking, so a single write by the
    // component would show.
    mesh->color = (Color{0.2f, 0.3f, 0.4f, 1.0f});
    o->add_component<Blinktext>();
    frames(1);
    GameManager::Instance().blink = true;
    run_for(5.0f);
    EXPECT_EQ(mesh->color, (Color{0.2f, 0.3f, 0.4f, 1.0f}));
}

TEST_F(OddsTest, TheLoadingIconTurnsForEver) {
    SceneObject* o = make("Spinner");
    o->add_component<loadingrota>();
    frames(1);
    EXPECT_TRUE(tweens().is_running(*o, TweenKind::Rotate));
    // Forty seconds hold three whole loops of 10.8 seconds, 32.4 in all, and part of a fourth, so
    // the restart is tested more than once.
    run_for(40.0f);
    EXPECT_TRUE(tweens().is_running(*o, TweenKind::Rotate)) << "one loop is 10.8 s; it starts again";
}

TEST_F(OddsTest, TheBoardWritesFilledNamesAndBlanksEmptyOnes) {
    // The names are static and shared with the other tests, so the old list is kept here and put
    // back at the end.
    auto saved = Ranking_list::NAMES_;
    Ranking_list::NAMES_ = {std::string("Ada"), std::string(""), std::nullopt, std::string("Grace"),
                            std::nullopt,       std::nullopt,    std::nullopt, std::nullopt};
    for (int r = 1; r <= 8; ++r) {
        make("rank" + std::to_string(r))->add_component<Text>();
        make("name" + std::to_string(r))->add_component<Text>();
    }
    auto* board = make("Board")->add_component<BOARD>();
    // The placeholder "x" must not survive in a row: the board replaces it with the number or
    // leaves the row blank. The dot is added only when a row is written, as RANKS_ itself holds
    // the bare number.
    board->RANKS_.assign(8, "x");
    frames(1);
    board->SetData();
    auto text = [this](const std::string& n) { return world().find(n)->get_component<Text>()->text; };
    EXPECT_EQ(text("rank1"), "1.");
    EXPECT_EQ(text("name1"), "Ada");
    EXPECT_EQ(text("rank2"), "") << "an empty name leaves its row blank";
    EXPECT_EQ(text("name2"), "");
    EXPECT_EQ(text("rank3"), "3.") << "a never-filled slot counts as filled";
    EXPECT_EQ(text("rank4"), "4.");
    EXPECT_EQ(text("name4"), "Grace");
    Ranking_list::NAMES_ = saved;
}

// The board expects eight ranks and gets three, so index 3 is the first one missing. It is
// reported and skipped, and the slots before it are still filled: RANKS_[2] becomes "3".
TEST_F(OddsTest, AShortRankListIsReportedAndTheRestStillWorks) {
    auto* board = make("Board")->add_component<BOARD>();
    board->RANKS_.assign(3, "");
    frames(1);
    EXPECT_GT(logged("BOARD on 'Board': RANKS_[3] is missing; skipped"), 0);
    EXPECT_EQ(board->RANKS_[2], "3");
}

TEST_F(OddsTest, DeviceHelpersAskOnceAndTheMenuCameraLeavesGarages) {
    make("Fps")->add_component<SetFPS>();
    make("Cursor")->add_component<CursorLockHide>();
    frames(3);
    EXPECT_EQ(dev().target_frame_rate(), 60);
    EXPECT_FALSE(dev().cursor_visible());
    EXPECT_TRUE(dev().cursor_locked());
    // Three frames have passed, so a request repeated each frame would count 3 here.
    EXPECT_EQ(dev().count("cursor_locked 1"), 1) << "locked every frame, asked once";

    SceneObject* cam = make("Cam");
    cam->add_component<MenuCamera>();
    frames(1);
    EXPECT_TRUE(cam->active_self()) << "not a garage";

    auto* anim = make("Runner")->add_component<Animator>();
    // The parameter starts as true, so the false below shows that the script cleared it. The
    // spelling has to match the name the script uses.
    anim->add_parameter("Runing", AnimatorParamType::Bool).flag = true;
    anim->object().add_component<Testscript>();
    frames(1);
    EXPECT_FALSE(anim->get_bool("Runing"));
}

} // namespace
} // namespace th::test
