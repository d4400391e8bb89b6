/*
 * Converts component fields to and from JSON, copies them between components and calls methods,
 * with the C++ types hidden behind stored functions. Adding a type creates its description, enters
 * it in the registry and then runs the type's describe, where a TypeInfo wraps each member pointer
 * in lambdas that cast the Component back to its class. Codecs chosen by field type do the
 * reading, writing and copying. References take two steps: reading queues them through the load
 * context, and they are filled in once objects can be looked up.
 */
#pragma once
// Types, designer-set fields and methods by name. Each class describes itself once:
//
//   void GameController::describe(TypeInfo<GameController>& t) {
//       t.field("water", &GameController::water);
//       t.method("okbtn", &GameController::okbtn);
//   }
//
// Scene files set fields through it; buttons, timed calls, tween completions and animation events call
// methods through it.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"

namespace th {

using Json = nlohmann::json;

// Context while reading a scene file: where we are (for messages) and how to resolve references
struct LoadContext {
    std::string file;
    std::string object_path;
    std::string component;
    std::string field;
    // Reports a content fault; the loader collects them (the lint prints them, the game logs them)
    std::function<void(const std::string& message)> fault;
    // References are resolved once every object of the file exists
    std::function<void(const std::string& ref, std::function<bool(SceneObject*, std::string& why)> assign)> defer_ref;
    void report(const std::string& message) const;
};

// Maps objects and components of a copied subtree onto their copies
struct CopyContext {
    // Must hold the whole subtree before fields are copied, since a target not found here is taken
    // to lie outside it.
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    // Components that could not be copied (unregistered types) are absent, so a reference to one is dropped
    std::unordered_map<const Component*, Component*> components;
    // An object outside the copied subtree maps to itself, so references to it go on pointing at
    // the original.
    SceneObject* map(SceneObject* source) const {
        auto it = objects.find(source);
        return it == objects.end() ? source : it->second;
    }
    // Unlike map, gives null for a missing entry instead of the source.
    Component* map_component(const Component* source) const {
        auto it = components.find(source);
        return it == components.end() ? nullptr : it->second;
    }
};

// -- Field codecs -----------------------------------------------------------------------------------
template <class T, class = void> struct FieldCodec;

// The primary FieldCodec is declared but has no body, so asking for label() fails for a type
// without a specialisation and the concept is false. TypeInfo::field uses this to give one
// readable compile error.
template <class T>
concept HasFieldCodec = requires {
    FieldCodec<T>::label();
};

std::string json_kind(const Json& j);

template <> struct FieldCodec<bool> {
    static std::string label() { return "bool"; }
    static bool read(const Json& j, bool& out, const LoadContext&, std::string& why) {
        if (j.is_boolean()) {
            out = j.get<bool>();
            return true;
        }
        // Accepts 0 and 1 as flags; 2 is an error and is not taken as true.
        if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1)) {
            out = j.get<int>() == 1;
            return true;
        }
        why = "expected bool, got " + json_kind(j);
        return false;
    }
    static Json write(const bool& v) { return v; }
    static void copy(const bool& s, bool& d, const CopyContext&) { d = s; }
};

