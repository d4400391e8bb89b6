#pragma once
// The analytics vocabulary. The names are the wire format: event names and parameter keys are spelled
// exactly as the enumerators.
namespace th {

enum class analyticsScenes { MainMenu = 0, LevelsSelection = 1, GamePlay = 2, MiniGame = 3 };

enum class analyticsGameEvents {
    PlayButtonClicked = 0,
    LevelsSelected = 1,
    LevelFailed = 2,
    LevelCompleted = 3,
    PauseClicked = 4,
    ResumedFromPause = 5,
    ReturnToMenuFromPause = 6,
    LevelRestarted = 7,
    NextLevelClicked = 8,
    MovedToMainMenuFromLevelFail = 9,
    MovedToMainMenuFromLevelComplete = 10,
    QuitedGame = 11,
    GamePlayStartWithLevel = 12,
};

enum class analyticsAdsEvents { Banner = 0, Interstitial = 1, RewardedAdShown = 2, RewardGiven = 3 };

// The enumerator's name; "Unknown" for a value outside the enumeration
const char* name_of(analyticsScenes v);
const char* name_of(analyticsGameEvents v);
const char* name_of(analyticsAdsEvents v);

} // namespace th
