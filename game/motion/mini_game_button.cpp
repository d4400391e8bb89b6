/*
 * Plays the click when a sound manager exists, reports the press and then loads the course scene;
 * MiniGameBtn is registered by name so that scene data can call it.
 */
#include "game/motion/mini_game_button.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

#include "game/services/analytics_unity.h"
#include "game/state/sounds_manager.h"

namespace th {

void MiniGameButton::describe(TypeInfo<MiniGameButton>& t) {
    t.method("MiniGameBtn", &MiniGameButton::MiniGameBtn);
}

void MiniGameButton::MiniGameBtn() {
    if (SoundsManager* s = SoundsManager::instance.get()) s->Play_Sound(SoundsLocation::PlayBtnSoun);
    AnalyticsUnity::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::PlayButtonClicked, "=MiniGame");
    world().load_scene("MiniGame");
}

} // namespace th
