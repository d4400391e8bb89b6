// The back key in play, on the real gameplay scene: it pauses as the pause button does, resumes from the pause
// popup, and does nothing while a dialog has the game stopped.
#include "engine/time/clock.h"

#include "game/gameplay/game_controller.h"
#include "game/state/game_manager.h"

#include "tests/game/frontend/front_end_fixture.h"

namespace th::test {
namespace {

class BackKeyInPlayTest : public FrontEndTest {
protected:
    void play(int level) {
        store_first_run_answers();
        launch();
        GameManager::Instance().i_CurrentLevel = level;
        open_scene("Gameplay");
        run_for(1.0f);
        director = GameController::instance;
        ASSERT_NE(director, nullptr);
    }
    std::vector<int> popups() { return director->active_popup_indices(); }

    GameController* director = nullptr;
};

TEST_F(BackKeyInPlayTest, PausesAndResumesFromThePausePopup) {
    play(1);
    ASSERT_TRUE(popups().empty());
    key("escape");
    EXPECT_TRUE(GameManager::Instance().pause);
    EXPECT_EQ(popups(), std::vector<int>{0});
    EXPECT_EQ(clock().time_scale(), 0.0f);
    EXPECT_EQ(analytics_->count("GamePlay Interstitial=Pause"), 1);
    key("escape");
    EXPECT_FALSE(GameManager::Instance().pause);
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(clock().time_scale(), 1.0f);
}

TEST_F(BackKeyInPlayTest, DoesNothingBehindAnOutcomeDialog) {
    play(1);
    director->ShowLevelCompleteDialog();
    frames(1);
    ASSERT_EQ(popups(), std::vector<int>{2});
    key("escape");
    EXPECT_FALSE(GameManager::Instance().pause);
    EXPECT_EQ(popups(), std::vector<int>{2});
}

} // namespace
} // namespace th::test