// bool is an integral type as well, so it is shut out here to leave its own codec the only match.
template <class T> struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string label() { return "int"; }
    static bool read(const Json& j, T& out, const LoadContext&, std::string& why) {
        using Limits = std::numeric_limits<T>;
        // Stays true for a wrong kind of value, so only a whole number that does not fit gets the
        // "(out of range)" note. 2.5 is reported without it.
        bool in_range = true;
        // Must come before is_number_integer, which also holds for unsigned values. For a uint8_t
        // field 255 passes and 300 fails.
        if (j.is_number_unsigned()) {
            in_range = j.get<uint64_t>() <= static_cast<uint64_t>(Limits::max());
            if (in_range) {
                out = static_cast<T>(j.get<uint64_t>());
                return true;
            }
        } else if (j.is_number_integer()) {
            // In parsed text only negative whole numbers get here, since the parser stores the
            // others as unsigned. An unsigned field therefore rejects them, while a signed one
            // checks its limits.
            int64_t v = j.get<int64_t>();
            in_range =
                (!Limits::is_signed && v >= 0) || (Limits::is_signed && v >= static_cast<int64_t>(Limits::min()) &&
                                                   v <= static_cast<int64_t>(Limits::max()));
            if (in_range) {
                out = static_cast<T>(v);
                return true;
            }
        } else if (j.is_number_float()) {
            // Whole numbers written as 3.0 are ints too; the range test comes before any cast
            double d = j.get<double>();
            if (d == std::floor(d)) {
                // Compares below max + 1 because the largest 64-bit values have no exact double.
                // For a 32-bit int the bound is 2147483648, so 2147483647.0 passes and
                // 2147483648.0 fails. Casting a double outside the range would be undefined
                // behaviour.
                in_range = d >= static_cast<double>(Limits::min()) && d < static_cast<double>(Limits::max()) + 1.0;
                if (in_range) {
                    out = static_cast<T>(d);
                    return true;
                }
            }
        }
        why = "expected int, got " + json_kind(j) + (in_range ? "" : " (out of range)");
        return false;
    }
    static Json write(const T& v) { return v; }
    static void copy(const T& s, T& d, const CopyContext&) { d = s; }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string label() { return "float"; }
    static bool read(const Json& j, T& out, const LoadContext&, std::string& why) {
        // Whole numbers count too, so 3 reads as 3.0.
        if (j.is_number()) {
            out = j.get<T>();
            return true;
        }
        why = "expected number, got " + json_kind(j);
        return false;
    }
    static Json write(const T& v) { return v; }
    static void copy(const T& s, T& d, const CopyContext&) { d = s; }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string label() { return "enum"; }
    static bool read(const Json& j, T& out, const LoadContext&, std::string& why) {
        if (j.is_number_integer()) {
            // Files hold the enumerator's number, so renumbering or reordering an enum changes the
            // meaning of scenes already written.
            out = static_cast<T>(j.get<int>());
            return true;
        }
        why = "expected int (enum), got " + json_kind(j);
        return false;
    }
    static Json write(const T& v) { return static_cast<int>(v); }
    static void copy(const T& s, T& d, const CopyContext&) { d = s; }
};

template <> struct FieldCodec<std::string> {
    static std::string label() { return "string"; }
    static bool read(const Json& j, std::string& out, const LoadContext&, std::string& why) {
        if (j.is_string()) {
            out = j.get<std::string>();
            return true;
        }
        why = "expected string, got " + json_kind(j);
        return false;
    }
    static Json write(const std::string& v) { return v; }
    static void copy(const std::string& s, std::string& d, const CopyContext&) { d = s; }
};

bool read_floats(const Json& j, float* out, int n, std::string& why);

