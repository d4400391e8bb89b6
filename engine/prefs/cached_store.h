#pragma once
// Shared read side of every preference store: the whole set of values lives in a hash map so that reads
// (done every frame) never touch the disk.
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/prefs/preference_store.h"

namespace th::prefs_detail {

// The alternative index is the stored kind: 0 int, 1 float, 2 string (same order as Entry::Kind)
using Value = std::variant<int, float, std::string>;

PreferenceStore::Entry::Kind kind_of(const Value& value);
// Floats compare by bit pattern so that NaN equals itself and -0 differs from +0
bool same_value(const Value& a, const Value& b);

class CachedStore : public PreferenceStore {
public:
    int get_int(const std::string& key, int fallback) const override;
    float get_float(const std::string& key, float fallback) const override;
    std::string get_string(const std::string& key, const std::string& fallback) const override;
    bool has_key(const std::string& key) const override;
    std::vector<Entry> entries() const override;

protected:
    const Value* find(const std::string& key) const;

    std::unordered_map<std::string, Value> values_;
};

} // namespace th::prefs_detail
