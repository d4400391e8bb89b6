/*
 * Lets keys and pad buttons drive the UI by turning them into presses of a pointer of their own.
 * Once a frame's input asks for it, the draw list is scanned for buttons that a press would reach,
 * the focus is found again among them or placed afresh, then moved and pressed. The press can stay
 * open over several frames, so each navigation step first settles the one left from before. Focus
 * object, key mode, visibility and the claim flags are members of the UI system and carry over
 * between steps.
 */
#include "engine/ui/key_focus.h"

#include <cmath>
#include <unordered_set>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_bindings.h"
#include "engine/ui/sprite_button.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_system.h"

namespace th {
namespace {

Vec2 unit(FocusDirection d) {
    switch (d) {
    case FocusDirection::Up: return Vec2(0, 1);
    case FocusDirection::Down: return Vec2(0, -1);
    case FocusDirection::Left: return Vec2(-1, 0);
    case FocusDirection::Right: return Vec2(1, 0);
    }
    return Vec2(0);
}

// Wholly on the far side of `from` in the direction
bool beyond(const Rect& r, const Rect& from, FocusDirection d) {
    // Touching edges count as beyond, so buttons laid edge to edge can still reach each other.
    switch (d) {
    case FocusDirection::Up: return r.min.y >= from.max.y;
    case FocusDirection::Down: return r.max.y <= from.min.y;
    case FocusDirection::Left: return r.max.x <= from.min.x;
    case FocusDirection::Right: return r.min.x >= from.max.x;
    }
    return false;
}

// Asks the concrete types, so other widgets, such as sliders and input fields, are not offered to
// the focus.
bool is_focusable(const Component& c) {
    if (auto* b = dynamic_cast<const Button*>(&c)) return b->clickable();
    if (auto* b = dynamic_cast<const SpriteButton*>(&c)) return b->clickable();
    if (auto* t = dynamic_cast<const Toggle*>(&c)) return t->clickable();
    return false;
}

struct NavKeys {
    const char* key;
    PadButton dpad;
    PadButton stick;
    FocusDirection direction;
};
constexpr NavKeys kNavKeys[] = {
    {"up", PadButton::DpadUp, PadButton::StickUp, FocusDirection::Up},
    {"down", PadButton::DpadDown, PadButton::StickDown, FocusDirection::Down},
    {"left", PadButton::DpadLeft, PadButton::StickLeft, FocusDirection::Left},
    {"right", PadButton::DpadRight, PadButton::StickRight, FocusDirection::Right},
};

bool confirm_down(const Input& in) {
    return in.get_key_down("return") || in.get_key_down("enter") || in.get_pad_button_down(PadButton::A);
}
// Differs from confirm_down in that it stays true for as long as the key or button is held.
bool confirm_held(const Input& in) {
    return in.get_key("return") || in.get_key("enter") || in.get_pad_button(PadButton::A);
}

} // namespace

// Lower scores win, and sideways distance counts double. Going right, a centre 100 along and 50
// across scores 200, so one 150 straight ahead beats it.
int nearest_in_direction(const Rect& from, const std::vector<Rect>& candidates, FocusDirection direction) {
    Vec2 dir = unit(direction);
    Vec2 origin = from.center();
    // First what lies roughly that way, then anything wholly past the focused button
    for (int pass = 0; pass < 2; ++pass) {
        int best = -1;
        float best_score = 0.0f;
        for (size_t i = 0; i < candidates.size(); ++i) {
            Vec2 d = candidates[i].center() - origin;
            float along = d.x * dir.x + d.y * dir.y;
            float across = std::abs(d.x * dir.y - d.y * dir.x);
            // Also drops the focused button itself, whose own rectangle is among the candidates
            // with a distance of 0.
            if (along < 0.5f) continue;
            if (pass == 0 ? across > 2.0f * along : !beyond(candidates[i], from, direction)) continue;
            float score = along + 2.0f * across;
            if (best < 0 || score < best_score) {
                best = static_cast<int>(i);
                best_score = score;
            }
        }
        // A hit in the first pass wins even if the second would find something nearer.
        if (best >= 0) return best;
    }
    return -1;
}

// Squared distances order the same way as real ones, so no root is needed.
int nearest_to(Vec2 point, const std::vector<Rect>& candidates) {
    int best = -1;
    float best_distance = 0.0f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        Vec2 d = candidates[i].center() - point;
        float distance = d.x * d.x + d.y * d.y;
        if (best < 0 || distance < best_distance) {
            best = static_cast<int>(i);
            best_distance = distance;
        }
    }
    return best;
}

// -- The UI system's side ------------------------------------------------------------------------------

