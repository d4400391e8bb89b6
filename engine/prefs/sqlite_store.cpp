// SQLite backend. The file is opened in WAL mode with synchronous=NORMAL: every setter is its own autocommit
// transaction, which survives the process being killed at any point (the phone OS does that to background
// apps) while keeping a write at a few tens of microseconds. A batch, and a retry of several failed writes, is one
// explicit transaction. All reads are served from the cache.
//
// A file that can't be written is opened read-only, through an "immutable" URI when no write-ahead log needs
// replaying: a read-only connection to a WAL file would otherwise create -wal and -shm files it can never remove.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "engine/log/log.h"
#include "engine/prefs/cached_store.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using prefs_detail::Value;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Changing this text changes what an existing file is checked against (see check_schema)
constexpr const char* k_create_table =
    "CREATE TABLE prefs(k TEXT PRIMARY KEY, kind INTEGER, i INTEGER, f REAL, s TEXT) WITHOUT ROWID";
struct Column {
    const char* name;
    const char* type;
    int pk;
};
constexpr Column k_columns[] = {
    {"k", "TEXT", 1}, {"kind", "INTEGER", 0}, {"i", "INTEGER", 0}, {"f", "REAL", 0}, {"s", "TEXT", 0},
};

// Files that belong to an SQLite database besides the main one
constexpr const char* k_side_suffixes[] = {"-wal", "-shm", "-journal"};

std::string in_quotes(const std::string& text) {
    return "'" + text + "'";
}

// quick_check reports look like "*** in database main ***\nPage 3 is never used"; a log line stays one line
std::string one_line(std::string text) {
    const std::string banner = "*** in database main ***\n";
    if (text.starts_with(banner)) {
        text.erase(0, banner.size());
    }
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

bool path_exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// False for a non-empty file that doesn't start like an SQLite database. Empty files are fine (SQLite starts a
// database in them) and files we can't read are left for SQLite to report.
bool has_database_header(const std::string& path) {
    static constexpr char k_magic[] = "SQLite format 3"; // the terminating NUL is part of the header
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return true;
    }
    char header[sizeof k_magic] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) {
        return true;
    }
    return in.gcount() == static_cast<std::streamsize>(sizeof header) &&
           std::memcmp(header, k_magic, sizeof header) == 0;
}

// Why an open attempt failed, and whether moving the file aside could help
struct OpenError {
    // True when the file itself is the problem (damaged, not a database, wrong layout, unreadable)
    bool bad_file = false;
    std::string reason;
};

bool is_bad_file_code(int rc, bool file_existed) {
    int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
        return true;
    }
    // An existing file that can't be opened or read is as good as lost; a missing one can't be created
    // (read-only or missing folder), which no renaming fixes.
    if (primary == SQLITE_CANTOPEN || rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ) {
        return file_existed;
    }
    return false;
}

// Percent-encodes a file path for an SQLite "file:" URI
std::string uri_path(const std::string& path) {
    static constexpr char k_hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : path) {
        auto u = static_cast<unsigned char>(c);
        bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '/' ||
                     u == '-' || u == '_' || u == '.' || u == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += k_hex[u >> 4];
            out += k_hex[u & 0xf];
        }
    }
    return out;
}

