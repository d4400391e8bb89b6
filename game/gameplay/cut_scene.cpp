/*
 * Raises a flag on the shared controlshide instance when enabled and lowers it when disabled. A
 * missing instance is reported, and the flag step is skipped.
 */
#include "game/gameplay/cut_scene.h"

#include "engine/core/registry.h"

#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/vehicles/controlshide.h"

namespace th {

void CutScene::describe(TypeInfo<CutScene>& t) {
    t.field("isLastCutScene", &CutScene::isLastCutScene);
}

void CutScene::on_enable() {
    if (controlshide* ch = controlshide::instance.get()) {
        ch->cutScene = true;
    } else {
        checked::report_missing(*this, "controlshide.instance");
    }
}

void CutScene::on_disable() {
    // Leaving the flag raised keeps the countdown held after the last cut scene has gone inactive.
    if (isLastCutScene) return;
    if (controlshide* ch = controlshide::instance.get()) {
        ch->cutScene = false;
    } else {
        checked::report_missing(*this, "controlshide.instance");
    }
}

} // namespace th
