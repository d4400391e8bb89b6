/*
 * The engine calls feed() before each frame; it lets go of the last tap or key, then runs script
 * lines for as long as script time has not passed game time. Script time moves only with waits and
 * frame lengths, so the lines between them are due at the same moment. run() turns a line into
 * input events, asking resolve() for the widget or object when the line aims at one.
 */
#include "engine/runtime/script_runner.h"

#include <algorithm>

#include "engine/runtime/engine.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

namespace th {

ScriptRunner::ScriptRunner(Engine& engine, Script script) : engine_(engine), script_(std::move(script)) {
    // Decided once for the whole script, because switching clocks midway would make now() jump
    // against script time.
    framed_ = std::any_of(script_.actions.begin(), script_.actions.end(),
                          [](const ScriptAction& a) { return a.kind == ScriptAction::Kind::Frame; });
}

double ScriptRunner::now() const {
    // Far into a run the float time is microseconds off the exact one; frame by frame input must not slip a frame
    return framed_ ? engine_.clock().exact_unscaled_time() : engine_.clock().unscaled_time();
}

std::string ScriptRunner::where(const ScriptAction& a) const {
    return shown(script_.file) + ":" + std::to_string(a.line) + ": ";
}

bool ScriptRunner::finished() const {
    // Having no lines left is not enough: a final tap still has its release queued, a final `frame
    // 0.02 3` still has repeats to run, and a final wait has put script time ahead of the game.
    // The small tolerance absorbs rounding in the sums.
    return next_ >= script_.actions.size() && pending_releases_.empty() && frames_left_ == 0 && clock_ <= now() + 1e-6;
}

const ScriptAction* ScriptRunner::next_action() const {
    return next_ < script_.actions.size() ? &script_.actions[next_] : nullptr;
}

SceneObject* ScriptRunner::resolve(const ScriptAction& a, std::string& error) {
    const std::string at = where(a);
    if (auto mt = parse_method_target(a.target)) {
        // A method target has to lead to exactly one object; a plain name below takes whatever
        // find() gives.
        std::vector<Component*> found = engine_.ui().widgets_bound_to(mt->method, mt->arg);
        if (found.empty()) {
            error = at + "no active, clickable widget is bound to " + shown(a.target);
            return nullptr;
        }
        // One widget object may carry several matching bindings
        std::vector<SceneObject*> objects;
        for (Component* c : found) {
            if (std::find(objects.begin(), objects.end(), &c->object()) == objects.end())
                objects.push_back(&c->object());
        }
        if (objects.size() > 1) {
            error = at + shown(a.target) + " is ambiguous; candidates:";
            for (SceneObject* o : objects)
                error += " '" + shown(o->path()) + "'";
            return nullptr;
        }
        return objects.front();
    }
    SceneObject* o = engine_.world().find(a.target);
    if (!o) error = at + "no active object named '" + shown(a.target) + "'";
    return o;
}

bool ScriptRunner::run(const ScriptAction& a, std::string& error) {
    Input& in = engine_.input();
    switch (a.kind) {
    case ScriptAction::Kind::Wait: clock_ += a.seconds; return true;
    case ScriptAction::Kind::Key:
        in.key_event(a.target, true);
        // Queued rather than sent now, so the game sees the key down for a frame before feed()
        // lets it go.
        pending_releases_.push_back({true, a.target, 0, Vec2(0.0f)});
        return true;
    case ScriptAction::Kind::KeyDown: in.key_event(a.target, true); return true;
    case ScriptAction::Kind::KeyUp: in.key_event(a.target, false); return true;
    case ScriptAction::Kind::Frame: return true; // feed() runs these
    case ScriptAction::Kind::PointerDown: in.pointer_event(a.number, Vec2(a.x, a.y), true); return true;
    case ScriptAction::Kind::PointerMove: in.pointer_move(a.number, Vec2(a.x, a.y)); return true;
    case ScriptAction::Kind::PointerUp: in.pointer_event(a.number, Vec2(a.x, a.y), false); return true;
    case ScriptAction::Kind::MouseDown: in.mouse_button(a.number, true); return true;
    case ScriptAction::Kind::MouseUp: in.mouse_button(a.number, false); return true;
    case ScriptAction::Kind::Text: engine_.ui().type_text(a.target); return true;
    case ScriptAction::Kind::PadAdded: in.pad_added(a.number); return true;
    case ScriptAction::Kind::PadRemoved: in.pad_removed(a.number); return true;
    case ScriptAction::Kind::PadDown:
    case ScriptAction::Kind::PadUp:
        // The parser took only known names
        for (std::size_t i = 0; i < kPadButtonCount; ++i) {
            auto b = static_cast<PadButton>(i);
            if (a.target == pad_button_name(b)) in.pad_button(a.number, b, a.kind == ScriptAction::Kind::PadDown);
        }
        return true;
    case ScriptAction::Kind::PadAxis:
        for (std::size_t i = 0; i < kPadAxisCount; ++i) {
            // The axis value travels in the action's x field, not in `value`.
            if (a.target == k_pad_axis_names[i]) in.pad_axis(a.number, static_cast<PadAxis>(i), a.x);
        }
        return true;
    case ScriptAction::Kind::Tap: {
        SceneObject* o = resolve(a, error);
        if (!o) return false;
        Vec2 p = engine_.ui().screen_center(*o);
        // Ids count up from 1, leaving 0 to the mouse, and are not reused, so a tap can go on
        // while other pointers are held.
        int id = next_pointer_++;
        in.pointer_event(id, p, true);
        pending_releases_.push_back({false, {}, id, p});
        return true;
    }
    case ScriptAction::Kind::Press: {
        SceneObject* o = resolve(a, error);
        if (!o) return false;
        Vec2 p = engine_.ui().screen_center(*o);
        int id = next_pointer_++;
        in.pointer_event(id, p, true);
        // The press point is kept so that the release lifts the pointer there without looking the
        // target up again, even if the widget has since moved or gone.
        held_.push_back({a.target, id, p.x, p.y});
        return true;
    }
    case ScriptAction::Kind::Release: {
        // The match is on the target's text as written: `press Gas` is let go by `release Gas`,
        // not by a method target that leads to the same widget. When one target is pressed twice,
        // the older press goes first.
        auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.target == a.target; });
        if (it == held_.end()) {
            error = where(a) + "release of '" + shown(a.target) + "' which is not pressed";
            return false;
        }
        in.pointer_event(it->pointer, Vec2(it->x, it->y), false);
        held_.erase(it);
        return true;
    }
    case ScriptAction::Kind::Slider: {
        SceneObject* o = resolve(a, error);
        if (!o) return false;
        // The target may be the slider's own object or a parent that holds it, so the children are
        // searched second.
        Slider* s = o->get_component<Slider>();
        if (!s) s = o->get_component_in_children<Slider>();
        if (!s) {
            error = where(a) + "'" + shown(o->path()) + "' has no slider";
            return false;
        }
        if (!engine_.ui().drag_slider(*s, a.value)) {
            error = where(a) + "slider '" + shown(o->path()) + "' is covered or hidden";
            return false;
        }
        return true;
    }
    }
    return true;
}

