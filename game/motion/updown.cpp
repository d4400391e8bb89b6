/*
 * Requests one linear tween at creation, and only if the current level's row has `rises` set; the
 * level is read once, so it must be known by then.
 */
#include "game/motion/updown.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/tween/tween_service.h"

#include "game/levels/level_table.h"
#include "game/state/game_manager.h"

namespace th {

void updown::describe(TypeInfo<updown>&) {}

void updown::awake() {
    if (!level_row(GameManager::Instance().i_CurrentLevel).motion.rises) return;
    tweens().move(object(), {.y = 0.00034f, .speed = 0.003f, .ease = Ease::Linear, .local = true});
}

} // namespace th
