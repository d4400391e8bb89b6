/*
 * Slides its object from side to side without end, through two methods that each start a move and
 * schedule the other by name.
 */
#include "game/motion/finish_move.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tween_service.h"

namespace th {

void FinishMove::describe(TypeInfo<FinishMove>& t) {
    t.method("MoveLeft", &FinishMove::MoveLeft);
    t.method("MoveRight", &FinishMove::MoveRight);
}

void FinishMove::awake() {
    MoveLeft();
}

void FinishMove::MoveLeft() {
    tweens().move(object(), {.x = -3.5f, .duration = 2.0f, .ease = Ease::Linear, .local = true});
    // The wait equals the tween's duration, so the way back starts as this move ends; change both
    // together.
    invoke(*this, "MoveRight", 2.0f);
}

void FinishMove::MoveRight() {
    tweens().move(object(), {.x = 3.5f, .duration = 2.0f, .ease = Ease::Linear, .local = true});
    invoke(*this, "MoveLeft", 2.0f);
}

} // namespace th
