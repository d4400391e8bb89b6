/*
 * Provides a preference store without a file: setters and deletes change the inherited values_
 * map, which the base class getters read, so a write shows at once.
 */
#include "engine/prefs/cached_store.h"

namespace th {
namespace {

class MemoryStore final : public prefs_detail::CachedStore {
public:
    // Assigning to the variant also switches its type, so a key that held a string holds just the
    // int afterwards.
    void set_int(const std::string& key, int value) override { values_[key] = value; }
    void set_float(const std::string& key, float value) override { values_[key] = value; }
    void set_string(const std::string& key, const std::string& value) override { values_[key] = value; }
    void delete_key(const std::string& key) override { values_.erase(key); }
    void delete_all() override { values_.clear(); }
    void save() override {}
    // Nothing reaches a disk, so every batch is whole
    void begin_batch() override {}
    void commit_batch() override {}
};

} // namespace

std::unique_ptr<PreferenceStore> make_memory_store() {
    return std::make_unique<MemoryStore>();
}

} // namespace th
