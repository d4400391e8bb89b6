/*
 * Routes pointer presses, releases and drags to scene objects, and answers what is drawn and what
 * a press would reach. Both rest on draw_list: hit_test reads it backwards, so the front-most
 * raycast graphic wins, and receiver_of then climbs from that graphic to the widget that owns it.
 * A press is stored per pointer, and its release goes to the stored receiver rather than to
 * whatever lies below by then. Text entry shares one focused field, which presses, the Return key
 * and set_focus can change. Hooks and bindings run arbitrary behaviour code, so references are
 * checked again after them in the dispatch and slider paths.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/widget.h"

namespace th {
namespace {

ServiceSlot<UiSystem> g_ui("ui", "no UI system installed; using an idle one");

SceneObject* parent_object(const SceneObject& o) {
    Transform* p = o.transform().parent();
    return p ? &p->object() : nullptr;
}

// A canvas draws when it is on and no canvas above it is switched off
bool canvas_drawn(const Canvas& canvas) {
    if (!canvas.is_active_and_enabled()) return false;
    for (SceneObject* o = parent_object(canvas.object()); o; o = parent_object(*o)) {
        if (auto* outer = o->get_component<Canvas>(); outer && !outer->enabled()) return false;
    }
    return true;
}

// Appends the object's own items, then recurses depth first, which gives the hierarchy order that
// the later stable sort keeps for ties.
void collect(SceneObject& object, const LayoutFrame& frame, Canvas& canvas, bool sources,
             std::vector<UiDrawItem>& out) {
    Rect rect = frame.screen_rect();
    // An empty rectangle drops only this object's items. Its children are still visited, since a
    // child with its own size can be visible inside a zero-sized parent.
    if (!rect.empty()) {
        std::optional<int> order;
        bool others = false; // behaviours that are not graphics (which may draw themselves)
        for (const auto& c : object.components()) {
            auto* g = dynamic_cast<UiGraphic*>(c.get());
            if (!g) {
                others |= c->is_behaviour();
                continue;
            }
            if (!g->is_active_and_enabled()) continue;
            out.push_back({g, nullptr, &object, &canvas, rect, g->sorting_order});
            // The object's first enabled graphic lends its sorting order to the draw sources
            // below, so they sort together with it; with no such graphic they use 0.
            if (!order) order = g->sorting_order;
        }
        // A second pass, so that sources follow all graphics of the object even when their
        // components come first.
        for (const auto& c : object.components()) {
            if (!sources || !others) break;
            if (!c->is_behaviour()) continue;
            const auto* b = static_cast<const Behaviour*>(c.get());
            if (!b->started() || !b->is_active_and_enabled()) continue;
            if (auto* s = dynamic_cast<const UiDrawSource*>(c.get())) {
                out.push_back({nullptr, s, &object, &canvas, rect, order.value_or(0)});
            }
        }
    }
    for (Transform* child : object.transform().children()) {
        SceneObject& o = child->object();
        // Nested canvases draw as their own group
        if (!o.active_in_hierarchy() || o.get_component<Canvas>()) continue;
        collect(o, frame.child(o), canvas, sources, out);
    }
}

enum class Hook { Down, Up };

// Sends a hook to every enabled behaviour on the receiver, except `skip`
void dispatch(SceneObject& receiver, const PointerEvent& event, Hook hook, const Behaviour* skip = nullptr) {
    // The targets are gathered before any hook runs, because a hook may add or remove components
    // and upset a direct walk over the list. Each one is then checked again, so a behaviour
    // destroyed or disabled by an earlier hook is skipped.
    std::vector<Ref<Behaviour>> targets;
    for (const auto& c : receiver.components()) {
        if (!c->is_behaviour()) continue;
        auto* b = static_cast<Behaviour*>(c.get());
        if (b != skip && b->is_active_and_enabled()) targets.emplace_back(b);
    }
    for (auto& ref : targets) {
        Behaviour* b = ref.get();
        if (!b || !b->is_active_and_enabled()) continue;
        if (hook == Hook::Down) {
            b->on_pointer_down(event);
        } else {
            b->on_pointer_up(event);
        }
    }
}

} // namespace

UiSystem& ui() {
    return g_ui.get();
}
void set_ui(UiSystem* system) {
    g_ui.install(system);
}

UiSystem::UiSystem() = default;

UiSystem::~UiSystem() {
    g_ui.release(this);
}

// -- Routing --------------------------------------------------------------------------------------------

void UiSystem::route() {
    route(current_world(), input());
}

void UiSystem::route(World& world, const Input& in) {
    for (const auto& change : in.pointer_changes()) {
        if (change.down) {
            pointer_down(world, change.id, change.position);
        } else {
            pointer_up(world, change.id, change.position);
        }
    }
    for (const auto& p : in.held_pointers())
        pointer_held(world, p.id, p.position);

    // Read before Return can clear the focus below, so navigate still learns that a field was
    // being typed into when that same key ended the entry.
    bool typing = focused_.get() != nullptr;
    if (InputField* field = focused_.get()) {
        if (in.get_key_down("backspace") && !field->text().empty()) {
            std::string t = field->text();
            // Drop one whole UTF-8 character
            size_t cut = t.size() - 1;
            // Continuation bytes have the form 10xxxxxx, so the cut moves back to the lead byte.
            // For "a" followed by the two bytes C3 A9, cut goes from 2 to 1 and both bytes are
            // erased.
            while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80)
                --cut;
            t.erase(cut);
            field->set_text(t);
        }
        if (in.get_key_down("return")) set_focus(nullptr);
    }
    navigate(world, in, typing);
}

void UiSystem::pointer_down(World& world, int pointer_id, Vec2 position) {
    // A second press without a release: the first one ends here
    if (find_press(pointer_id)) pointer_up(world, pointer_id, position);

    SceneObject* hit = hit_test(world, position);
    SceneObject* receiver = hit ? receiver_of(*hit) : nullptr;
    // A press on nothing has a null receiver, so it ends text entry as well. A press on the
    // focused field's own object keeps it.
    if (InputField* field = focused_.get(); field && receiver != &field->object()) set_focus(nullptr);

    // Stored before the hooks run, so pressed_object already answers inside on_pointer_down. A
    // press that hit nothing is stored too, with a null receiver, and its release then sends no
    // hooks.
    presses_.push_back({pointer_id, ObjectRef(receiver), ObjectRef(hit), position});
    if (!receiver) return;
    PointerEvent event{pointer_id, position, position, true, hit};
    dispatch(*receiver, event, Hook::Down);
}

void UiSystem::pointer_up(World& world, int pointer_id, Vec2 position) {
    auto it = std::find_if(presses_.begin(), presses_.end(),
                           [pointer_id](const Press& p) { return p.pointer_id == pointer_id; });
    if (it == presses_.end()) return;
    // The press is copied and erased before dispatch, since a hook may start or clear presses and
    // invalidate the iterator. It is gone even when the receiver turns out to be inactive.
    Press press = *it;
    presses_.erase(it);
    SceneObject* receiver = press.receiver.get();
    if (!receiver || !receiver->active_in_hierarchy()) return;
    SceneObject* hit = hit_test(world, position);
    // Compares receivers rather than hit graphics, so pressing a button's label and releasing over
    // its icon still counts as over the button.
    bool over = hit && receiver_of(*hit) == receiver;
    PointerEvent event{pointer_id, position, press.press_position, over, hit};
    dispatch(*receiver, event, Hook::Up);
}

void UiSystem::pointer_held(World&, int pointer_id, Vec2 position) {
    Press* press = find_press(pointer_id);
    if (!press) return;
    SceneObject* receiver = press->receiver.get();
    if (!receiver || !receiver->active_in_hierarchy()) return;
    auto* slider = receiver->get_component<Slider>();
    if (!slider || !slider->is_active_and_enabled()) return;
    // `over` stays true and the hit stays that of the press, so a drag carries on after the
    // pointer leaves the slider's rectangle.
    PointerEvent event{pointer_id, position, press->press_position, true, press->hit.get()};
    slider->drag(event);
}

void UiSystem::clear_presses() {
    presses_.clear();
}

UiSystem::Press* UiSystem::find_press(int pointer_id) {
    for (auto& p : presses_) {
        if (p.pointer_id == pointer_id) return &p;
    }
    return nullptr;
}

const UiSystem::Press* UiSystem::find_press(int pointer_id) const {
    for (const auto& p : presses_) {
        if (p.pointer_id == pointer_id) return &p;
    }
    return nullptr;
}

// Null both for a pointer that holds nothing and for one whose press landed on nothing.
SceneObject* UiSystem::pressed_object(int pointer_id) const {
    const Press* p = find_press(pointer_id);
    return p ? p->receiver.get() : nullptr;
}

// -- Queries --------------------------------------------------------------------------------------------

std::vector<UiDrawItem> UiSystem::draw_list(const World& world, bool sources) const {
    std::vector<Canvas*> canvases;
    for (Canvas* c : Canvas::all()) {
        if (c->attached() && !c->destroyed() && &c->world() == &world && canvas_drawn(*c)) canvases.push_back(c);
    }
    std::sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sort_order != b->sort_order) return a->sort_order < b->sort_order;
        // std::sort does not keep equal elements in place, so the id settles ties and the order
        // stays the same from frame to frame.
        return a->object().id() < b->object().id();
    });
    std::vector<UiDrawItem> out;
    for (Canvas* c : canvases) {
        // Only the items added from here on are sorted, so a canvas stays one block: sorting order
        // 99 on a canvas of sort order 0 is still below sorting order 0 on a canvas of sort order
        // 1.
        size_t first = out.size();
        collect(c->object(), layout_frame(c->object()), *c, sources, out);
        std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                         [](const UiDrawItem& a, const UiDrawItem& b) { return a.sorting_order < b.sorting_order; });
    }
    return out;
}

SceneObject* UiSystem::hit_test(Vec2 position) const {
    return hit_test(current_world(), position);
}

SceneObject* UiSystem::hit_test(const World& world, Vec2 position) const {
    std::vector<UiDrawItem> items = draw_list(world);
    // The list is requested without sources, so `graphic` is set on every item.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->graphic->raycast_target && it->rect.contains(position)) return &it->graphic->object();
    }
    return nullptr;
}

SceneObject* UiSystem::receiver_at(Vec2 position) const {
    return receiver_at(current_world(), position);
}

SceneObject* UiSystem::receiver_at(const World& world, Vec2 position) const {
    SceneObject* hit = hit_test(world, position);
    return hit ? receiver_of(*hit) : nullptr;
}

SceneObject* UiSystem::receiver_of(SceneObject& hit) {
    for (SceneObject* o = &hit; o; o = parent_object(*o)) {
        for (const auto& c : o->components()) {
            // Only destroyed widgets are passed over. A disabled one still becomes the receiver,
            // and dispatch then skips it, so the press does not fall through to a widget further
            // up.
            if (!c->destroyed() && dynamic_cast<Widget*>(c.get())) return o;
        }
        // The canvas's own components are checked before stopping, so a widget on the canvas
        // object can receive, but nothing above it can.
        if (o->get_component<Canvas>()) break;
    }
    return &hit;
}

Vec2 UiSystem::screen_center(const SceneObject& object) {
    return screen_rect(object).center();
}

std::vector<Component*> UiSystem::widgets_bound_to(const std::string& method,
                                                   const std::optional<MethodArg>& arg) const {
    return widgets_bound_to(current_world(), method, arg);
}

std::vector<Component*> UiSystem::widgets_bound_to(const World& world, const std::string& method,
                                                   const std::optional<MethodArg>& arg) const {
    std::vector<UiDrawItem> items = draw_list(world);
    std::unordered_set<const SceneObject*> seen;
    std::vector<Component*> out;
    std::vector<const Binding*> bindings;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycast_target) continue;
        SceneObject* receiver = receiver_of(it->graphic->object());
        // Several graphics can lead to one receiver; it is examined once, at its top-most graphic,
        // which also sets its place in the result.
        if (!seen.insert(receiver).second) continue;
        for (const auto& c : receiver->components()) {
            auto* w = dynamic_cast<Widget*>(c.get());
            if (!w || w->destroyed() || !w->clickable()) continue;
            bindings.clear();
            w->collect_bindings(bindings);
            bool match = std::any_of(bindings.begin(), bindings.end(),
                                     [&](const Binding* b) { return binding_matches(*b, method, arg); });
            if (match) {
                out.push_back(w);
                break;
            }
        }
    }
    return out;
}

bool UiSystem::drag_slider(Slider& slider, float value) {
    if (!slider.clickable()) return false;
    SceneObject& object = slider.object();
    // The centre stands for the whole slider: if another receiver covers that point, the drag is
    // refused before any hook is sent.
    if (receiver_at(slider.world(), screen_center(object)) != &object) return false;
    Vec2 at = slider.screen_point_of(value);
    // The slider takes the exact value rather than the pixel the press would land on
    PointerEvent event{-1, at, at, true, &object};
    Ref<Slider> guard(&slider);
    dispatch(object, event, Hook::Down, &slider);
    // A press hook may have destroyed the slider. The result is still true because the press was
    // delivered.
    if (!guard) return true;
    guard->set_value(value);
    // Setting the value can run bindings that destroy or deactivate the slider, so it is checked
    // once more before the release is sent.
    if (guard && guard->object().active_in_hierarchy()) dispatch(guard->object(), event, Hook::Up, guard.get());
    return true;
}

// -- Text entry -----------------------------------------------------------------------------------------

InputField* UiSystem::focused_field() const {
    return focused_.get();
}

void UiSystem::set_focus(InputField* field) {
    InputField* old = focused_.get();
    if (old == field) return;
    // The new focus is in place before on_end_edit fires, so a binding that reads or changes the
    // focus works on the current state. A field that is inactive or disabled by then loses focus
    // without firing.
    focused_ = Ref<InputField>(field);
    if (old && old->is_active_and_enabled()) fire_bindings(old->on_end_edit, old->object(), old->text());
}

void UiSystem::type_text(std::string_view text) {
    InputField* field = focused_.get();
    // Text is dropped when no field has focus or the focused one is not clickable at the moment;
    // the focus itself is kept.
    if (!field || !field->clickable()) return;
    field->set_text(field->text() + std::string(text));
}

} // namespace th
