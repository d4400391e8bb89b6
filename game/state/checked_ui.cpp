#include "game/state/checked_ui.h"

#include "engine/core/renderer.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite_button.h"
#include "engine/ui/ui_graphic.h"

#include "game/state/checked_objects.h"

namespace th::checked {

void set_renderer(const Component& who, SceneObject* object, bool on) {
    if (Renderer* r = component<Renderer>(who, object)) r->set_enabled(on);
}

void set_button(const Component& who, SceneObject* object, bool on) {
    if (!object) return;
    if (auto* b = object->get_component<SpriteButton>()) {
        b->set_enabled(on);
    } else if (auto* b2 = object->get_component<Button>()) {
        b2->set_enabled(on);
    } else {
        report_missing(who, "button on '" + object->name() + "'");
    }
}

void set_hud(const Component& who, bool on, bool button_too) {
    set_renderer(who, find(who, "TimerText"), on);
    set_renderer(who, find(who, "TimerBg"), on);
    SceneObject* pause = find(who, "PauseBtn");
    set_renderer(who, pause, on);
    if (button_too) set_button(who, pause, on);
    // The clock icon and its accent belong to the countdown and the reset button sits beside the pause button:
    // they come and go with them, so none is left alone on screen, showing through a dialog's backdrop
    for (const char* name : {"TimerIcon", "TimerAccent", "refresh"}) {
        SceneObject* o = who.world().find(name);
        if (Renderer* r = o ? o->get_component<Renderer>() : nullptr) r->set_enabled(on);
        if (o && button_too && o->get_component<Button>()) set_button(who, o, on);
    }
}

void set_slider(const Component& who, SceneObject* object, float value) {
    if (Slider* s = component<Slider>(who, object)) s->set_value(value);
}

void set_image_alpha(const Component& who, SceneObject* object, float alpha) {
    if (auto* g = component<UiGraphic>(who, object)) g->color.a = alpha;
}

} // namespace th::checked
