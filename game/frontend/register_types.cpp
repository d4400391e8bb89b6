/*
 * Ties each front-end class to a text name spelled like the class, so the registry can find the
 * type by that name. All of it happens in one call on a registry the caller supplies. A new
 * front-end class needs its header above and its own line in the list.
 */
#include "game/frontend/register_types.h"

#include "engine/core/registry.h"

#include "game/frontend/blinktext.h"
#include "game/frontend/board.h"
#include "game/frontend/boatmove.h"
#include "game/frontend/cams_handler.h"
#include "game/frontend/cursor_lock_hide.h"
#include "game/frontend/levelselection.h"
#include "game/frontend/levelselection1.h"
#include "game/frontend/loadingrota.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/main_menu1.h"
#include "game/frontend/menu_camera.h"
#include "game/frontend/menu_controller.h"
#include "game/frontend/panel_switch.h"
#include "game/frontend/ranking_list.h"
#include "game/frontend/rate_us_script.h"
#include "game/frontend/selection_controller.h"
#include "game/frontend/selection_scene.h"
#include "game/frontend/set_fps.h"
#include "game/frontend/testscript.h"
#include "game/frontend/textfield.h"

namespace th {

void register_frontend_types(TypeRegistry& registry) {
    // MenuController stands for the whole list: it is added first, so finding it means an earlier
    // call has run and a repeat adds nothing.
    if (registry.find("MenuController")) return;
    // The compiler does not compare the text with the class, so a misspelt name would build and
    // then not be found under the right one.
    registry.add<MenuController>("MenuController");
    registry.add<SelectionController>("SelectionController");
    registry.add<RateUsScript>("RateUsScript");
    registry.add<levelselection>("levelselection");
    registry.add<boatmove>("boatmove");
    registry.add<levelselection1>("levelselection1");
    registry.add<SelectionScene>("SelectionScene");
    registry.add<MainMenu>("MainMenu");
    registry.add<MainMenu1>("MainMenu1");
    registry.add<MenuCamera>("MenuCamera");
    registry.add<textfield>("textfield");
    registry.add<Blinktext>("Blinktext");
    registry.add<loadingrota>("loadingrota");
    registry.add<Ranking_list>("Ranking_list");
    registry.add<BOARD>("BOARD");
    registry.add<SetFPS>("SetFPS");
    registry.add<CursorLockHide>("CursorLockHide");
    registry.add<Testscript>("Testscript");
    registry.add<CamsHandler>("CamsHandler");
    registry.add<PanelSwitch>("PanelSwitch");
}

} // namespace th
