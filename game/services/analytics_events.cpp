/*
 * Maps analytics enumerators to fixed strings through three overloads, the argument's enum type
 * picking the table. The switches have no default case, so a compiler that checks enum switches
 * can point out an enumerator added without its string. The results are string literals: they stay
 * valid for the whole run and callers must not free them.
 */
#include "game/services/analytics_events.h"

namespace th {

const char* name_of(analyticsScenes v) {
    switch (v) {
    case analyticsScenes::MainMenu: return "MainMenu";
    case analyticsScenes::LevelsSelection: return "LevelsSelection";
    case analyticsScenes::GamePlay: return "GamePlay";
    case analyticsScenes::MiniGame: return "MiniGame";
    }
    // Reached only by a value outside the enumeration, such as 4 cast to the type, since the four
    // enumerators return above.
    return "Unknown";
}

const char* name_of(analyticsGameEvents v) {
    switch (v) {
    case analyticsGameEvents::PlayButtonClicked: return "PlayButtonClicked";
    case analyticsGameEvents::LevelsSelected: return "LevelsSelected";
    case analyticsGameEvents::LevelFailed: return "LevelFailed";
    case analyticsGameEvents::LevelCompleted: return "LevelCompleted";
    case analyticsGameEvents::PauseClicked: return "PauseClicked";
    case analyticsGameEvents::ResumedFromPause: return "ResumedFromPause";
    case analyticsGameEvents::ReturnToMenuFromPause: return "ReturnToMenuFromPause";
    case analyticsGameEvents::LevelRestarted: return "LevelRestarted";
    case analyticsGameEvents::NextLevelClicked: return "NextLevelClicked";
    case analyticsGameEvents::MovedToMainMenuFromLevelFail: return "MovedToMainMenuFromLevelFail";
    case analyticsGameEvents::MovedToMainMenuFromLevelComplete: return "MovedToMainMenuFromLevelComplete";
    case analyticsGameEvents::QuitedGame: return "QuitedGame";
    case analyticsGameEvents::GamePlayStartWithLevel: return "GamePlayStartWithLevel";
    }
    return "Unknown";
}

// Ads names fill the same parameter-key position in a report as game event names do.
const char* name_of(analyticsAdsEvents v) {
    switch (v) {
    case analyticsAdsEvents::Banner: return "Banner";
    case analyticsAdsEvents::Interstitial: return "Interstitial";
    case analyticsAdsEvents::RewardedAdShown: return "RewardedAdShown";
    case analyticsAdsEvents::RewardGiven: return "RewardGiven";
    }
    return "Unknown";
}

} // namespace th