UiSystem::FocusScan UiSystem::scan_focus(const World& world) const {
    FocusScan out;
    std::vector<UiDrawItem> items = draw_list(world);
    // What a press at the point would go to, from the one draw list
    auto receiver_at_point = [&items](Vec2 p) -> SceneObject* {
        // Later items are drawn on top, so the search runs backwards and the first hit is what a
        // press would meet.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->graphic->raycast_target && it->rect.contains(p)) return receiver_of(it->graphic->object());
        }
        return nullptr;
    };
    std::unordered_set<const SceneObject*> seen;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycast_target) continue;
        SceneObject* receiver = receiver_of(it->graphic->object());
        // An object with several raycast graphics is judged once, by its top-most one.
        if (!seen.insert(receiver).second) continue;
        bool hold = false, button = false;
        for (const auto& c : receiver->components()) {
            if (c->destroyed()) continue;
            if (auto* p = dynamic_cast<const PointerBindings*>(c.get())) {
                hold |= p->clickable();
            } else {
                button |= is_focusable(*c);
            }
        }
        if (!hold && !button) continue;
        Rect rect = screen_rect(*receiver);
        // A receiver without an area of its own borrows the rectangle of its graphic.
        if (rect.empty()) rect = it->rect;
        Vec2 at = rect.center();
        // The centre may be covered or lie outside the graphic, so the graphic's own centre gets a
        // second try before the object is passed over.
        if (receiver_at_point(at) != receiver) {
            at = it->rect.center();
            if (receiver_at_point(at) != receiver) continue;
        }
        // A hold control wins over a button on the same object: it raises the flag and is not
        // listed.
        if (hold) {
            out.hold_control = true;
            continue;
        }
        out.buttons.push_back({receiver, rect, at});
    }
    return out;
}

std::vector<FocusCandidate> UiSystem::focus_candidates(const World& world) const {
    return scan_focus(world).buttons;
}

// The reference is kept while the focus is hidden, so it can come back on the same button.
SceneObject* UiSystem::key_focus() const {
    SceneObject* o = key_focus_.get();
    return shown_ && o && o->active_in_hierarchy() ? o : nullptr;
}

void UiSystem::set_key_focus(SceneObject* button) {
    key_focus_ = ObjectRef(button);
    key_mode_ = true;
    shown_ = button != nullptr;
}

void UiSystem::press_focus(World& world, const FocusCandidate& button, bool release_too) {
    pointer_down(world, kKeyFocusPointer, button.press_point);
    if (release_too) pointer_up(world, kKeyFocusPointer, button.press_point);
}

void UiSystem::release_focus_press(World& world, bool cancel) {
    const Press* p = find_press(kKeyFocusPointer);
    if (!p) return;
    // Cancelled: let go away from everything, so the button hears the release but does not click
    pointer_up(world, kKeyFocusPointer, cancel ? Vec2(-1.0e6f) : p->press_position);
}

void UiSystem::navigate(World& world, const Input& in, bool typing) {
    // A claim covers one step only and must be renewed before the next.
    claimed_ = claim_next_;
    claim_next_ = false;
    // Every early return below leaves the focus hidden.
    shown_ = false;
    // A press Enter or A holds lets go with the key; unplugging the pad that held it cancels it
    if (find_press(kKeyFocusPointer) && !confirm_held(in)) {
        // With no key-up seen and the pad lost, the press is cancelled; in the other cases it ends
        // as a normal release.
        bool let_go = in.get_key_up("return") || in.get_key_up("enter") || !in.pad_lost();
        release_focus_press(world, !let_go);
    }

    const NavKeys* direction = nullptr;
    for (const auto& k : kNavKeys) {
        if (in.get_key_down(k.key) || in.get_pad_button_down(k.dpad) || in.get_pad_button_down(k.stick)) {
            direction = &k;
            break;
        }
    }
    bool confirm = confirm_down(in);
    bool asked = direction || confirm;
    // Leaves before the scan, so the draw list is not built here until a key first asks for the
    // focus.
    if (typing || claimed_ || (!key_mode_ && !asked)) return;

    FocusScan scan = scan_focus(world);
    if (scan.hold_control) return;
    key_mode_ = true;
    std::vector<Rect> rects;
    rects.reserve(scan.buttons.size());
    int current = -1;
    for (size_t i = 0; i < scan.buttons.size(); ++i) {
        rects.push_back(scan.buttons[i].rect);
        // A focused object that is gone or no longer reachable matches nothing and leaves current
        // at -1.
        if (scan.buttons[i].object == key_focus_.get()) current = static_cast<int>(i);
    }
    if (current < 0) {
        // Nothing focused (yet, or any more): the focus comes up without moving or pressing
        current = nearest_to(Vec2(kUiWidth, kUiHeight) * 0.5f, rects);
        key_focus_ = ObjectRef(current >= 0 ? scan.buttons[static_cast<size_t>(current)].object : nullptr);
        shown_ = current >= 0;
        return;
    }
    if (direction) {
        int next = nearest_in_direction(rects[static_cast<size_t>(current)], rects, direction->direction);
        if (next >= 0) {
            current = next;
            key_focus_ = ObjectRef(scan.buttons[static_cast<size_t>(current)].object);
        }
    }
    shown_ = true;
    // The move comes first, so a direction and a confirm in the same step press the newly focused
    // button. If the key is already up again, the release follows at once.
    if (confirm) press_focus(world, scan.buttons[static_cast<size_t>(current)], !confirm_held(in));
}

} // namespace th
