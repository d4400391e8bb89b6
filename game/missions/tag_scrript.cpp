/*
 * Shows a hint once on level 1. update() waits for both tag flags, starts the growth of the tag
 * object and clears firsttimetag; the end of that tween calls hidetags(), which shrinks the tag
 * again.
 */
#include "game/missions/tag_scrript.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/tween/tween_service.h"

#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

namespace {
const char* const kTag = "tag1";
}

void tagScrript::describe(TypeInfo<tagScrript>& t) {
    t.method("hidetags", &tagScrript::hidetags);
}

void tagScrript::update() {
    GameManager& gm = GameManager::Instance();
    if (!gm.firsttimetag || !gm.showtag || gm.i_CurrentLevel != 1) return;
    if (SceneObject* tag = checked::find(*this, kTag)) {
        tweens().scale(
            *tag,
            TweenRequest{.duration = kGrowSeconds, .complete_target = ObjectRef(&object()), .on_complete = "hidetags"}
                .to(Vec3(1.0f)));
    }
    // Cleared even when the tag was not found, so the search is not repeated every frame.
    gm.firsttimetag = false;
}

void tagScrript::hidetags() {
    if (SceneObject* tag = checked::find(*this, kTag)) {
        // The delay starts when the growth ends, so the tag is gone 1 + 7 + 1 = 9 seconds after it
        // first appeared.
        tweens().scale(*tag, TweenRequest{.duration = kGrowSeconds, .delay = kShowSeconds}.to(Vec3(0.0f)));
    }
}

} // namespace th
