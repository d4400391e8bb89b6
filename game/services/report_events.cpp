/*
 * Turns button and game events into analytics reports, each with a fixed scene and event constant.
 * LevelClicked stores the chosen level in levelNo, and the gameplay reports send that number as
 * text. The number belongs to this one component: another ReportEvents object has its own levelNo
 * and needs its own value.
 */
#include "game/services/report_events.h"

#include <string>

#include "engine/core/registry.h"

#include "game/services/analytics_unity.h"

namespace th {

void ReportEvents::describe(TypeInfo<ReportEvents>& t) {
    t.field("levelNo", &ReportEvents::levelNo);
    t.method("PlayClicked", &ReportEvents::PlayClicked);
    t.method("LevelClicked", &ReportEvents::LevelClicked);
    t.method("PauseClicked", &ReportEvents::PauseClicked);
    t.method("ResumeClicked", &ReportEvents::ResumeClicked);
    t.method("Levelfailed", &ReportEvents::Levelfailed);
    t.method("LevelCleared", &ReportEvents::LevelCleared);
    t.method("GameplayStarted", &ReportEvents::GameplayStarted);
    t.method("GameQuited", &ReportEvents::GameQuited);
}

// Sent from the main menu, before a level is chosen, so it passes no level number.
void ReportEvents::PlayClicked() {
    AnalyticsUnity::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::PlayButtonClicked);
}

void ReportEvents::LevelClicked(int levelNoSelected) {
    // Stored before reporting, so this report and the later ones carry the new level. After
    // LevelClicked(7), PauseClicked sends "7"; without a click, the value set on the object or the
    // default 0 is sent.
    levelNo = levelNoSelected;
    AnalyticsUnity::EventReport(analyticsScenes::LevelsSelection, analyticsGameEvents::LevelsSelected,
                                std::to_string(levelNo));
}

void ReportEvents::PauseClicked() {
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::PauseClicked, std::to_string(levelNo));
}

void ReportEvents::ResumeClicked() {
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::ResumedFromPause,
                                std::to_string(levelNo));
}

void ReportEvents::Levelfailed() {
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed, std::to_string(levelNo));
}

void ReportEvents::LevelCleared() {
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                std::to_string(levelNo));
}

void ReportEvents::GameplayStarted() {
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                std::to_string(levelNo));
}

void ReportEvents::GameQuited() {
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::QuitedGame, std::to_string(levelNo));
}

} // namespace th