// The vector codecs pass the address of x and treat the members as an array of floats, which
// relies on them lying side by side in declaration order.
template <> struct FieldCodec<Vec2> {
    static std::string label() { return "vec2"; }
    static bool read(const Json& j, Vec2& out, const LoadContext&, std::string& why) {
        return read_floats(j, &out.x, 2, why);
    }
    static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
    static void copy(const Vec2& s, Vec2& d, const CopyContext&) { d = s; }
};
template <> struct FieldCodec<Vec3> {
    static std::string label() { return "vec3"; }
    static bool read(const Json& j, Vec3& out, const LoadContext&, std::string& why) {
        return read_floats(j, &out.x, 3, why);
    }
    static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
    static void copy(const Vec3& s, Vec3& d, const CopyContext&) { d = s; }
};
template <> struct FieldCodec<Vec4> {
    static std::string label() { return "vec4"; }
    static bool read(const Json& j, Vec4& out, const LoadContext&, std::string& why) {
        return read_floats(j, &out.x, 4, why);
    }
    static Json write(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void copy(const Vec4& s, Vec4& d, const CopyContext&) { d = s; }
};
// Quaternions are written as Euler degrees
template <> struct FieldCodec<Quat> {
    static std::string label() { return "rotation"; }
    static bool read(const Json& j, Quat& out, const LoadContext&, std::string& why) {
        // Read into a temporary, so a list that fails halfway leaves the rotation as it was.
        Vec3 e;
        if (!read_floats(j, &e.x, 3, why)) return false;
        out = quat_from_euler(e);
        return true;
    }
    // Angles come back in [0, 360), so a field read from [0, -90, 0] is written as about [0, 270,
    // 0]: the same rotation, but not the same text.
    static Json write(const Quat& q) {
        Vec3 e = euler_from_quat(q);
        return Json::array({e.x, e.y, e.z});
    }
    static void copy(const Quat& s, Quat& d, const CopyContext&) { d = s; }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa"
template <> struct FieldCodec<Color> {
    static std::string label() { return "colour"; }
    static bool read(const Json& j, Color& out, const LoadContext&, std::string& why);
    // Written as four numbers even if the file had a "#" string; read accepts both forms.
    static Json write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void copy(const Color& s, Color& d, const CopyContext&) { d = s; }
};

// Finds the component a reference of type T names on `object`
template <class T> T* resolve_component(SceneObject* object) {
    if (!object) return nullptr;
    // T decides at compile time what a path means: the same "UI/HUD" gives the object itself, its
    // transform or a component on it, depending on the field that holds it.
    if constexpr (std::is_same_v<T, SceneObject>) {
        return object;
    } else if constexpr (std::is_same_v<T, Transform>) {
        return &object->transform();
    } else {
        return object->get_component<T>();
    }
}

// The way back from resolve_component: from a target to the object that carries it. Null passes
// through, which lets write turn an empty reference into a JSON null.
template <class T> SceneObject* object_of(T* target) {
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) {
        return target;
    } else {
        return &target->object();
    }
}

std::string short_type_name(const std::type_info& info);

// References are written as the target's path from the scene root ("UI/HUD/TimerText"), as "#id", or null
template <class T> struct FieldCodec<Ref<T>> {
    // Reading only queues the lookup, so true means the text was well formed, not that the target
    // exists. A missing object or component shows up later, as the reason from the queued
    // function.
    static std::string label() { return "ref"; }
    static bool read(const Json& j, Ref<T>& out, const LoadContext& ctx, std::string& why) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_string()) {
            why = "expected reference (path or #id), got " + json_kind(j);
            return false;
        }
        // Without a resolver there is nothing to queue on, so the read fails instead of dropping
        // the reference.
        if (!ctx.defer_ref) {
            why = "a reference can't be resolved here";
            return false;
        }
        // The queued function writes through this pointer, so the field must stay at its address
        // until references are resolved.
        Ref<T>* slot = &out;
        ctx.defer_ref(j.get<std::string>(), [slot](SceneObject* o, std::string& reason) {
            if (!o) {
                reason = "no such object";
                return false;
            }
            T* target = resolve_component<T>(o);
            if (!target) {
                reason = "object '" + o->name() + "' has no " + short_type_name(typeid(T));
                return false;
            }
            *slot = Ref<T>(target);
            return true;
        });
        return true;
    }
    // A destroyed target is written as null like an empty one. Only the object's path is stored;
    // the type of the field finds the component again.
    static Json write(const Ref<T>& r) {
        SceneObject* o = object_of<T>(r.get());
        return o ? Json(o->path()) : Json(nullptr);
    }
    static void copy(const Ref<T>& s, Ref<T>& d, const CopyContext& ctx) {
        // get() is null for a destroyed target too, so the copy is cleared rather than given a
        // dead reference.
        T* target = s.get();
        if (!target) {
            d.reset();
            return;
        }
        SceneObject* src_obj = object_of<T>(target);
        SceneObject* mapped = ctx.map(src_obj);
        // The target lies outside the copied subtree, so original and copy share it.
        if (mapped == src_obj) {
            d = s;
            return;
        }
        // These two follow from the mapped object alone, without the component map.
        if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Transform>) {
            d = Ref<T>(resolve_component<T>(mapped));
        } else {
            // The map gives the copy of this very component, where a lookup by type could find
            // another one of the same type. For a missing entry dynamic_cast passes the null on.
            d = Ref<T>(dynamic_cast<T*>(ctx.map_component(target)));
        }
    }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static std::string label() { return "list of " + FieldCodec<T>::label(); }
    static bool read(const Json& j, std::vector<T>& out, const LoadContext& ctx, std::string& why) {
        if (!j.is_array()) {
            why = "expected list, got " + json_kind(j);
            return false;
        }
        // Stable storage: deferred references keep pointers into the list
        out.clear();
        // Sized once before any element is read, as growing it later could move the elements away
        // from queued references. The old contents are gone even if an element then fails.
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (!FieldCodec<T>::read(j[i], out[i], ctx, why)) {
                // Puts the index in front, so nested lists read from the outside in, as in "[2]:
                // [0]: expected int, got null".
                why.insert(0, "[" + std::to_string(i) + "]: ");
                return false;
            }
        }
        return true;
    }
    static Json write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& e : v)
            a.push_back(FieldCodec<T>::write(e));
        return a;
    }
    static void copy(const std::vector<T>& s, std::vector<T>& d, const CopyContext& ctx) {
        d.clear();
        // Elements are copied through their codec and not by assigning the list, so that
        // references inside are mapped onto the copied subtree.
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            FieldCodec<T>::copy(s[i], d[i], ctx);
    }
};