bool nonempty_file(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

// Result codes that mean the file or its folder refuses writes, not that the file is bad
bool is_write_refused(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
           rc == SQLITE_IOERR_SHMOPEN || rc == SQLITE_IOERR_SHMSIZE || rc == SQLITE_IOERR_WRITE ||
           rc == SQLITE_IOERR_ACCESS;
}

class SqliteStore final : public prefs_detail::CachedStore {
public:
    // Returns the store, or fills `error` and returns null
    static std::unique_ptr<SqliteStore> open(const std::string& path, OpenError& error);
    // The store of a good file that can't be written: values load, writes stay in memory
    static std::unique_ptr<SqliteStore> open_read_only(const std::string& path, OpenError& error);
    // Closing is the last chance for writes that failed earlier
    ~SqliteStore() override {
        // A batch left open still gets its commit
        batch_depth_ = 0;
        if (db_ && has_failures()) {
            flush();
        }
        if (read_only_) {
            close_read_only();
        }
    }
    bool read_only() const { return read_only_; }

    void set_int(const std::string& key, int value) override { set_value(key, Value(value)); }
    void set_float(const std::string& key, float value) override { set_value(key, Value(value)); }
    void set_string(const std::string& key, const std::string& value) override { set_value(key, Value(value)); }
    void delete_key(const std::string& key) override;
    void delete_all() override;
    void save() override;
    void begin_batch() override { ++batch_depth_; }
    void commit_batch() override;

private:
    explicit SqliteStore(std::string path) : path_(std::move(path)) {}

    bool setup(bool file_existed, OpenError& error);
    bool setup_read_only(OpenError& error);
    void close_read_only();
    bool exec(const char* sql, bool file_existed, OpenError& error, std::string* first_text = nullptr);
    bool check_schema(bool file_existed, OpenError& error);
    bool prepare(StmtPtr& stmt, const char* sql, unsigned flags, bool file_existed, OpenError& error);
    bool load(bool file_existed, OpenError& error);
    OpenError fail(int rc, bool file_existed) const;

    void set_value(const std::string& key, Value value);
    bool write_row(const std::string& key, const Value& value);
    bool erase_row(const std::string& key);
    bool erase_rows();
    // Runs a prepared write statement to completion and resets it
    bool step_write(sqlite3_stmt* stmt);
    // Brings one key on disk in line with the cache
    bool sync_key(const std::string& key);
    // Writes everything that is not yet on disk, oldest failures included; false when the disk refused
    bool flush();
    void report_failure(const std::string& what);

    bool has_failures() const { return clear_pending_ || !pending_.empty(); }

    std::string path_;
    // db_ is declared first so that it is closed after every statement is finalized
    DbPtr db_;
    StmtPtr upsert_;
    StmtPtr erase_;
    StmtPtr erase_all_;
    StmtPtr begin_;
    StmtPtr commit_;
    StmtPtr rollback_;
    // Open batches; writes reach the disk when the outermost one commits
    int batch_depth_ = 0;
    // Opened read-only: writes change the cache only
    bool read_only_ = false;
    // Side files a read-only connection may create that were not there before it opened
    std::vector<std::string> created_side_files_;
    // Keys whose cached state is not on disk yet (their write failed); every later write and save() retry them
    std::set<std::string> pending_;
    // delete_all failed: the rows still on disk must go before the pending keys are written back
    bool clear_pending_ = false;
    // A failure was reported and no write has succeeded since: stay quiet instead of warning every frame
    bool warned_ = false;
};

OpenError SqliteStore::fail(int rc, bool file_existed) const {
    OpenError error;
    error.bad_file = is_bad_file_code(rc, file_existed);
    const char* message = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc);
    error.reason = message ? message : sqlite3_errstr(rc);
    return error;
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, OpenError& error) {
    if (path.empty()) {
        error = {false, "no file name given"};
        return nullptr;
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        // Not ours to move away: someone put a folder where the file belongs
        error = {false, "it is a folder"};
        return nullptr;
    }
    bool file_existed = path_exists(path);
    // Caught before SQLite sees the file: opening it would reset the -wal/-shm that go aside with it
    if (file_existed && !has_database_header(path)) {
        error = {true, "file is not a database"};
        return nullptr;
    }

    std::unique_ptr<SqliteStore> store(new SqliteStore(path));
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    store->db_.reset(raw);
    // SQLite quietly opens a file it may not write read-only; nothing has touched the disk yet
    if (rc == SQLITE_OK && file_existed && sqlite3_db_readonly(store->db_.get(), "main") == 1) {
        store.reset();
        return open_read_only(path, error);
    }
    if (rc != SQLITE_OK) {
        error = store->fail(rc, file_existed);
        if (file_existed && is_write_refused(rc)) {
            store.reset();
            OpenError read_error;
            if (auto read = open_read_only(path, read_error)) {
                return read;
            }
        }
        return nullptr;
    }
    if (!store->setup(file_existed, error)) {
        // A folder that refuses the -wal and -shm files refuses writes; the file itself may be fine
        bool refused = file_existed && is_write_refused(sqlite3_extended_errcode(store->db_.get()));
        store.reset();
        if (refused) {
            OpenError read_error;
            if (auto read = open_read_only(path, read_error)) {
                return read;
            }
        }
        return nullptr;
    }
    return store;
}

