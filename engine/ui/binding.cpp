/*
 * Calls methods by name on scene objects when a widget fires, as described by bindings loaded from
 * JSON. Firing a list goes through each binding in turn, which either messages the whole target
 * object or calls one named component. Reading checks the JSON at once but leaves the target to a
 * deferred callback, which fills in the reference and checks for a receiver. Writing and copying
 * are the other half of the same codec.
 */
#include "engine/ui/binding.h"

#include <cmath>

#include "engine/log/log.h"

namespace th {
namespace {

Component* find_component_of_type(SceneObject& target, const std::string& type_name) {
    for (const auto& c : target.components()) {
        // A component can still be in the list after it was destroyed; skipping it lets a live one
        // of the same type be found. The name must match exactly, so a derived type is not found
        // by its base name.
        if (c->destroyed()) continue;
        const TypeDesc* t = c->type();
        if (t && t->name == type_name) return c.get();
    }
    return nullptr;
}

std::string owner_label(SceneObject& owner) {
    return "widget '" + owner.path() + "'";
}

bool as_number(const MethodArg& a, double& out) {
    if (auto* i = std::get_if<int>(&a)) {
        out = *i;
        return true;
    }
    if (auto* f = std::get_if<float>(&a)) {
        out = *f;
        return true;
    }
    if (auto* s = std::get_if<std::string>(&a)) {
        char* end = nullptr;
        out = std::strtod(s->c_str(), &end);
        // The whole string must be a number: "12" passes, while "12px" stops at 'p' and an empty
        // string is refused.
        return !s->empty() && end && *end == '\0';
    }
    return false;
}

} // namespace

bool fire_binding(const Binding& b, SceneObject& owner, const MethodArg& value) {
    // An owner stands in only when no target was ever given. A target that was given and is gone
    // stays null and ends the call below.
    SceneObject* target = b.has_target() ? b.target.get() : &owner;
    if (!target) {
        log::debug("ui", owner_label(owner) + ": target '" + b.target_path + "' is gone; method '" + b.method +
                             "' not called");
        return false;
    }
    // An argument fixed in the binding wins over the value the widget passes.
    const MethodArg& arg = std::holds_alternative<std::monostate>(b.arg) ? value : b.arg;
    if (b.component.empty()) {
        // Only this path tests for activity; a binding that names a component goes on to the call
        // even on an inactive object.
        if (!target->active_in_hierarchy()) {
            log::debug("ui", owner_label(owner) + ": object '" + target->path() + "' is inactive; method '" + b.method +
                                 "' not sent");
            return false;
        }
        // send_message writes the debug line itself when nothing receives it
        return send_message(*target, b.method, arg) > 0;
    }
    Component* c = find_component_of_type(*target, b.component);
    if (!c) {
        log::debug("ui", owner_label(owner) + ": object '" + target->path() + "' has no " + b.component +
                             " for method '" + b.method + "'");
        return false;
    }
    if (!call_method(*c, b.method, arg)) {
        log::debug("ui", owner_label(owner) + ": object '" + target->path() + "': no method '" + b.method + "' on " +
                             b.component);
        return false;
    }
    return true;
}

void fire_bindings(const std::vector<Binding>& bindings, SceneObject& owner, const MethodArg& value) {
    // A handler may change the list (or remove the widget): work on a copy and a checked owner
    std::vector<Binding> copy = bindings;
    ObjectRef owner_ref(&owner);
    for (const Binding& b : copy) {
        if (!owner_ref) return;
        // The result is ignored, so a binding that fails does not hold back the ones after it.
        fire_binding(b, *owner_ref, value);
    }
}

bool method_args_equal(const MethodArg& a, const MethodArg& b) {
    // Two values of the same type compare exactly, so the strings "1" and "1.0" differ.
    if (a.index() == b.index()) return a == b;
    double x = 0, y = 0;
    // Across types numbers come first: int 1, float 1.0 and the string "1.0" are equal in mixed
    // pairs.
    if (as_number(a, x) && as_number(b, y)) return x == y;
    // No argument equals only no argument; without this line it would be compared through its text
    // form.
    if (std::holds_alternative<std::monostate>(a) || std::holds_alternative<std::monostate>(b)) return false;
    return arg_as<std::string>(a) == arg_as<std::string>(b);
}

bool binding_matches(const Binding& b, const std::string& method, const std::optional<MethodArg>& arg) {
    if (b.method != method) return false;
    // An empty optional accepts any argument, whereas an optional holding an empty value accepts
    // only bindings without one.
    return !arg || method_args_equal(b.arg, *arg);
}

Json method_arg_to_json(const MethodArg& arg) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return nullptr;
            } else {
                return v;
            }
        },
        arg);
}