bool ScriptRunner::feed(std::string& error) {
    Input& in = engine_.input();
    // Releases of taps and keys pressed on the previous frame
    for (const Release& r : pending_releases_) {
        if (r.key) {
            in.key_event(r.key_name, false);
        } else {
            in.pointer_event(r.pointer, r.position, false);
        }
    }
    pending_releases_.clear();
    // Cleared on every call, so a frame that no `frame` line covers reports no length and the
    // caller falls back on its own.
    frame_time_.reset();
    // Later frames of a repeated `frame` line end here, before any script line is looked at. With
    // `frame 0.02 3` the first call leaves 2 in frames_left_, the next two calls use them up, and
    // the fourth goes on with the script.
    if (frames_left_ > 0) {
        --frames_left_;
        frame_time_ = repeat_time_;
        clock_ += repeat_time_;
        return true;
    }
    const double time = now();
    // A wait holds back the lines after it by moving clock_ ahead: at time 1.0, `wait 2.5` sets it
    // to 3.5, and the loop stays shut until the game gets there. next_ moves on before the line
    // runs, so a failed or skipped line is not tried again.
    while (next_ < script_.actions.size() && clock_ <= time + 1e-6) {
        const ScriptAction& a = script_.actions[next_++];
        if (a.kind == ScriptAction::Kind::Frame) {
            // The clock adds the same float to the same double, so script time and game time stay equal
            frame_time_ = a.seconds;
            clock_ += a.seconds;
            // This call accounts for the first of the frames, so one fewer is left.
            frames_left_ = a.number - 1;
            repeat_time_ = a.seconds;
            // Stopping here gives the lines above to this frame and leaves those below for a later
            // call.
            break;
        }
        if (!run(a, error)) {
            if (!a.optional) return false;
            // A "try" line whose target is not there does nothing
            error.clear();
            continue;
        }
        // Keep each frame to one press per target: a tap's release lands on the next frame
        if (a.kind != ScriptAction::Kind::Wait && a.kind != ScriptAction::Kind::KeyDown &&
            a.kind != ScriptAction::Kind::KeyUp && !pending_releases_.empty()) {
            // Only a tap or a key fills the list, and it was emptied at the top, so the loop stops
            // right after such a line: `tap A` followed by `tap B` takes two calls.
            break;
        }
    }
    return true;
}

} // namespace th
