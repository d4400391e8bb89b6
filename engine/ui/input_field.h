#pragma once
// A one-line text entry. A completed click focuses it; while focused, typed text (UiSystem::type_text, fed
// by the platform), Backspace and Return edit it. Pressing elsewhere or Return ends the edit.
// on_value_changed fires with the text on every change, on_end_edit when the edit ends.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"

namespace th {

class InputField : public Selectable {
public:
    int character_limit = 0;    // 0: no limit; default 0
    Ref<Text> text_component;   // shows the text; optional
    Ref<UiGraphic> placeholder; // shown while the text is empty; optional
    std::vector<Binding> on_value_changed;
    std::vector<Binding> on_end_edit;

    const std::string& text() const { return text_; }
    void set_text(const std::string& text);
    void set_text_without_notify(const std::string& text);
    bool focused() const;

    void on_enable() override;
    void on_disable() override;
    void on_pointer_up(const PointerEvent& event) override;
    void collect_bindings(std::vector<const Binding*>& out) const override;

    static void describe(TypeInfo<InputField>& t);

private:
    bool apply(const std::string& text);
    void update_visuals();

    std::string text_;
};

} // namespace th