bool FieldCodec<Binding>::read(const Json& j, Binding& out, const LoadContext& ctx, std::string& why) {
    if (!j.is_object()) {
        why = "expected binding {\"target\", \"component\", \"method\", \"arg\"}, got " + json_kind(j);
        return false;
    }
    // Clears what an earlier read left behind. A failure further down can leave the result partly
    // filled, so callers must go by the return value.
    out = Binding{};
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // Unknown keys fail the read, so a misspelt optional key is noticed instead of silently
        // dropped.
        if (key != "target" && key != "component" && key != "method" && key != "arg") {
            why = "binding: unknown key '" + key + "'";
            return false;
        }
    }
    if (!j.contains("method") || !j["method"].is_string() || j["method"].get<std::string>().empty()) {
        why = "binding: 'method' must be a non-empty string";
        return false;
    }
    out.method = j["method"].get<std::string>();
    if (j.contains("component") && !j["component"].is_null()) {
        if (!j["component"].is_string()) {
            why = "binding: 'component' must be a string, got " + json_kind(j["component"]);
            return false;
        }
        out.component = j["component"].get<std::string>();
    }
    if (j.contains("arg")) {
        const Json& a = j["arg"];
        if (!a.is_null() && !a.is_primitive()) {
            why = "binding: 'arg' must be a number, bool or string, got " + json_kind(a);
            return false;
        }
        out.arg = parse_method_arg(a);
    }
    // The type and its method are known now; a missing one is a content fault, but the binding is kept
    if (!out.component.empty()) {
        const TypeDesc* desc = registry().find(out.component);
        if (!desc) {
            ctx.report("binding '" + out.method + "': unknown component type '" + out.component + "'");
        } else if (!desc->method(out.method)) {
            ctx.report("binding: no method '" + out.method + "' on " + out.component);
        }
    }
    if (j.contains("target") && !j["target"].is_null()) {
        if (!j["target"].is_string()) {
            why = "binding: 'target' must be a path or #id, got " + json_kind(j["target"]);
            return false;
        }
        out.target_path = j["target"].get<std::string>();
        // The callback keeps this address, so the binding must not move or be destroyed before the
        // reference is resolved; growing a vector that holds it would break that.
        Binding* slot = &out;
        if (ctx.defer_ref) {
            ctx.defer_ref(out.target_path, [slot](SceneObject* o, std::string& reason) {
                // Set before the checks, so a reported reason still leaves the target in place.
                slot->target = ObjectRef(o);
                if (!slot->component.empty()) {
                    // A type missing from the registry was already reported during the read, so it
                    // is not reported again here.
                    if (!find_component_of_type(*o, slot->component) && registry().find(slot->component)) {
                        reason =
                            "object '" + o->name() + "' has no " + slot->component + " (method '" + slot->method + "')";
                        return false;
                    }
                } else if (!find_receiver(*o, slot->method)) {
                    reason = "no behaviour on '" + o->name() + "' has method '" + slot->method + "'";
                    return false;
                }
                return true;
            });
        }
    }
    return true;
}

Json FieldCodec<Binding>::write(const Binding& b) {
    Json j = Json::object();
    // The live object's present path wins, so a rename or move is saved; the text as loaded is
    // kept when the reference is empty.
    if (SceneObject* o = b.target.get()) {
        j["target"] = o->path();
    } else if (!b.target_path.empty()) {
        j["target"] = b.target_path;
    }
    if (!b.component.empty()) j["component"] = b.component;
    j["method"] = b.method;
    // Empty parts are left out, and reading the result back gives the same defaults.
    if (!std::holds_alternative<std::monostate>(b.arg)) j["arg"] = method_arg_to_json(b.arg);
    return j;
}

void FieldCodec<Binding>::copy(const Binding& s, Binding& d, const CopyContext& ctx) {
    d = s;
    // Plain assignment copies the reference as it is; going through the reference's own codec lets
    // the copy context have its say on the target.
    FieldCodec<ObjectRef>::copy(s.target, d.target, ctx);
}

} // namespace th
