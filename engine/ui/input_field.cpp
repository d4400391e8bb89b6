/*
 * Holds an editable string and keeps two optional visuals in step with it. Both setters go through
 * one helper that limits, compares and stores the text, and only the notifying setter then fires
 * bindings. The UI system owns the focus; this code asks it who has it, takes it on a completed
 * click and gives it up on disable.
 */
#include "engine/ui/input_field.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_system.h"

namespace th {

void InputField::describe(TypeInfo<InputField>& t) {
    t.field("interactable", &InputField::interactable);         // default true
    t.field("text", &InputField::text_);                        // starting text; default ""
    t.field("character_limit", &InputField::character_limit);   // 0: none; default 0
    t.field("text_component", &InputField::text_component);     // reference to a Text; optional
    t.field("placeholder", &InputField::placeholder);           // reference to a graphic; optional
    t.field("on_value_changed", &InputField::on_value_changed); // bindings; the text is the string argument
    t.field("on_end_edit", &InputField::on_end_edit);           // bindings; the text is the string argument
    t.method("set_text", &InputField::set_text);
}

// The limit is applied before the comparison: with a limit of 3 and "abc" held, "abcd" is cut to
// "abc" and counts as no change.
bool InputField::apply(const std::string& text) {
    std::string t = text;
    if (character_limit > 0 && static_cast<int>(t.size()) > character_limit) {
        t.resize(static_cast<size_t>(character_limit));
    }
    if (t == text_) return false;
    text_ = std::move(t);
    update_visuals();
    return true;
}

void InputField::set_text(const std::string& text) {
    if (apply(text)) fire_bindings(on_value_changed, object(), text_);
}

void InputField::set_text_without_notify(const std::string& text) {
    apply(text);
}

bool InputField::focused() const {
    return ui().focused_field() == this;
}

void InputField::on_enable() {
    update_visuals();
}

// Checks first, so that disabling one field does not take the focus from another.
void InputField::on_disable() {
    if (focused()) ui().set_focus(nullptr);
}

void InputField::on_pointer_up(const PointerEvent& event) {
    if (event.over && clickable()) ui().set_focus(this);
}

void InputField::collect_bindings(std::vector<const Binding*>& out) const {
    for (const auto& b : on_value_changed)
        out.push_back(&b);
    for (const auto& b : on_end_edit)
        out.push_back(&b);
}

// Either reference may be unset and is then skipped.
void InputField::update_visuals() {
    if (Text* t = text_component.get()) t->text = text_;
    if (UiGraphic* p = placeholder.get()) p->set_enabled(text_.empty());
}

} // namespace th
