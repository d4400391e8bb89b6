/*
 * Takes the player's name and leads to the gameplay scene. Play either stores the name and loads
 * that scene, or reddens the prompt and schedules wait, which blackens it again. The menu method
 * leaves for scene 0 without storing anything.
 */
#include "game/frontend/textfield.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/runtime/engine.h"
#include "engine/time/scheduler.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"

namespace th {

void textfield::describe(TypeInfo<textfield>& t) {
    t.field("name", &textfield::name);
    t.field("okbutton", &textfield::okbutton);
    t.field("text1", &textfield::text1);

    t.method("Play", &textfield::Play);
    t.method("menu", &textfield::menu);
    // Play schedules this method by the string "wait", so the two spellings must agree.
    t.method("wait", &textfield::wait);
}

void textfield::start() {
    but = ObjectRef(checked::find(*this, "ok"));
}

// Tries a Text first, then a TextMesh, and keeps the prompt's own alpha. A prompt with neither is
// reported and left unchanged.
void textfield::prompt_colour(float r, float g, float b) {
    SceneObject* prompt = checked::object(*this, &textfield::text1);
    if (!prompt) return;
    if (auto* text = prompt->get_component<Text>()) {
        text->color = Color{r, g, b, text->color.a};
    } else if (auto* mesh = prompt->get_component<TextMesh>()) {
        mesh->color = Color{r, g, b, mesh->color.a};
    } else {
        checked::report_missing(*this, "Text on '" + prompt->name() + "'");
    }
}

void textfield::Play() {
    InputField* entry = checked::ref(*this, &textfield::name);
    if (!entry) return;
    // Only a zero-length entry is refused; a single space counts as a name.
    if (!entry->text().empty()) {
        // The store binds the text as a statement parameter; a name is never part of the SQL
        prefs().set_string(Uname, entry->text());
        checked::set_active(*this, &textfield::okbutton, false);
        GameManager::Instance().playername = true;
        world().load_scene(2);
    } else {
        prompt_colour(1.0f, 0.0f, 0.0f);
        invoke(*this, "wait", 5.0f);
    }
}

void textfield::wait() {
    prompt_colour(0.0f, 0.0f, 0.0f);
}

void textfield::menu() {
    world().load_scene(0);
}

} // namespace th