std::unique_ptr<SqliteStore> SqliteStore::open_read_only(const std::string& path, OpenError& error) {
    const std::string wal = path + "-wal";
    // A log left by a crash holds the last writes; only a normal read-only connection replays it
    std::vector<std::string> modes;
    if (nonempty_file(wal)) {
        modes.push_back("mode=ro");
    }
    modes.push_back("immutable=1");
    for (const std::string& mode : modes) {
        std::vector<std::string> existing;
        for (const char* suffix : k_side_suffixes) {
            if (path_exists(path + suffix)) {
                existing.push_back(path + suffix);
            }
        }
        std::unique_ptr<SqliteStore> store(new SqliteStore(path));
        store->read_only_ = true;
        for (const char* suffix : k_side_suffixes) {
            std::string side = path + suffix;
            if (std::find(existing.begin(), existing.end(), side) == existing.end()) {
                store->created_side_files_.push_back(side);
            }
        }
        std::string uri = "file:" + uri_path(path) + "?" + mode;
        sqlite3* raw = nullptr;
        int rc =
            sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        store->db_.reset(raw);
        if (rc != SQLITE_OK) {
            error = store->fail(rc, true);
            continue;
        }
        if (store->setup_read_only(error)) {
            return store;
        }
    }
    return nullptr;
}

bool SqliteStore::setup_read_only(OpenError& error) {
    sqlite3* db = db_.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    std::string check;
    if (!exec("PRAGMA quick_check", true, error, &check)) {
        return false;
    }
    if (check != "ok") {
        error = {true, "damaged: " + one_line(check)};
        return false;
    }
    StmtPtr table;
    if (!prepare(table, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", 0, true, error)) {
        return false;
    }
    bool has_table = sqlite3_step(table.get()) == SQLITE_ROW && sqlite3_column_int(table.get(), 0) > 0;
    table.reset();
    // A database without the table holds no preferences yet
    if (!has_table) {
        return true;
    }
    return check_schema(true, error) && load(true, error);
}

void SqliteStore::close_read_only() {
    upsert_.reset();
    erase_.reset();
    erase_all_.reset();
    db_.reset();
    // Empty side files made by this connection would outlive it, unwritable by anyone who comes later
    for (const std::string& side : created_side_files_) {
        std::error_code ec;
        fs::remove(side, ec);
    }
}

bool SqliteStore::exec(const char* sql, bool file_existed, OpenError& error, std::string* first_text) {
    StmtPtr stmt;
    if (!prepare(stmt, sql, 0, file_existed, error)) {
        return false;
    }
    int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW && first_text) {
        const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
        *first_text = text ? reinterpret_cast<const char*>(text) : "";
    }
    while (rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt.get());
    }
    if (rc != SQLITE_DONE) {
        error = fail(rc, file_existed);
        return false;
    }
    return true;
}

bool SqliteStore::prepare(StmtPtr& stmt, const char* sql, unsigned flags, bool file_existed, OpenError& error) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db_.get(), sql, -1, flags, &raw, nullptr);
    stmt.reset(raw);
    if (rc != SQLITE_OK) {
        error = fail(rc, file_existed);
        return false;
    }
    return true;
}