// -- Type descriptions ------------------------------------------------------------------------------
struct FieldDesc {
    // The name is unique within a type and is what scene files use. The functions below cast the
    // Component to the described class unchecked, so pass them only components of that class or
    // one derived from it.
    std::string name;
    std::string label;
    // On false, `why` holds the reason without any location; LoadContext::report can add that.
    std::function<bool(Component&, const Json&, const LoadContext&, std::string& why)> read;
    std::function<Json(const Component&)> write;
    std::function<void(const Component&, Component&, const CopyContext&)> copy;
    // Where the field lives in a component; empty for properties. Lets code name a field it holds only as a
    // member pointer (the game's miss lines)
    std::function<const void*(const Component&)> address;
};

using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;
// Has one entry for each alternative of MethodArg. A new kind also needs a branch in arg_kind_of,
// arg_as and arg_kind_name.
enum class ArgKind { None, Int, Float, Bool, String };
const char* arg_kind_name(ArgKind kind);
// Parses a binding argument written in a scene or script ("3", "0.5", "true", "text")
MethodArg parse_method_arg(const Json& j);

// arg states what the method takes, not what a caller must supply: call converts whatever
// MethodArg it is given.
struct MethodDesc {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const MethodArg&)> call;
};

struct TypeDesc {
    std::string name;
    // type_index has no default constructor, so void stands in until the registry sets the real
    // type.
    std::type_index type = typeid(void);
    bool behaviour = false;
    // Empty for abstract types and those without a default constructor, so test it before calling.
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldDesc> fields;
    std::vector<MethodDesc> methods;
    const FieldDesc* field(const std::string& n) const;
    const MethodDesc* method(const std::string& n) const;
};

// What to do with a method's result; engine/time specialises it so routines start when called by name
template <class R> struct MethodResult {
    // Drops the result by default. A specialisation must be declared before a method with that
    // result type is registered, or this version is already in use.
    static void handle(Component&, R&&) {}
};

// Tries the exact type first and then converts, so a binding of one kind can drive a method of
// another. It does not report a mismatch: 2.7 becomes the int 2, "12abc" becomes 12, and "abc" or
// no argument becomes 0.
template <class T> T arg_as(const MethodArg& a) {
    if constexpr (std::is_same_v<T, int>) {
        if (auto* v = std::get_if<int>(&a)) return *v;
        if (auto* v = std::get_if<float>(&a)) return static_cast<int>(*v);
        if (auto* v = std::get_if<bool>(&a)) return *v ? 1 : 0;
        if (auto* v = std::get_if<std::string>(&a)) return std::atoi(v->c_str());
        return 0;
    } else if constexpr (std::is_same_v<T, float>) {
        if (auto* v = std::get_if<float>(&a)) return *v;
        if (auto* v = std::get_if<int>(&a)) return static_cast<float>(*v);
        if (auto* v = std::get_if<bool>(&a)) return *v ? 1.0f : 0.0f;
        if (auto* v = std::get_if<std::string>(&a)) return static_cast<float>(std::atof(v->c_str()));
        return 0.0f;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (auto* v = std::get_if<bool>(&a)) return *v;
        if (auto* v = std::get_if<int>(&a)) return *v != 0;
        if (auto* v = std::get_if<float>(&a)) return *v != 0.0f;
        // Only these two spellings are true; "True" and "yes" give false.
        if (auto* v = std::get_if<std::string>(&a)) return *v == "true" || *v == "1";
        return false;
    } else {
        if (auto* v = std::get_if<std::string>(&a)) return *v;
        if (auto* v = std::get_if<int>(&a)) return std::to_string(*v);
        // to_string prints six decimals, so 0.5 arrives as "0.500000".
        if (auto* v = std::get_if<float>(&a)) return std::to_string(*v);
        if (auto* v = std::get_if<bool>(&a)) return std::string(*v ? "true" : "false");
        return std::string();
    }
}

// Strips const and references first, so a method taking const std::string& counts as String.
template <class A> constexpr ArgKind arg_kind_of() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, std::string>)
        return ArgKind::String;
    else
        static_assert(sizeof(D) == 0, "methods take no argument or one int, float, bool or string");
}

class TypeRegistry;

