#include "engine/ui/key_focus.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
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

// A rectangle's extent along an axis: its lowest and highest projection
struct Span {
    float lo, hi;
};
Span span(const Rect& r, Vec2 axis) {
    float a = r.min.x * axis.x + r.min.y * axis.y, b = r.max.x * axis.x + r.max.y * axis.y;
    return {std::min(a, b), std::max(a, b)};
}
// How far apart two extents are (0 when they overlap)
float gap(Span a, Span b) {
    return std::max({b.lo - a.hi, a.lo - b.hi, 0.0f});
}

bool is_focusable(const Component& c) {
    if (auto* w = dynamic_cast<const Widget*>(&c); w && !w->focusable) return false;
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
bool confirm_held(const Input& in) {
    return in.get_key("return") || in.get_key("enter") || in.get_pad_button(PadButton::A);
}

// Equal scores go to the button first in reading order: the higher, then the one further left
bool better(float score, const Rect& r, float best_score, const Rect& best) {
    constexpr float kTie = 0.5f;
    if (score < best_score - kTie) return true;
    if (score > best_score + kTie) return false;
    Vec2 a = r.center(), b = best.center();
    if (std::abs(a.y - b.y) > kTie) return a.y > b.y;
    return a.x < b.x;
}

} // namespace

int nearest_in_direction(const Rect& from, const std::vector<Rect>& candidates, FocusDirection direction) {
    Vec2 dir = unit(direction);
    Vec2 side(dir.y, -dir.x);
    Span from_along = span(from, dir), from_side = span(from, side);
    int best = -1;
    float best_score = 0.0f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Rect& r = candidates[i];
        // Its centre must lie past the focused button's far edge (a neighbour in the same row a little lower is
        // not below), and its near edge past the focused button's near edge (a banner across the whole top is
        // not to the right of anything)
        Vec2 c = r.center();
        Span along = span(r, dir);
        if (c.x * dir.x + c.y * dir.y <= from_along.hi || along.lo <= from_along.lo) continue;
        // The gap to cross that way, and the sideways gap (0 when they line up) counted double
        float score = gap(from_along, along) + 2.0f * gap(from_side, span(r, side));
        if (best < 0 || better(score, r, best_score, candidates[static_cast<size_t>(best)])) {
            best = static_cast<int>(i);
            best_score = score;
        }
    }
    return best;
}

int nearest_to(Vec2 point, const std::vector<Rect>& candidates) {
    int best = -1;
    float best_distance = 0.0f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        Vec2 d = candidates[i].center() - point;
        float distance = std::sqrt(d.x * d.x + d.y * d.y);
        if (best < 0 || better(distance, candidates[i], best_distance, candidates[static_cast<size_t>(best)])) {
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
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->graphic->raycast_target && it->rect.contains(p)) return receiver_of(it->graphic->object());
        }
        return nullptr;
    };
    std::unordered_set<const SceneObject*> seen;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycast_target) continue;
        SceneObject* receiver = receiver_of(it->graphic->object());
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
        if (rect.empty()) rect = it->rect;
        Vec2 at = rect.center();
        if (receiver_at_point(at) != receiver) {
            at = it->rect.center();
            if (receiver_at_point(at) != receiver) continue;
        }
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

SceneObject* UiSystem::key_focus() const {
    SceneObject* o = key_focus_.get();
    return shown_ && o && o->active_in_hierarchy() ? o : nullptr;
}

void UiSystem::focus_on(SceneObject* button) {
    if (key_focus_.get() == button) return;
    key_focus_ = ObjectRef(button);
    if (button) log::debug("ui", "key focus on '" + button->path() + "'");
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
    claimed_ = claim_next_;
    claim_next_ = false;
    shown_ = false;
    // A press Enter or A holds lets go with the key; unplugging the pad that held it cancels it
    if (find_press(kKeyFocusPointer) && !confirm_held(in)) {
        bool let_go = in.get_key_up("return") || in.get_key_up("enter") || !in.pad_lost();
        release_focus_press(world, !let_go);
    }

    const NavKeys* direction = nullptr;
    bool pressed = in.any_pressed();
    for (const auto& k : kNavKeys) {
        if (!pressed) break;
        if (in.get_key_down(k.key) || in.get_pad_button_down(k.dpad) || in.get_pad_button_down(k.stick)) {
            direction = &k;
            break;
        }
    }
    bool confirm = pressed && confirm_down(in);
    bool asked = direction || confirm;
    if (typing || claimed_ || (!key_mode_ && !asked)) return;

    FocusScan scan = scan_focus(world);
    if (scan.hold_control) return;
    key_mode_ = true;
    std::vector<Rect> rects;
    rects.reserve(scan.buttons.size());
    int current = -1;
    for (size_t i = 0; i < scan.buttons.size(); ++i) {
        rects.push_back(scan.buttons[i].rect);
        if (scan.buttons[i].object == key_focus_.get()) current = static_cast<int>(i);
    }
    if (current < 0) {
        // Nothing focused (yet, or any more): the focus comes up without moving or pressing
        current = nearest_to(Vec2(kUiWidth, kUiHeight) * 0.5f, rects);
        focus_on(current >= 0 ? scan.buttons[static_cast<size_t>(current)].object : nullptr);
        shown_ = current >= 0;
        return;
    }
    if (direction) {
        int next = nearest_in_direction(rects[static_cast<size_t>(current)], rects, direction->direction);
        if (next >= 0) {
            current = next;
            focus_on(scan.buttons[static_cast<size_t>(current)].object);
        }
    }
    shown_ = true;
    if (confirm) press_focus(world, scan.buttons[static_cast<size_t>(current)], !confirm_held(in));
}

} // namespace th