bool SqliteStore::setup(bool file_existed, OpenError& error) {
    sqlite3* db = db_.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);

    // The first statement is the first read of the file: a file that isn't a database fails here
    std::string mode;
    if (!exec("PRAGMA journal_mode=WAL", file_existed, error, &mode)) {
        return false;
    }
    if (mode != "wal") {
        // Still usable (every write commits), only slower; happens on file systems without shared memory
        log::debug("prefs", in_quotes(path_) + " runs in journal mode '" + mode + "' instead of WAL");
    }
    if (!exec("PRAGMA synchronous=NORMAL", file_existed, error)) {
        return false;
    }
    std::string check;
    if (!exec("PRAGMA quick_check", file_existed, error, &check)) {
        return false;
    }
    if (check != "ok") {
        error = {true, "damaged: " + one_line(check)};
        return false;
    }
    if (!check_schema(file_existed, error)) {
        return false;
    }
    // Side files left by another account can make a writable file unwritable; find out now, not at the first write
    if (!exec("BEGIN IMMEDIATE", file_existed, error) || !exec("ROLLBACK", file_existed, error)) {
        return false;
    }
    if (!prepare(upsert_,
                 "INSERT INTO prefs(k, kind, i, f, s) VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(k) DO UPDATE SET "
                 "kind = excluded.kind, i = excluded.i, f = excluded.f, s = excluded.s",
                 SQLITE_PREPARE_PERSISTENT, file_existed, error) ||
        !prepare(erase_, "DELETE FROM prefs WHERE k = ?1", SQLITE_PREPARE_PERSISTENT, file_existed, error) ||
        !prepare(erase_all_, "DELETE FROM prefs", SQLITE_PREPARE_PERSISTENT, file_existed, error) ||
        !prepare(begin_, "BEGIN", SQLITE_PREPARE_PERSISTENT, file_existed, error) ||
        !prepare(commit_, "COMMIT", SQLITE_PREPARE_PERSISTENT, file_existed, error) ||
        !prepare(rollback_, "ROLLBACK", SQLITE_PREPARE_PERSISTENT, file_existed, error)) {
        return false;
    }
    return load(file_existed, error);
}

bool SqliteStore::check_schema(bool file_existed, OpenError& error) {
    StmtPtr info;
    if (!prepare(info, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid", 0, file_existed, error)) {
        return false;
    }
    std::size_t count = 0;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
        int pk = sqlite3_column_int(info.get(), 2);
        if (count >= std::size(k_columns) || !name || !type || std::string(name) != k_columns[count].name ||
            sqlite3_stricmp(type, k_columns[count].type) != 0 || pk != k_columns[count].pk) {
            error = {true, "table 'prefs' has unexpected columns"};
            return false;
        }
        ++count;
    }
    if (rc != SQLITE_DONE) {
        error = fail(rc, file_existed);
        return false;
    }
    if (count == 0) {
        return exec(k_create_table, file_existed, error);
    }
    if (count != std::size(k_columns)) {
        error = {true, "table 'prefs' has unexpected columns"};
        return false;
    }
    return true;
}

