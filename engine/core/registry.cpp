/*
 * Turns JSON values into colours, float lists and method arguments, and looks up registered types
 * to call component methods by name. Readers return false and explain the mismatch in `why`,
 * leaving it to the caller to add the place and report it. Calls by name go from the component to
 * its type description, then to the stored function, which converts the argument. Lookups that
 * find nothing give null, false or zero.
 */
#include "engine/core/registry.h"

#include <cstdlib>
#include <cxxabi.h>

#include "engine/log/log.h"

namespace th {

// The field is shown only along with a component. With both set a message reads "a.json: object
// 'UI/HUD': Label.text: expected string, got null".
void LoadContext::report(const std::string& message) const {
    std::string where = file + ": object '" + object_path + "'";
    if (!component.empty()) where += ": " + component + (field.empty() ? "" : "." + field);
    if (fault) {
        fault(where + ": " + message);
    } else {
        log::error("scene", where + ": " + message);
    }
}

std::string json_kind(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "number " + j.dump();
    case Json::value_t::string: return "string " + j.dump();
    case Json::value_t::array: return "list of " + std::to_string(j.size());
    case Json::value_t::object: return "object";
    default: return "value";
    }
}

// The length must match exactly. Elements are stored as they are read, so [1, "x", 3] has already
// set out[0] when it fails on element 1; a caller that must keep its old value reads into a
// temporary.
bool read_floats(const Json& j, float* out, int n, std::string& why) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        why = "expected list of " + std::to_string(n) + " numbers, got " + json_kind(j);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) {
            why = "element " + std::to_string(i) + ": expected number, got " + json_kind(j[static_cast<size_t>(i)]);
            return false;
        }
        out[i] = j[static_cast<size_t>(i)].get<float>();
    }
    return true;
}

bool FieldCodec<Color>::read(const Json& j, Color& out, const LoadContext&, std::string& why) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            char* end = nullptr;
            unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
            if (end && *end == '\0') {
                // Moves six digits into the eight-digit layout with full alpha, so one set of
                // shifts serves both. "#ff8000" becomes 0xff8000ff, which gives r = 1, g = 128 /
                // 255, b = 0, a = 1.
                if (s.size() == 7) v = (v << 8) | 0xff;
                out =
                    Color{static_cast<float>((v >> 24) & 0xff) / 255.0f, static_cast<float>((v >> 16) & 0xff) / 255.0f,
                          static_cast<float>((v >> 8) & 0xff) / 255.0f, static_cast<float>(v & 0xff) / 255.0f};
                return true;
            }
        }
        why = "expected colour \"#rrggbb\", got " + json_kind(j);
        return false;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha keeps its 1 when the list has three numbers.
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) {
                why = "expected colour [r, g, b, a], got " + json_kind(j);
                return false;
            }
            v[i] = j[i].get<float>();
        }
        out = Color{v[0], v[1], v[2], v[3]};
        return true;
    }
    why = "expected colour [r, g, b, a], got " + json_kind(j);
    return false;
}

std::string short_type_name(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : info.name();
    // __cxa_demangle allocates with malloc, so the buffer is released with free, after name has
    // taken its copy. Freeing null after a failed demangle does nothing.
    std::free(demangled);
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

const char* arg_kind_name(ArgKind kind) {
    switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::Bool: return "bool";
    case ArgKind::String: return "string";
    }
    return "none";
}

// Whole numbers are tested before numbers in general, because is_number holds for both. A quoted
// "3" stays a string here; arg_as makes it 3 if the method takes an int. Lists and objects count
// as no argument.
MethodArg parse_method_arg(const Json& j) {
    if (j.is_null()) return std::monostate{};
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    return std::monostate{};
}

// The pointer leads into the vector, so adding fields to the type may invalidate it.
const FieldDesc* TypeDesc::field(const std::string& n) const {
    for (const auto& f : fields) {
        if (f.name == n) return &f;
    }
    return nullptr;
}

const MethodDesc* TypeDesc::method(const std::string& n) const {
    for (const auto& m : methods) {
        if (m.name == n) return &m;
    }
    return nullptr;
}

const TypeDesc* TypeRegistry::find(const std::string& name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

// Matches the exact type only; a class derived from a registered one needs its own entry.
const TypeDesc* TypeRegistry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

// Lists types in the order they were added; the registry keeps ownership.
std::vector<const TypeDesc*> TypeRegistry::all() const {
    std::vector<const TypeDesc*> out;
    for (const auto& d : order_)
        out.push_back(d.get());
    return out;
}

TypeRegistry& registry() {
    // Built on the first call, so static initialisers in other sources can register types whatever
    // order they run in.
    static TypeRegistry r;
    return r;
}

// True means the method was found and called; its result is not passed back.
bool call_method(Component& component, const std::string& method, const MethodArg& arg) {
    const TypeDesc* t = component.type();
    if (!t) return false;
    const MethodDesc* m = t->method(method);
    if (!m) return false;
    m->call(component, arg);
    return true;
}

// Takes the first match in component order and, unlike send_message, does not ask whether the
// object is active.
Component* find_receiver(SceneObject& object, const std::string& method) {
    for (const auto& c : object.components()) {
        if (!c->is_behaviour() || c->destroyed()) continue;
        const TypeDesc* t = c->type();
        if (t && t->method(method)) return c.get();
    }
    return nullptr;
}

int send_message(SceneObject& object, const std::string& method, const MethodArg& arg) {
    if (!object.active_in_hierarchy()) return 0;
    // Snapshot: a receiver may add or remove components
    std::vector<Ref<Component>> receivers;
    for (const auto& c : object.components()) {
        if (!c->is_behaviour() || c->destroyed()) continue;
        const TypeDesc* t = c->type();
        if (t && t->method(method)) receivers.emplace_back(c.get());
    }
    int n = 0;
    for (auto& r : receivers) {
        // An earlier receiver may have destroyed this one; its Ref then tests false and it is
        // neither called nor counted.
        if (r && call_method(*r, method, arg)) ++n;
    }
    // n is 0 here only when no receiver ran, so no call can have destroyed the object before its
    // path is read.
    if (n == 0) log::debug("registry", "object '" + object.path() + "': no method '" + method + "' on any behaviour");
    return n;
}

} // namespace th