// A short-lived builder handed to T::describe. It writes into a description owned by the registry,
// and its calls return *this so that they can be chained.
template <class T> class TypeInfo {
public:
    TypeInfo(TypeDesc& desc, TypeRegistry& registry) : desc_(desc), registry_(registry) {}

    // C may be a base of T, which lets a class register members it inherits.
    template <class F, class C>
    requires std::is_base_of_v<C, T> TypeInfo& field(const std::string& name, F C::*member) {
        static_assert(HasFieldCodec<F>, "no FieldCodec for this field type");
        FieldDesc f;
        f.name = name;
        f.label = FieldCodec<F>::label();
        // The lambda keeps only the member pointer, so one description serves all instances of T.
        f.read = [member](Component& c, const Json& j, const LoadContext& ctx, std::string& why) {
            return FieldCodec<F>::read(j, static_cast<T&>(c).*member, ctx, why);
        };
        f.write = [member](const Component& c) { return FieldCodec<F>::write(static_cast<const T&>(c).*member); };
        f.copy = [member](const Component& s, Component& d, const CopyContext& ctx) {
            FieldCodec<F>::copy(static_cast<const T&>(s).*member, static_cast<T&>(d).*member, ctx);
        };
        // Comparing this address with that of a known member tells which field it is.
        f.address = [member](const Component& c) -> const void* { return &(static_cast<const T&>(c).*member); };
        replace_or_add(desc_.fields, std::move(f));
        return *this;
    }

    // A field reached through a getter and setter (engine components with side effects)
    template <class F> TypeInfo& property(const std::string& name, F (T::*getter)() const, void (T::*setter)(F)) {
        FieldDesc f;
        f.name = name;
        f.label = FieldCodec<F>::label();
        f.read = [setter](Component& c, const Json& j, const LoadContext& ctx, std::string& why) {
            // References resolve after the read returns: the value lives on the heap until then, and each
            // resolution hands the setter the value again
            auto value = std::make_shared<F>();
            // A copy of the context in which only the resolver is swapped, so the codec can queue
            // references without knowing that it fills a temporary.
            LoadContext inner = ctx;
            if (ctx.defer_ref) {
                Component* comp = &c;
                // Capturing ctx by reference works because the codec calls this while the read is
                // still running. The function passed on to the loader runs later, so it holds the
                // value through its shared_ptr and the component by plain pointer; the component
                // must still exist then.
                inner.defer_ref = [&ctx, value, comp, setter](const std::string& ref,
                                                              std::function<bool(SceneObject*, std::string&)> assign) {
                    ctx.defer_ref(
                        ref, [value, comp, setter, assign = std::move(assign)](SceneObject* o, std::string& reason) {
                            // The setter is not called again for a reference that fails to
                            // resolve.
                            if (!assign(o, reason)) return false;
                            (static_cast<T&>(*comp).*setter)(*value);
                            return true;
                        });
                };
            }
            // On success the setter runs right away with references still empty, then once more
            // per resolved one. A list of three references that all resolve calls it four times,
            // so setters must cope with repeated and partly filled values.
            if (!FieldCodec<F>::read(j, *value, inner, why)) return false;
            (static_cast<T&>(c).*setter)(*value);
            return true;
        };
        f.write = [getter](const Component& c) { return FieldCodec<F>::write((static_cast<const T&>(c).*getter)()); };
        // Goes through the setter, so its side effects happen on the copy as well.
        f.copy = [getter, setter](const Component& s, Component& d, const CopyContext&) {
            (static_cast<T&>(d).*setter)((static_cast<const T&>(s).*getter)());
        };
        replace_or_add(desc_.fields, std::move(f));
        return *this;
    }

    template <class R, class C>
    requires std::is_base_of_v<C, T> TypeInfo& method(const std::string& name, R (C::*fn)()) {
        // An argument sent to a method that takes none is ignored.
        MethodDesc m{name, ArgKind::None, [fn](Component& c, const MethodArg&) { invoke_and_handle(c, fn); }};
        replace_or_add(desc_.methods, std::move(m));
        return *this;
    }
    template <class R, class C, class A>
    requires std::is_base_of_v<C, T> TypeInfo& method(const std::string& name, R (C::*fn)(A)) {
        using D = std::remove_cvref_t<A>;
        // arg_as returns a plain value that lives until the call ends, so a const reference
        // parameter can bind to it.
        MethodDesc m{name, arg_kind_of<A>(),
                     [fn](Component& c, const MethodArg& a) { invoke_and_handle(c, fn, arg_as<D>(a)); }};
        replace_or_add(desc_.methods, std::move(m));
        return *this;
    }

    // Inherits the fields and methods of an already registered base type
    template <class B>
    requires std::is_base_of_v<B, T> TypeInfo& base();

private:
    // Shared by both method overloads: a void method is just called, while the result of any other
    // goes to MethodResult along with the component it came from.
    template <class Fn, class... A> static void invoke_and_handle(Component& c, Fn fn, A&&... a) {
        T& self = static_cast<T&>(c);
        using R = decltype((self.*fn)(std::forward<A>(a)...));
        if constexpr (std::is_void_v<R>) {
            (self.*fn)(std::forward<A>(a)...);
        } else {
            MethodResult<R>::handle(c, (self.*fn)(std::forward<A>(a)...));
        }
    }
    // Keeps names unique, and a replaced entry keeps its place in the list. The last registration
    // wins, so describe should call base() before it redefines an inherited name; the other way
    // round the base's entry would replace it.
    template <class E> static void replace_or_add(std::vector<E>& list, E entry) {
        for (auto& e : list) {
            if (e.name == entry.name) {
                e = std::move(entry);
                return;
            }
        }
        list.push_back(std::move(entry));
    }
    TypeDesc& desc_;
    TypeRegistry& registry_;
};