bool SqliteStore::load(bool file_existed, OpenError& error) {
    StmtPtr select;
    if (!prepare(select, "SELECT k, kind, i, s FROM prefs", 0, file_existed, error)) {
        return false;
    }
    sqlite3_stmt* row = select.get();
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        const auto* key_text = static_cast<const char*>(sqlite3_column_blob(row, 0));
        std::string key(key_text ? key_text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        auto bad_row = [&](const char* field, const std::string& problem) {
            log::warning("prefs", in_quotes(path_) + ": key " + in_quotes(key) + ": field '" + field + "' " + problem +
                                      "; the key is ignored");
        };
        if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
            bad_row("kind", "is not a number");
            continue;
        }
        sqlite3_int64 kind = sqlite3_column_int64(row, 1);
        if (kind < 0 || kind > 2) {
            bad_row("kind", "holds " + std::to_string(kind) + ", expected 0 (int), 1 (float) or 2 (string)");
            continue;
        }
        if (kind == 2) {
            int type = sqlite3_column_type(row, 3);
            if (type != SQLITE_TEXT && type != SQLITE_BLOB) {
                bad_row("s", "holds no text");
                continue;
            }
            const auto* text = static_cast<const char*>(sqlite3_column_blob(row, 3));
            values_[key] = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 3)));
            continue;
        }
        sqlite3_int64 i = sqlite3_column_int64(row, 2);
        if (sqlite3_column_type(row, 2) != SQLITE_INTEGER || i < std::numeric_limits<std::int32_t>::min() ||
            i > std::numeric_limits<std::int32_t>::max()) {
            bad_row("i", "holds no 32-bit integer");
            continue;
        }
        if (kind == 0) {
            values_[key] = static_cast<int>(i);
        } else {
            values_[key] = std::bit_cast<float>(static_cast<std::int32_t>(i));
        }
    }
    if (rc != SQLITE_DONE) {
        error = fail(rc, file_existed);
        return false;
    }
    return true;
}

void SqliteStore::set_value(const std::string& key, Value value) {
    auto it = values_.find(key);
    // Games set the same option every frame; an unchanged value costs no disk write
    if (it != values_.end() && prefs_detail::same_value(it->second, value) && !has_failures()) {
        return;
    }
    if (it == values_.end()) {
        values_.emplace(key, std::move(value));
    } else {
        it->second = std::move(value);
    }
    if (read_only_) {
        return;
    }
    pending_.insert(key);
    flush();
}

void SqliteStore::delete_key(const std::string& key) {
    bool cached = values_.erase(key) > 0;
    if (read_only_ || (!cached && !pending_.contains(key))) {
        return;
    }
    pending_.insert(key);
    flush();
}

void SqliteStore::delete_all() {
    values_.clear();
    if (read_only_) {
        return;
    }
    pending_.clear();
    clear_pending_ = true;
    flush();
}

void SqliteStore::save() {
    if (has_failures()) {
        flush();
    }
}

void SqliteStore::commit_batch() {
    if (batch_depth_ == 0) {
        return;
    }
    if (--batch_depth_ == 0 && has_failures()) {
        flush();
    }
}

bool SqliteStore::flush() {
    if (batch_depth_ > 0 || read_only_) {
        return true;
    }
    // More than one change goes in one transaction, so a crash or a failure keeps none of them
    const bool together = (clear_pending_ ? 1u : 0u) + pending_.size() > 1;
    std::string failed;
    if (together && !step_write(begin_.get())) {
        failed = "start a transaction";
    }
    if (failed.empty() && clear_pending_ && !erase_rows()) {
        failed = "delete all keys";
    }
    // Each pending key goes to disk as the cache holds it now, so the order of the failed writes doesn't matter
    for (auto it = pending_.begin(); failed.empty() && it != pending_.end(); ++it) {
        if (!sync_key(*it)) {
            failed = (find(*it) ? "write " : "delete ") + in_quotes(*it);
        }
    }
    if (failed.empty() && together && !step_write(commit_.get())) {
        failed = "commit " + std::to_string(pending_.size() + (clear_pending_ ? 1 : 0)) + " changes";
    }
    if (!failed.empty()) {
        // SQLite rolls some failures back itself
        if (together && sqlite3_get_autocommit(db_.get()) == 0) {
            step_write(rollback_.get());
        }
        report_failure(failed);
        return false;
    }
    clear_pending_ = false;
    pending_.clear();
    warned_ = false;
    return true;
}

bool SqliteStore::sync_key(const std::string& key) {
    const Value* value = find(key);
    return value ? write_row(key, *value) : erase_row(key);
}

