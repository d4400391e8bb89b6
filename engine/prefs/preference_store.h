#pragma once
// The player's saved preferences: small typed values under string keys (volume, last level, options).
// Each key holds exactly one typed value. Reading a key as another type than it was written with gives the
// fallback, never a conversion; writing a key with another type replaces the old value.
// Stores are used from the main thread only.
#include <memory>
#include <string>
#include <vector>

namespace th {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual void set_int(const std::string& key, int value) = 0;
    // An absent key, or a key holding a float or string, reads `fallback`
    virtual int get_int(const std::string& key, int fallback = 0) const = 0;
    virtual void set_float(const std::string& key, float value) = 0;
    virtual float get_float(const std::string& key, float fallback = 0.0f) const = 0;
    virtual void set_string(const std::string& key, const std::string& value) = 0;
    virtual std::string get_string(const std::string& key, const std::string& fallback = "") const = 0;

    virtual bool has_key(const std::string& key) const = 0;
    // Deleting an absent key does nothing
    virtual void delete_key(const std::string& key) = 0;
    virtual void delete_all() = 0;
    // Flushes writes. Stores that commit every write on the spot only retry writes that failed earlier
    // (a full disk that has since been cleared).
    virtual void save() = 0;

    // One stored key with its value. Only the field matching `kind` is meaningful; the others stay zero/empty.
    struct Entry {
        enum class Kind { Int, Float, String };
        std::string key;
        Kind kind = Kind::Int;
        int i = 0;
        float f = 0.0f;
        std::string s;
    };
    // Every stored key with its value, sorted by key (byte order), for the end-of-run summary
    virtual std::vector<Entry> entries() const = 0;
};

const char* kind_name(PreferenceStore::Entry::Kind kind);  // "int", "float", "string"

// Keeps everything in memory; nothing survives the store.
std::unique_ptr<PreferenceStore> make_memory_store();

// Opens (or creates) the SQLite preference file at `path`; its folder must exist. Never fails:
// - a corrupt or unreadable file is moved aside to "<path>.corrupt-N" (first free N, its -wal/-shm go along),
//   a fresh file is started and one warning line names both files;
// - when no file can be used at all (read-only or missing folder), one warning line says so and the returned
//   store keeps values in memory for this run.
// Every write is committed when the setter returns, so a crash keeps everything written before it.
// A write that fails later (disk full) warns once and keeps the value in memory; save() retries it.
std::unique_ptr<PreferenceStore> open_sqlite_store(const std::string& path);

}  // namespace th
