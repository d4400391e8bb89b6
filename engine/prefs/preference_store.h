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

    // The writes and deletes between begin_batch() and the matching commit_batch() are committed together: a
    // crash, or a write that fails, keeps none of them on disk (the values stay in memory and are retried as one
    // commit). Reads see each value as soon as it is set. Batches nest; the outermost commit writes. Use
    // PreferenceBatch rather than calling these in pairs.
    virtual void begin_batch() = 0;
    virtual void commit_batch() = 0;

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

const char* kind_name(PreferenceStore::Entry::Kind kind); // "int", "float", "string"

// Groups the writes made during its lifetime into one commit of `store`:
//
//   {
//       PreferenceBatch batch(prefs());
//       prefs().set_int("a", 1);
//       prefs().set_int("b", 2);
//   }  // both on disk, or neither
class PreferenceBatch {
public:
    explicit PreferenceBatch(PreferenceStore& store) : store_(store) { store_.begin_batch(); }
    ~PreferenceBatch() { store_.commit_batch(); }
    PreferenceBatch(const PreferenceBatch&) = delete;
    PreferenceBatch& operator=(const PreferenceBatch&) = delete;

private:
    PreferenceStore& store_;
};

// Keeps everything in memory; nothing survives the store.
std::unique_ptr<PreferenceStore> make_memory_store();

// Opens (or creates) the SQLite preference file at `path`; its folder must exist. Never fails:
// - a corrupt or unreadable file is moved aside to "<path>.corrupt-N" (first free N, its -wal/-shm go along),
//   a fresh file is started and one warning line names both files;
// - a good file that can't be written (it or its folder is read-only) is read: its values load, one warning
//   line says so, changes are kept in memory for this run, and no -wal or -shm file is left behind;
// - when no file can be used at all (missing folder, or no file in a read-only one), one warning line says so
//   and the returned store keeps values in memory for this run.
// Every write outside a batch is committed when the setter returns, so a crash keeps everything written
// before it; a batch is committed as one transaction when it ends. A write that fails later (disk full) warns
// once and keeps the value in memory; the next write and save() retry every failed one, in one transaction.
std::unique_ptr<PreferenceStore> open_sqlite_store(const std::string& path);

} // namespace th
