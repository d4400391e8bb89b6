/*
 * Adds the gameplay behaviours to the type registry, each under a string name by which other code
 * can refer to it, as gameoverTrigger does with "GameController".
 */
#include "game/gameplay/register_types.h"

#include "engine/core/registry.h"

#include "game/gameplay/cut_scene.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_win.h"
#include "game/gameplay/gameover.h"
#include "game/gameplay/gameover_trigger.h"
#include "game/gameplay/level_complete.h"
#include "game/gameplay/level_handler.h"
#include "game/gameplay/level_loader.h"
#include "game/gameplay/terrain_game_over.h"
#include "game/gameplay/time_handler.h"
#include "game/gameplay/timer.h"
#include "game/gameplay/timerincrease.h"

namespace th {

void register_gameplay_types(TypeRegistry& registry) {
    // One name stands for the whole set: once "GameController" is known, nothing below is added.
    // Registering it separately beforehand would therefore leave out the other classes.
    if (registry.find("GameController")) return;
    registry.add<GameController>("GameController");
    registry.add<GameWin>("GameWin");
    registry.add<LevelComplete>("LevelComplete");
    registry.add<TimeHandler>("TimeHandler");
    registry.add<Timer>("Timer");
    registry.add<timerincrease>("timerincrease");
    registry.add<CutScene>("CutScene");
    registry.add<gameover>("gameover");
    registry.add<gameoverTrigger>("gameoverTrigger");
    registry.add<terrainGameOver>("terrainGameOver");
    registry.add<LevelHandler>("LevelHandler");
    registry.add<LevelLoader>("LevelLoader");
}

} // namespace th