bool SqliteStore::write_row(const std::string& key, const Value& value) {
    sqlite3_stmt* stmt = upsert_.get();
    sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()));
    sqlite3_bind_null(stmt, 3);
    sqlite3_bind_null(stmt, 4);
    sqlite3_bind_null(stmt, 5);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(stmt, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        // i holds the exact bits (NaN and -0 survive; SQLite turns a NaN REAL into NULL);
        // f mirrors the value for people inspecting the file
        sqlite3_bind_int(stmt, 3, std::bit_cast<std::int32_t>(*f));
        sqlite3_bind_double(stmt, 4, static_cast<double>(*f));
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text64(stmt, 5, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    return step_write(stmt);
}

bool SqliteStore::erase_row(const std::string& key) {
    sqlite3_bind_text64(erase_.get(), 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    return step_write(erase_.get());
}

bool SqliteStore::erase_rows() {
    return step_write(erase_all_.get());
}

bool SqliteStore::step_write(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    // Bound texts point into caller-owned strings (SQLITE_STATIC); drop them before they dangle
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

void SqliteStore::report_failure(const std::string& what) {
    if (warned_) {
        return;
    }
    warned_ = true;
    log::warning("prefs", "cannot " + what + " in " + in_quotes(path_) + " (" + sqlite3_errmsg(db_.get()) +
                              "); keeping values in memory and retrying on save");
}

// Moves the damaged file (and its side files) to the first free "<path>.corrupt-N". Returns the new name,
// or nothing with `error` filled in.
std::optional<std::string> set_aside(const std::string& path, std::string& error) {
    constexpr int k_max_tries = 10000;
    std::string target;
    for (int n = 1; n <= k_max_tries && target.empty(); ++n) {
        std::string candidate = path + ".corrupt-" + std::to_string(n);
        bool taken = path_exists(candidate);
        for (const char* suffix : k_side_suffixes) {
            taken = taken || path_exists(candidate + suffix);
        }
        if (!taken) {
            target = candidate;
        }
    }
    if (target.empty()) {
        error = "no free name up to " + in_quotes(path + ".corrupt-" + std::to_string(k_max_tries));
        return std::nullopt;
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // Left behind, an old -wal would be replayed into the fresh file
    for (const char* suffix : k_side_suffixes) {
        std::string side = path + suffix;
        if (!path_exists(side)) {
            continue;
        }
        fs::rename(side, target + suffix, ec);
        if (ec) {
            fs::remove(side, ec);
        }
        if (ec) {
            error = "cannot clear " + in_quotes(side) + ": " + ec.message();
            return std::nullopt;
        }
    }
    return target;
}

} // namespace

std::unique_ptr<PreferenceStore> open_sqlite_store(const std::string& path) {
    const std::string lost = "; settings will not be saved this run";
    OpenError error;
    if (auto store = SqliteStore::open(path, error)) {
        if (store->read_only()) {
            log::warning("prefs",
                         in_quotes(path) +
                             " can't be written (it or its folder is read-only); its values are loaded and changes "
                             "are kept in memory for this run");
        }
        return store;
    }
    if (!error.bad_file) {
        log::warning("prefs", "cannot open " + in_quotes(path) + " (" + error.reason + ")" + lost);
        return make_memory_store();
    }
    std::string move_error;
    std::optional<std::string> moved = set_aside(path, move_error);
    if (!moved) {
        log::warning("prefs", in_quotes(path) + " is unreadable (" + error.reason + ") and cannot be moved aside (" +
                                  move_error + ")" + lost);
        return make_memory_store();
    }
    OpenError fresh_error;
    if (auto store = SqliteStore::open(path, fresh_error)) {
        log::warning("prefs", in_quotes(path) + " is unreadable (" + error.reason + "); moved it to " +
                                  in_quotes(*moved) + " and started fresh");
        return store;
    }
    log::warning("prefs", in_quotes(path) + " is unreadable (" + error.reason + "); moved it to " + in_quotes(*moved) +
                              " but cannot start a fresh file (" + fresh_error.reason + ")" + lost);
    return make_memory_store();
}

} // namespace th