// A describe inherited from a base takes that base's TypeInfo and does not match here. A derived
// class without its own therefore registers with no fields or methods.
template <class T>
concept Describable = requires(TypeInfo<T>& t) {
    T::describe(t);
};

// Owns the descriptions through unique_ptr, so their addresses stay fixed while order_ grows and
// both maps can hold plain pointers. Adding a name or type again points its map entry at the new
// description; the old one stays alive and still appears in all().
class TypeRegistry {
public:
    // Registers T under `name`; calls T::describe when it has one
    template <class T> TypeDesc& add(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        auto desc = std::make_unique<TypeDesc>();
        desc->name = name;
        desc->type = typeid(T);
        desc->behaviour = std::is_base_of_v<Behaviour, T>;
        // Abstract types and those without a default constructor can still be registered, for
        // instance as a base for others; they only lack create.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            desc->create = []() -> std::unique_ptr<Component> {
                auto made = std::make_unique<T>();
                // Done here because the concrete type is known only at this point; the caller gets
                // a plain Component.
                if constexpr (std::is_base_of_v<Behaviour, T>) note_hooks(*made);
                return made;
            };
        }
        // Taken before the unique_ptr moves into order_, which leaves desc empty but the
        // description where it was.
        TypeDesc& ref = *desc;
        by_type_[typeid(T)] = desc.get();
        by_name_[name] = desc.get();
        order_.push_back(std::move(desc));
        // Runs once the description is owned and findable, so describe can use the registry, as
        // base() does.
        if constexpr (Describable<T>) {
            TypeInfo<T> info(ref, *this);
            T::describe(info);
        }
        return ref;
    }
    const TypeDesc* find(const std::string& name) const;
    const TypeDesc* find(std::type_index type) const;
    std::vector<const TypeDesc*> all() const;

private:
    std::unordered_map<std::string, TypeDesc*> by_name_;
    std::unordered_map<std::type_index, TypeDesc*> by_type_;
    std::vector<std::unique_ptr<TypeDesc>> order_;
};

TypeRegistry& registry();

// Defined down here because it calls find, which needs the complete TypeRegistry.
template <class T> template <class B>
requires std::is_base_of_v<B, T> TypeInfo<T>
&TypeInfo<T>::base() {
    const TypeDesc* b = registry_.find(typeid(B));
    // A base that is not registered yet adds nothing, so add base types before the types derived
    // from them.
    if (b) {
        // The entries are copied as they stand at this moment; fields added to the base later do
        // not reach T. Their functions cast to B, which holds for a T because it derives from B.
        for (const auto& f : b->fields)
            replace_or_add(desc_.fields, f);
        for (const auto& m : b->methods)
            replace_or_add(desc_.methods, m);
    }
    return *this;
}

// Calls `method` on every behaviour of `object` that has it (the object must be active).
// Returns how many received it; with none, a debug line names the object and the method.
int send_message(SceneObject& object, const std::string& method, const MethodArg& arg = {});
// Calls a method on one component by name; false when the type has no such method
bool call_method(Component& component, const std::string& method, const MethodArg& arg = {});
// Finds a behaviour on `object` whose type has `method`
Component* find_receiver(SceneObject& object, const std::string& method);

} // namespace th
