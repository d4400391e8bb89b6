#pragma once
// Helpers shared by the preference store tests: a scratch folder, a table of sample values of every kind,
// and checks that a key reads back as its own kind and as the fallback for the others.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdlib.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/preference_store.h"

namespace th::prefs_test {

namespace fs = std::filesystem;
using Entry = PreferenceStore::Entry;
using Kind = Entry::Kind;

// A fresh folder under the system temp dir, removed with everything in it
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "th-prefs-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temp folder from " << pattern;
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline Entry int_entry(std::string key, int value) {
    return {std::move(key), Kind::Int, value, 0.0f, ""};
}
inline Entry float_entry(std::string key, float value) {
    return {std::move(key), Kind::Float, 0, value, ""};
}
inline Entry string_entry(std::string key, std::string value) {
    return {std::move(key), Kind::String, 0, 0.0f, std::move(value)};
}

// Values at the edges of each kind, under keys that are awkward in their own right
inline std::vector<Entry> samples() {
    return {
        int_entry("int.zero", 0),
        int_entry("int.one", 1),
        int_entry("int.minus_one", -1),
        int_entry("int.max", std::numeric_limits<int>::max()),
        int_entry("int.min", std::numeric_limits<int>::min()),
        float_entry("float.tenth", 0.1f),
        float_entry("float.negative", -2.5f),
        float_entry("float.max", std::numeric_limits<float>::max()),
        float_entry("float.denormal", std::numeric_limits<float>::denorm_min()),
        float_entry("float.inf", std::numeric_limits<float>::infinity()),
        float_entry("float.minus_inf", -std::numeric_limits<float>::infinity()),
        float_entry("float.nan", std::numeric_limits<float>::quiet_NaN()),
        float_entry("float.minus_zero", -0.0f),
        string_entry("str.empty", ""),
        string_entry("str.word", "hello"),
        string_entry("str.utf8", "Ünïcødé ✓ 音量"),
        string_entry("str.embedded_nul", std::string("a\0b", 3)),
        string_entry("str.sql", "it's \"quoted\"; DROP TABLE prefs; --"),
        string_entry("str.long", std::string(100000, 'x')),
        int_entry("", 42),
        int_entry("key with spaces/and:symbols", 7),
        string_entry("音量", "utf-8 key"),
        int_entry(std::string("nul\0key", 7), 9),
    };
}

inline void put(PreferenceStore& store, const Entry& e) {
    switch (e.kind) {
    case Kind::Int: store.set_int(e.key, e.i); break;
    case Kind::Float: store.set_float(e.key, e.f); break;
    case Kind::String: store.set_string(e.key, e.s); break;
    }
}

inline std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// The key holds exactly `e`: its own getter returns the value (floats bit for bit), the other getters
// return their fallback instead of a conversion.
inline void expect_holds(const PreferenceStore& store, const Entry& e) {
    SCOPED_TRACE("key '" + e.key + "' (" + kind_name(e.kind) + ")");
    const int int_fallback = -12345;
    const float float_fallback = -7.75f;
    const std::string string_fallback = "fallback";
    EXPECT_TRUE(store.has_key(e.key));
    EXPECT_EQ(store.get_int(e.key, int_fallback), e.kind == Kind::Int ? e.i : int_fallback);
    EXPECT_EQ(bits(store.get_float(e.key, float_fallback)), bits(e.kind == Kind::Float ? e.f : float_fallback));
    EXPECT_EQ(store.get_string(e.key, string_fallback), e.kind == Kind::String ? e.s : string_fallback);
}

inline void expect_absent(const PreferenceStore& store, const std::string& key) {
    SCOPED_TRACE("key '" + key + "'");
    EXPECT_FALSE(store.has_key(key));
    EXPECT_EQ(store.get_int(key), 0);
    EXPECT_EQ(bits(store.get_float(key)), bits(0.0f));
    EXPECT_EQ(store.get_string(key), "");
}

// entries() lists exactly `expected` (any order given), sorted by key
inline void expect_entries(const PreferenceStore& store, std::vector<Entry> expected) {
    std::sort(expected.begin(), expected.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    std::vector<Entry> actual = store.entries();
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t n = 0; n < actual.size(); ++n) {
        SCOPED_TRACE("entry " + std::to_string(n) + " key '" + expected[n].key + "'");
        EXPECT_EQ(actual[n].key, expected[n].key);
        EXPECT_EQ(actual[n].kind, expected[n].kind);
        EXPECT_EQ(actual[n].i, expected[n].i);
        EXPECT_EQ(bits(actual[n].f), bits(expected[n].f));
        EXPECT_EQ(actual[n].s, expected[n].s);
    }
}

} // namespace th::prefs_test
