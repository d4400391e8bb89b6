/*
 * Answers preference reads from values_, the in-memory map that derived stores fill and change.
 * The typed getters share find() and then ask the variant for their own type, so an absent key and
 * a type mismatch end in the same fallback. entries() turns the map into a sorted list, with
 * kind_of() labelling each value.
 */
#include "engine/prefs/cached_store.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace th::prefs_detail {

// kind_of() casts the variant index straight to Kind, and the SQLite store writes that index to
// disk. Reordering either list would mislabel values and misread existing files, so it must fail
// to compile.
static_assert(std::is_same_v<std::variant_alternative_t<0, Value>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<1, Value>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<2, Value>, std::string>);
static_assert(static_cast<int>(PreferenceStore::Entry::Kind::Int) == 0);
static_assert(static_cast<int>(PreferenceStore::Entry::Kind::Float) == 1);
static_assert(static_cast<int>(PreferenceStore::Entry::Kind::String) == 2);

PreferenceStore::Entry::Kind kind_of(const Value& value) {
    return static_cast<PreferenceStore::Entry::Kind>(value.index());
}

// The index check comes first so that std::get<float>(b) cannot throw. 0.0f has the bits
// 0x00000000 and -0.0f has 0x80000000, so they count as different although == calls them equal.
bool same_value(const Value& a, const Value& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* fa = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

// The pointer goes into values_ and holds until that key is erased or the map cleared; adding
// other keys does not move it.
const Value* CachedStore::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int CachedStore::get_int(const std::string& key, int fallback) const {
    const Value* value = find(key);
    const int* i = value ? std::get_if<int>(value) : nullptr;
    return i ? *i : fallback;
}

float CachedStore::get_float(const std::string& key, float fallback) const {
    const Value* value = find(key);
    const float* f = value ? std::get_if<float>(value) : nullptr;
    return f ? *f : fallback;
}

std::string CachedStore::get_string(const std::string& key, const std::string& fallback) const {
    const Value* value = find(key);
    const std::string* s = value ? std::get_if<std::string>(value) : nullptr;
    return s ? *s : fallback;
}

bool CachedStore::has_key(const std::string& key) const {
    return values_.contains(key);
}

std::vector<PreferenceStore::Entry> CachedStore::entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        Entry entry;
        entry.key = key;
        entry.kind = kind_of(value);
        if (const int* i = std::get_if<int>(&value)) {
            entry.i = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            entry.f = *f;
        } else {
            entry.s = std::get<std::string>(value);
        }
        out.push_back(std::move(entry));
    }
    // The hash map has no useful order; keys are unique, so the sorted result is fully determined.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

} // namespace th::prefs_detail

namespace th {

const char* kind_name(PreferenceStore::Entry::Kind kind) {
    switch (kind) {
    case PreferenceStore::Entry::Kind::Int: return "int";
    case PreferenceStore::Entry::Kind::Float: return "float";
    case PreferenceStore::Entry::Kind::String: return "string";
    }
    // Reached only by a number cast to Kind that matches no enumerator.
    return "int";
}

} // namespace th
