#pragma once
// A widget's binding: a method called by name when the widget fires. In scene files:
//
//   "on_click": [ { "target": "GamePlay", "component": "GameController", "method": "levelSetting", "arg": 3 } ]
//
// `target` is a reference (path from the scene root or "#id"); without it the widget's own object is meant.
// With `component`, the method is called on the first component of that registered type on the target
// (even while the target is inactive); without it, the method is sent to every behaviour of the (active)
// target that has it. `arg` is optional; sliders and toggles pass their new value when it is absent.
// The loader checks that the type and method exist; at run time a missing target or method writes one
// debug line naming the object and the method, and nothing else happens.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/registry.h"

namespace th {

struct Binding {
    ObjectRef target;        // null with an empty target_path: the widget's own object
    std::string target_path; // as written in the scene (for messages)
    std::string component;   // registered type name; empty: send_message to the object
    std::string method;
    MethodArg arg; // monostate: none given

    // A target was named (it may since have gone)
    bool has_target() const { return !target_path.empty() || target.raw_unchecked() != nullptr; }
};

// Calls one binding for the widget on `owner`; `value` is passed when the binding has no argument of its own.
// Returns false when the call could not be made (a debug line says why).
bool fire_binding(const Binding& binding, SceneObject& owner, const MethodArg& value = {});
void fire_bindings(const std::vector<Binding>& bindings, SceneObject& owner, const MethodArg& value = {});

// Same method and, when `arg` is given, the same argument (3 matches 3, 3.0 and "3")
bool binding_matches(const Binding& binding, const std::string& method, const std::optional<MethodArg>& arg);
bool method_args_equal(const MethodArg& a, const MethodArg& b);
Json method_arg_to_json(const MethodArg& arg);

template <> struct FieldCodec<Binding> {
    static std::string label() { return "binding"; }
    static bool read(const Json& j, Binding& out, const LoadContext& ctx, std::string& why);
    static Json write(const Binding& b);
    static void copy(const Binding& s, Binding& d, const CopyContext& ctx);
};

} // namespace th
