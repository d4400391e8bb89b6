#pragma once
// Pointer routing for the screen-space UI (frame step 1) and the queries the renderer, the scripted runner
// and keyboard shortcuts need.
//
// Draw order, which is also hit order from the top: canvases by sort order (ties: creation order), then within
// a canvas by each graphic's sorting_order (ties: hierarchy order, depth first). A press goes to the top-most
// graphic under the pointer that is drawn (active object, renderer on, canvas on, non-empty rectangle) and is a
// raycast target. Its receiver (see widget.h) becomes that pointer's pressed object: every enabled behaviour on
// it gets on_pointer_down. On release the same object's behaviours get on_pointer_up, with `over` telling
// whether the pointer is still over it (buttons click only then). Each pointer is tracked on its own, so several
// fingers can hold several buttons. A slider pressed by a pointer follows it every frame while it is held.
// A press that lands on nothing hits nothing; an object that has gone inactive by the release gets no hooks.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/ui/key_focus.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_rect.h"

namespace th {

class World;
class Input;
class UiGraphic;
class Slider;
class InputField;
class Canvas;
class UiDrawSource;

struct UiDrawItem {
    UiGraphic* graphic = nullptr;         // a graphic, or
    const UiDrawSource* source = nullptr; // a component that draws itself (draw lists with sources only)
    SceneObject* object = nullptr;        // the one they are on
    Canvas* canvas = nullptr;
    Rect rect; // the object's rectangle on the logical screen
    int sorting_order = 0;
};

class UiSystem {
public:
    UiSystem();
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // -- Frame step 1 ------------------------------------------------------------------------------
    // Routes this frame's pointer presses and releases in order, then moves sliders under held pointers,
    // applies Backspace / Return to a focused input field and moves or presses the key focus (key_focus.h)
    void route(); // th::input() and current_world()
    void route(World& world, const Input& input);

    // The single steps route() is made of (for platforms and tools that inject pointers directly)
    void pointer_down(World& world, int pointer_id, Vec2 position);
    void pointer_up(World& world, int pointer_id, Vec2 position);
    void pointer_held(World& world, int pointer_id, Vec2 position);
    // Forgets every press without sending releases (a scene change drops them by itself)
    void clear_presses();

    // -- Queries -----------------------------------------------------------------------------------
    // Every drawn UI graphic in draw order (first is at the back); with `sources`, also every started, active
    // and enabled UiDrawSource on a drawn object, after the graphics of its object
    std::vector<UiDrawItem> draw_list(const World& world, bool sources = false) const;
    // The object of the top-most raycast graphic under the point, or null
    SceneObject* hit_test(Vec2 position) const;
    SceneObject* hit_test(const World& world, Vec2 position) const;
    // The object a press at the point would go to (the hit object or the widget above it), or null
    SceneObject* receiver_at(Vec2 position) const;
    SceneObject* receiver_at(const World& world, Vec2 position) const;
    // The object that receives presses on `hit`
    static SceneObject* receiver_of(SceneObject& hit);
    // Centre of the object's rectangle on the logical screen
    static Vec2 screen_center(const SceneObject& object);
    // What the pointer currently holds down, or null
    SceneObject* pressed_object(int pointer_id) const;

    // Active, clickable widgets (one per object, top-most first) that can be reached by a press somewhere
    // (a drawn raycast graphic leads to them; they may still be covered) and whose bindings call `method`
    // with `arg` (any argument when not given)
    std::vector<Component*> widgets_bound_to(const std::string& method,
                                             const std::optional<MethodArg>& arg = std::nullopt) const;
    std::vector<Component*> widgets_bound_to(const World& world, const std::string& method,
                                             const std::optional<MethodArg>& arg = std::nullopt) const;

    // Moves the slider to `value` as a drag would: its object's behaviours see a press and a release, and
    // on_value_changed fires when the value changes. False (nothing happens) when the slider is not clickable
    // or another object would receive a press at the slider's centre.
    bool drag_slider(Slider& slider, float value);

    // -- Text entry --------------------------------------------------------------------------------
    InputField* focused_field() const;
    // Focuses a field (null: none); the field that loses focus fires on_end_edit
    void set_focus(InputField* field);
    // Appends typed text to the focused field
    void type_text(std::string_view text);

    // -- Key and pad focus (key_focus.h) -----------------------------------------------------------
    // The pointer id of presses made by Enter or A on the focused button
    static constexpr int kKeyFocusPointer = -2;
    // The button the focus highlight is on, or null while none is shown
    SceneObject* key_focus() const;
    // Puts the focus on a button (null: none) and keeps showing it from now on
    void set_key_focus(SceneObject* button);
    // A behaviour that drives with the arrows, Enter or the pad calls this every frame it does so; the next
    // frame's routing leaves those keys to it
    void claim_keys() { claim_next_ = true; }
    // Every button the focus can go to now, top-most first
    std::vector<FocusCandidate> focus_candidates(const World& world) const;

private:
    struct FocusScan {
        std::vector<FocusCandidate> buttons;
        bool hold_control = false; // a hold button can be pressed
    };
    FocusScan scan_focus(const World& world) const;
    void navigate(World& world, const Input& input, bool typing);
    void press_focus(World& world, const FocusCandidate& button, bool release_too);
    void release_focus_press(World& world, bool cancel);

    struct Press {
        int pointer_id = 0;
        ObjectRef receiver;
        ObjectRef hit;
        Vec2 press_position{0.0f};
    };
    Press* find_press(int pointer_id);
    const Press* find_press(int pointer_id) const;

    std::vector<Press> presses_;
    Ref<InputField> focused_;

    ObjectRef key_focus_;
    bool key_mode_ = false; // the focus is shown whenever the keys navigate
    bool shown_ = false;    // the keys navigated in the last routed frame, with a button focused
    bool claimed_ = false;  // the keys belong to a driving behaviour this frame
    bool claim_next_ = false;
};

// The UI system of the running engine
// With none installed: a warning once and an idle one (engine/log/service.h)
UiSystem& ui();
void set_ui(UiSystem* system);

} // namespace th
