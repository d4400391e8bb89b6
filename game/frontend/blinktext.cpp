/*
 * Blinks a text between red and white for as long as GameManager.blink is set. start() launches
 * blinkEffect(), which paints through colour() and starts itself anew after each cycle of four
 * seconds.
 */
#include "game/frontend/blinktext.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/time/scheduler.h"
#include "engine/ui/text.h"

#include "game/state/checked_report.h"
#include "game/state/game_manager.h"

namespace th {

void Blinktext::describe(TypeInfo<Blinktext>& t) {
    t.method("blinkEffect", &Blinktext::blinkEffect);
}

void Blinktext::start() {
    start_routine(*this, blinkEffect());
}

// TextMesh is tried first, so an object that has both components changes only that one.
void Blinktext::colour(const Color& c) {
    if (auto* mesh = object().get_component<TextMesh>()) {
        mesh->color = c;
    } else if (auto* text = object().get_component<Text>()) {
        text->color = c;
    } else {
        checked::report_missing(*this, "TextMesh on '" + object().name() + "'");
    }
}

Routine Blinktext::blinkEffect() {
    // The flag is read once per cycle, so clearing it midway still lets the text reach white
    // before the blinking stops. Nothing here restarts the routine after that.
    if (!GameManager::Instance().blink) co_return;
    colour(Color{1.0f, 0.0f, 0.0f, 1.0f});
    co_await wait_seconds(2.0f);
    colour(Color{1.0f, 1.0f, 1.0f, 1.0f});
    co_await wait_seconds(2.0f);
    start_routine(*this, blinkEffect());
}

} // namespace th
