// The SQLite file: what survives a reopen, how damaged or unusable files are handled, full disks and crashes.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <grp.h>
#include <map>
#include <memory>
#include <ostream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/prefs/preference_store.h"

#include "tests/prefs/prefs_test_support.h"

namespace th::prefs_test {
namespace {

class SqliteStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<PreferenceStore> open() { return open_sqlite_store(path_); }

    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto& line : log_.lines()) {
            if (line.level == log::Level::Warning) {
                out.push_back(line.text);
            }
        }
        return out;
    }

    // Exactly one warning was logged since the last clear, and it mentions every piece of `parts`
    void expect_one_warning_naming(const std::vector<std::string>& parts) {
        std::vector<std::string> lines = warnings();
        ASSERT_EQ(lines.size(), 1u) << "warnings: " << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
        for (const auto& part : parts) {
            EXPECT_NE(lines[0].find(part), std::string::npos) << "'" << part << "' missing from: " << lines[0];
        }
    }

    TempDir dir_;
    std::string path_ = dir_.file("prefs.sqlite");
    log::Capture log_;
};

TEST_F(SqliteStoreTest, EverythingSurvivesReopen) {
    std::vector<Entry> expected = samples();
    {
        auto store = open();
        for (const Entry& e : samples()) {
            put(*store, e);
        }
        // The last session's changes must land too: a kind change, a delete, an unchanged rewrite
        store->set_string("int.one", "now text");
        store->delete_key("float.tenth");
        store->set_int("int.max", std::numeric_limits<int>::max());
    }
    std::erase_if(expected, [](const Entry& e) { return e.key == "int.one" || e.key == "float.tenth"; });
    expected.push_back(string_entry("int.one", "now text"));

    auto store = open();
    for (const Entry& e : expected) {
        expect_holds(*store, e);
    }
    expect_absent(*store, "float.tenth");
    expect_entries(*store, expected);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SqliteStoreTest, DeleteAllSurvivesReopen) {
    {
        auto store = open();
        for (const Entry& e : samples()) {
            put(*store, e);
        }
    }
    {
        auto store = open();
        store->delete_all();
        store->set_int("after", 1);
    }
    auto store = open();
    expect_entries(*store, {int_entry("after", 1)});
}

TEST_F(SqliteStoreTest, EmptyFileIsUsedAsAFreshStore) {
    // A crash right after the file was created leaves zero bytes; that's a valid empty database
    write_bytes(path_, "");
    {
        auto store = open();
        EXPECT_TRUE(store->entries().empty());
        store->set_int("a", 1);
    }
    auto store = open();
    expect_entries(*store, {int_entry("a", 1)});
    EXPECT_TRUE(warnings().empty());
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
}

// ---- Damaged files ---------------------------------------------------------------------------------------

// Fills `path` with a store holding enough rows to span many pages, then closes it (which folds the WAL
// into the main file, so the damage below hits the real data).
void write_big_store(const std::string& path) {
    auto store = open_sqlite_store(path);
    for (int n = 0; n < 400; ++n) {
        store->set_string("key." + std::to_string(n), std::string(200, static_cast<char>('a' + n % 26)));
    }
}

std::string garbage(std::size_t size) {
    std::string bytes;
    std::uint32_t x = 0x9e3779b9u;
    for (std::size_t n = 0; n < size; ++n) {
        x = x * 1664525u + 1013904223u;
        bytes.push_back(static_cast<char>(x >> 24));
    }
    return bytes;
}

void replace_once(std::string& bytes, const std::string& from, const std::string& to) {
    std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << "'" << from << "' not found";
    ASSERT_EQ(bytes.find(from, at + 1), std::string::npos) << "'" << from << "' found twice";
    bytes.replace(at, from.size(), to);
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedFile : public SqliteStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().apply(path_);
    if (HasFatalFailure()) {
        return;
    }
    const std::string damaged = read_bytes(path_);
    const std::string aside = path_ + ".corrupt-1";
    {
        auto store = open();
        expect_one_warning_naming({"'" + path_ + "'", "'" + aside + "'"});
        EXPECT_TRUE(store->entries().empty());
        store->set_int("fresh", 1);
    }
    EXPECT_EQ(read_bytes(aside), damaged);

    log_.clear();
    auto store = open();
    expect_entries(*store, {int_entry("fresh", 1)});
    EXPECT_TRUE(warnings().empty());
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-2"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFile,
    ::testing::Values(Damage{"garbage", [](const std::string& path) { write_bytes(path, garbage(5000)); }},
                      Damage{"text_file", [](const std::string& path) { write_bytes(path, "volume=0.5\nlevel=3\n"); }},
                      Damage{"header_overwritten",
                             [](const std::string& path) {
                                 write_big_store(path);
                                 std::string bytes = read_bytes(path);
                                 bytes.replace(0, 100, garbage(100));
                                 write_bytes(path, bytes);
                             }},
                      Damage{"truncated",
                             [](const std::string& path) {
                                 write_big_store(path);
                                 std::string bytes = read_bytes(path);
                                 write_bytes(path, bytes.substr(0, bytes.size() / 2));
                             }},
                      Damage{"page_zeroed",
                             [](const std::string& path) {
                                 write_big_store(path);
                                 std::string bytes = read_bytes(path);
                                 ASSERT_GT(bytes.size(), 8 * 4096u);
                                 bytes.replace(4 * 4096, 4096, std::string(4096, '\0'));
                                 write_bytes(path, bytes);
                             }},
                      Damage{"page_scrambled",
                             [](const std::string& path) {
                                 write_big_store(path);
                                 std::string bytes = read_bytes(path);
                                 ASSERT_GT(bytes.size(), 8 * 4096u);
                                 bytes.replace(1 * 4096, 4096, garbage(4096));
                                 write_bytes(path, bytes);
                             }},
                      // Pages past the end of the data: only a full check of the page list notices
                      Damage{"stray_page",
                             [](const std::string& path) {
                                 open_sqlite_store(path)->set_int("a", 1);
                                 std::string bytes = read_bytes(path);
                                 bytes += std::string(4096, '\0');
                                 // The page count is a big-endian 32-bit number at byte 28 of the header
                                 bytes[31] = static_cast<char>(bytes[31] + 1);
                                 write_bytes(path, bytes);
                             }},
                      // Still a sound database, but not laid out as this game expects (another app's or version's file)
                      Damage{"column_renamed",
                             [](const std::string& path) {
                                 open_sqlite_store(path)->set_int("a", 1);
                                 std::string bytes = read_bytes(path);
                                 replace_once(bytes, "kind INTEGER", "kine INTEGER");
                                 write_bytes(path, bytes);
                             }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, EachDamagedFileTakesTheNextFreeNumber) {
    const std::string first = garbage(3000);
    const std::string second = "second damaged file";
    write_bytes(path_, first);
    open();
    write_bytes(path_, second);
    open();
    EXPECT_EQ(read_bytes(path_ + ".corrupt-1"), first);
    EXPECT_EQ(read_bytes(path_ + ".corrupt-2"), second);
    EXPECT_EQ(warnings().size(), 2u);

    // A number counts as taken when any of its files is present
    fs::remove(path_ + ".corrupt-1");
    write_bytes(path_ + ".corrupt-1-wal", "left over");
    write_bytes(path_, "third");
    open();
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
    EXPECT_EQ(read_bytes(path_ + ".corrupt-3"), "third");
}

TEST_F(SqliteStoreTest, SideFilesMoveWithTheDamagedFile) {
    const std::string wal = garbage(2000);
    const std::string shm = garbage(1000);
    write_bytes(path_, garbage(4096));
    write_bytes(path_ + "-wal", wal);
    write_bytes(path_ + "-shm", shm);
    {
        auto store = open();
        expect_one_warning_naming({"'" + path_ + "'"});
        store->set_int("fresh", 1);
    }
    EXPECT_EQ(read_bytes(path_ + ".corrupt-1-wal"), wal);
    EXPECT_EQ(read_bytes(path_ + ".corrupt-1-shm"), shm);
    auto store = open();
    expect_entries(*store, {int_entry("fresh", 1)});
}

// A row edited by hand into nonsense costs that key only, not the whole file
TEST_F(SqliteStoreTest, RowWithAnUnknownKindIsSkippedWithAWarning) {
    {
        auto store = open();
        store->set_string("bad.row", "payload");
        store->set_int("good", 5);
    }
    std::string bytes = read_bytes(path_);
    // In the record, the kind byte (2, string) sits between the key text and the string value
    replace_once(bytes, std::string("bad.row\x02payload"), std::string("bad.row\x07payload"));
    write_bytes(path_, bytes);

    auto store = open();
    expect_one_warning_naming({"'" + path_ + "'", "'bad.row'", "'kind'", "7"});
    expect_entries(*store, {int_entry("good", 5)});
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
}

// ---- Files that can't be used at all -------------------------------------------------------------------

struct Unusable {
    const char* name;
    std::function<std::string(const TempDir&)> make_path;
};

void PrintTo(const Unusable& unusable, std::ostream* out) {
    *out << unusable.name;
}

class UnusablePath : public SqliteStoreTest, public ::testing::WithParamInterface<Unusable> {};

TEST_P(UnusablePath, FallsBackToMemoryWithOneWarning) {
    const std::string path = GetParam().make_path(dir_);
    auto store = open_sqlite_store(path);
    ASSERT_NE(store, nullptr);
    expect_one_warning_naming({"'" + path + "'"});

    // The game goes on: the store works for this run
    for (const Entry& e : samples()) {
        put(*store, e);
    }
    store->delete_key("int.zero");
    store->save();
    expect_holds(*store, int_entry("int.one", 1));
    expect_absent(*store, "int.zero");
    EXPECT_EQ(store->entries().size(), samples().size() - 1);
    EXPECT_EQ(warnings().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnusablePath,
    ::testing::Values(Unusable{"missing_folder", [](const TempDir& dir) { return dir.file("no/such/prefs.sqlite"); }},
                      Unusable{"parent_is_a_file",
                               [](const TempDir& dir) {
                                   write_bytes(dir.file("plain"), "x");
                                   return dir.file("plain/prefs.sqlite");
                               }},
                      Unusable{"path_is_a_folder",
                               [](const TempDir& dir) {
                                   fs::create_directory(dir.file("prefs.sqlite"));
                                   return dir.file("prefs.sqlite");
                               }},
                      Unusable{"empty_path", [](const TempDir&) { return std::string(); }}),
    [](const ::testing::TestParamInfo<Unusable>& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, FolderLeftInPlaceOfTheFileIsNotMoved) {
    fs::create_directory(path_);
    write_bytes(path_ + "/keep", "mine");
    open();
    EXPECT_EQ(read_bytes(path_ + "/keep"), "mine");
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
}

// ---- Files that can't be written -------------------------------------------------------------------------

// The player's account for permission checks: root writes anywhere, so as root a test drops to "nobody" in a
// child process; anyone else is the player already
constexpr uid_t k_nobody = 65534;
bool as_root() {
    return geteuid() == 0;
}

// Hands `path` to the player (as root; otherwise the player owns it already) with `mode`
void give_to_player(const std::string& path, fs::perms mode) {
    if (as_root()) {
        ASSERT_EQ(chown(path.c_str(), k_nobody, k_nobody), 0) << path;
    }
    fs::permissions(path, mode);
}

// Runs `body` in a child process as the player and returns what it reports: "" when every check held
std::string as_player(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) {
        return "no pipe";
    }
    pid_t pid = fork();
    if (pid < 0) {
        return "no fork";
    }
    if (pid == 0) {
        close(fds[0]);
        if (as_root() && (setgroups(0, nullptr) != 0 || setgid(k_nobody) != 0 || setuid(k_nobody) != 0)) {
            _exit(3);
        }
        std::string report = body();
        ssize_t written = write(fds[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 4);
    }
    close(fds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        report += " (the player's process ended with status " + std::to_string(status) + ")";
    }
    return report;
}

struct ReadOnly {
    const char* name;
    bool folder_writable;
    bool file_writable;
    bool log_left_by_a_crash; // the last write is still in the -wal file (which has the file's permissions)
};

void PrintTo(const ReadOnly& c, std::ostream* out) {
    *out << c.name;
}

class ReadOnlyStore : public SqliteStoreTest, public ::testing::WithParamInterface<ReadOnly> {};

std::vector<std::string> folder_listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_P(ReadOnlyStore, LoadsTheSavedValuesAndKeepsChangesInMemory) {
    const ReadOnly& c = GetParam();
    {
        auto store = open();
        store->set_int("LevelsUnlocked", 7);
        store->set_string("name", "Ann");
    }
    if (c.log_left_by_a_crash) {
        // A writer that dies leaves its last commits in the -wal file, not yet folded into the main file
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto store = open_sqlite_store(path_);
            store->set_int("LevelsUnlocked", 8);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_GT(fs::file_size(path_ + "-wal"), 0u);
    }
    const int saved_level = c.log_left_by_a_crash ? 8 : 7;
    const std::vector<std::string> before = folder_listing(dir_.path());
    const std::string bytes = read_bytes(path_);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (fs::exists(path_ + suffix)) {
            give_to_player(path_ + suffix, c.file_writable ? fs::perms(0644) : fs::perms(0444));
        }
    }
    give_to_player(dir_.path().string(), c.folder_writable ? fs::perms(0755) : fs::perms(0555));

    std::string report = as_player([&] {
        std::string problems;
        auto check = [&](bool ok, const std::string& what) {
            if (!ok) problems += what + "; ";
        };
        log::Capture capture;
        auto store = open_sqlite_store(path_);
        check(store->get_int("LevelsUnlocked") == saved_level,
              "saved level reads " + std::to_string(store->get_int("LevelsUnlocked")));
        check(store->get_string("name") == "Ann", "saved name reads '" + store->get_string("name") + "'");
        store->set_int("LevelsUnlocked", 9);
        store->delete_key("name");
        {
            PreferenceBatch batch(*store);
            store->set_int("new", 1);
        }
        store->save();
        check(store->get_int("LevelsUnlocked") == 9, "the change is not kept in memory");
        check(!store->has_key("name") && store->get_int("new") == 1, "the delete or the batch is lost");
        check(capture.lines().size() == 1, std::to_string(capture.lines().size()) + " log lines");
        if (!capture.lines().empty()) {
            const std::string& line = capture.lines()[0].text;
            check(line.find("'" + path_ + "'") != std::string::npos && line.find("read-only") != std::string::npos,
                  "warning: " + line);
        }
        store.reset();
        check(open_sqlite_store(path_)->get_int("LevelsUnlocked") == saved_level, "a change reached the disk");
        return problems;
    });
    fs::permissions(dir_.path(), fs::perms(0700));
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (fs::exists(path_ + suffix)) {
            fs::permissions(path_ + suffix, fs::perms(0644));
        }
    }
    EXPECT_EQ(report, "");
    // Nothing left behind, nothing changed
    EXPECT_EQ(folder_listing(dir_.path()), before);
    EXPECT_EQ(read_bytes(path_), bytes);
    // Writable again, the file is as good as ever
    auto store = open();
    EXPECT_EQ(store->get_int("LevelsUnlocked"), saved_level);
    store->set_int("LevelsUnlocked", 10);
    store.reset();
    EXPECT_EQ(open()->get_int("LevelsUnlocked"), 10);
    EXPECT_TRUE(warnings().empty()) << ::testing::PrintToString(warnings());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadOnlyStore,
                         ::testing::Values(ReadOnly{"folder", false, true, false}, ReadOnly{"file", true, false, false},
                                           ReadOnly{"folder_and_file", false, false, false},
                                           ReadOnly{"file_with_a_log_left_by_a_crash", true, false, true},
                                           ReadOnly{"everything_with_a_log_left_by_a_crash", false, false, true}),
                         [](const ::testing::TestParamInfo<ReadOnly>& info) { return std::string(info.param.name); });

// ---- Writes that fail at run time ----------------------------------------------------------------------

// Makes every file write fail, the way a full disk does, for the scope's lifetime. That includes test output
// going to a file, so checks come after the scope.
class FullDisk {
public:
    // Writes past `room` bytes of any file fail (0: every write that grows a file)
    explicit FullDisk(rlim_t room = 0) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        saved_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = room;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, saved_handler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    sighandler_t saved_handler_ = SIG_DFL;
};

TEST_F(SqliteStoreTest, FailedWritesKeepTheirValuesWarnOnceAndSaveRetriesThem) {
    auto store = open();
    store->set_int("level", 1);
    store->set_string("name", "old");
    store->set_float("gone", 1.0f);
    {
        FullDisk full;
        store->set_int("level", 2);
        store->set_string("name", std::string(50000, 'n'));
        store->delete_key("gone");
        store->set_int("new", 3);
        store->save();
    }
    expect_one_warning_naming({"'" + path_ + "'"});
    expect_entries(*store, {int_entry("level", 2), string_entry("name", std::string(50000, 'n')), int_entry("new", 3)});
    store->save();
    EXPECT_EQ(warnings().size(), 1u);

    // Once writes work again, the next failure is reported again
    {
        FullDisk full;
        store->set_int("level", 4);
    }
    EXPECT_EQ(warnings().size(), 2u);
    store->save();

    store.reset();
    store = open();
    expect_entries(*store, {int_entry("level", 4), string_entry("name", std::string(50000, 'n')), int_entry("new", 3)});
}

TEST_F(SqliteStoreTest, FailedDeleteAllIsRedoneByTheNextWrite) {
    auto store = open();
    store->set_int("a", 1);
    store->set_int("b", 2);
    {
        FullDisk full;
        store->delete_all();
        store->set_int("c", 3);
    }
    expect_one_warning_naming({"'" + path_ + "'"});
    expect_entries(*store, {int_entry("c", 3)});
    // Any write flushes what failed before it, not only save()
    store->set_int("d", 4);

    store.reset();
    store = open();
    expect_entries(*store, {int_entry("c", 3), int_entry("d", 4)});
}

TEST_F(SqliteStoreTest, ClosingTheStoreRetriesFailedWrites) {
    {
        auto store = open();
        store->set_int("level", 1);
        store->set_int("stuck", 1);
        {
            FullDisk full;
            store->set_int("level", 2);
        }
        {
            // Still failing at close: the value is lost, but without a second warning
            auto other = open_sqlite_store(dir_.file("other.sqlite"));
            other->set_int("x", 1);
            FullDisk full;
            other->set_int("x", 2);
            other.reset();
        }
    }
    EXPECT_EQ(warnings().size(), 2u);
    EXPECT_EQ(open()->get_int("level"), 2);
    EXPECT_EQ(open_sqlite_store(dir_.file("other.sqlite"))->get_int("x"), 1);
}

TEST_F(SqliteStoreTest, ABatchThatCannotBeCommittedLeavesNothingOnDiskAndIsRetriedWhole) {
    auto store = open();
    store->set_int("before", 1);
    {
        FullDisk full;
        PreferenceBatch batch(*store);
        store->set_int("flag", 1);
        for (int n = 2; n <= 12; ++n) {
            store->set_int("lock" + std::to_string(n), 1);
        }
        store->delete_key("before");
    }
    expect_one_warning_naming({"'" + path_ + "'"});
    EXPECT_EQ(store->get_int("flag"), 1);
    EXPECT_EQ(store->entries().size(), 12u);
    {
        // What another run would find on disk now: the state from before the batch
        auto reader = open();
        expect_entries(*reader, {int_entry("before", 1)});
    }
    // A retry that fails again keeps it whole too
    {
        FullDisk full;
        store->save();
    }
    EXPECT_EQ(warnings().size(), 1u);
    expect_entries(*open(), {int_entry("before", 1)});
    store->save();
    auto reader = open();
    EXPECT_EQ(reader->entries().size(), 12u);
    EXPECT_FALSE(reader->has_key("before"));
    EXPECT_EQ(reader->get_int("lock12"), 1);
}

// The disk fills up at a different point of the batch each time: a few pages into it, or not at all
TEST_F(SqliteStoreTest, ADiskThatFillsUpDuringABatchLeavesAllOfItOrNone) {
    std::vector<std::string> batch_keys = {"done"};
    for (int n = 2; n <= 12; ++n) {
        batch_keys.push_back("LEVEL_" + std::to_string(n) + "_LOCKED");
    }
    for (int pages = 0; pages <= 12; ++pages) {
        SCOPED_TRACE("room for " + std::to_string(pages) + " more pages");
        fs::remove(path_);
        fs::remove(path_ + "-wal");
        fs::remove(path_ + "-shm");
        auto store = open();
        store->set_int("before", 1);
        std::error_code ec;
        auto wal = static_cast<rlim_t>(fs::file_size(path_ + "-wal", ec));
        {
            // A WAL frame is a page (4096 bytes) and a 24-byte header
            FullDisk full(wal + static_cast<rlim_t>(pages) * 4120);
            PreferenceBatch batch(*store);
            for (const std::string& key : batch_keys) {
                // Long values spread the batch over several pages
                store->set_string(key, std::string(1500, 'x'));
            }
        }
        auto reader = open();
        std::size_t found = 0;
        for (const std::string& key : batch_keys) {
            found += reader->has_key(key) ? 1 : 0;
        }
        EXPECT_TRUE(found == 0 || found == batch_keys.size()) << found << " of " << batch_keys.size() << " on disk";
        EXPECT_EQ(reader->get_int("before"), 1);
        reader.reset();
        store.reset();
        // Closing retried what failed: now it's all there
        EXPECT_EQ(open()->entries().size(), batch_keys.size() + 1);
        log_.clear();
    }
}

// ---- Crashes ---------------------------------------------------------------------------------------------

// A child process writes as fast as it can and reports every write after the setter returned; it is killed
// without warning. Every reported write must be in the file afterwards.
TEST_F(SqliteStoreTest, KilledWriterLosesNoReportedWrite) {
    constexpr int k_rounds = 2;
    std::vector<std::int32_t> reported;
    for (int round = 0; round < k_rounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const std::int32_t start = static_cast<std::int32_t>(reported.size());
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            auto store = open_sqlite_store(path_);
            for (std::int32_t n = start; n < start + 50'000'000; ++n) {
                store->set_int("k" + std::to_string(n), n * 7 + 1);
                store->set_int("last", n);
                if (write(fds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) {
                    _exit(2);
                }
            }
            _exit(3);
        }
        close(fds[1]);

        auto read_reports = [&](int timeout_ms) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, timeout_ms) <= 0) {
                return false;
            }
            std::int32_t buffer[1024];
            ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got <= 0) {
                return false;
            }
            // Records are written whole (far below PIPE_BUF), so reads split only between them
            reported.insert(reported.end(), buffer, buffer + got / static_cast<ssize_t>(sizeof(std::int32_t)));
            return true;
        };
        // 200 ms of writes, and on a busy machine as long as it takes to see some
        auto now = std::chrono::steady_clock::now();
        auto deadline = now + std::chrono::milliseconds(200);
        auto give_up = now + std::chrono::seconds(20);
        while ((now = std::chrono::steady_clock::now()) < deadline ||
               (static_cast<std::int32_t>(reported.size()) <= start + 10 && now < give_up)) {
            read_reports(10);
        }
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer stopped early, status " << status;
        while (read_reports(0)) {
        }
        close(fds[0]);
        ASSERT_GT(static_cast<std::int32_t>(reported.size()), start + 10) << "writer made too little progress";

        auto store = open();
        EXPECT_TRUE(warnings().empty()) << "killed writer left a damaged file";
        const std::int32_t last = reported.back();
        for (std::int32_t n = 0; n <= last; ++n) {
            ASSERT_EQ(reported[static_cast<std::size_t>(n)], n);
            ASSERT_EQ(store->get_int("k" + std::to_string(n), -1), n * 7 + 1) << "reported write k" << n << " lost";
        }
        // The write after the last report may or may not have made it; nothing else may be there
        const std::int32_t stored_last = store->get_int("last", -1);
        EXPECT_TRUE(stored_last == last || stored_last == last + 1) << stored_last << " vs " << last;
        const std::size_t rows = store->entries().size();
        EXPECT_TRUE(rows == static_cast<std::size_t>(last) + 2 || rows == static_cast<std::size_t>(last) + 3) << rows;
        // Later rounds start after the unreported write so no key is reused
        if (store->has_key("k" + std::to_string(last + 1))) {
            reported.push_back(last + 1);
        }
    }
}

// A child commits batches of 13 keys (a "done" flag and 12 lock flags, as the first start writes them) as fast
// as it can and is killed without warning, many times over. The file never holds part of a batch.
TEST_F(SqliteStoreTest, KilledBatchWriterLeavesWholeBatchesOnly) {
    constexpr int k_kills = 5;
    constexpr int k_keys = 13;
    int next_round = 0;
    for (int kill_number = 0; kill_number < k_kills; ++kill_number) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            auto store = open_sqlite_store(path_);
            for (int round = next_round;; ++round) {
                {
                    PreferenceBatch batch(*store);
                    store->set_int("r" + std::to_string(round) + ".done", 1);
                    for (int n = 1; n < k_keys; ++n) {
                        store->set_int("r" + std::to_string(round) + ".lock" + std::to_string(n), 1);
                    }
                }
                if (write(fds[1], &round, sizeof round) != static_cast<ssize_t>(sizeof round)) {
                    _exit(2);
                }
            }
        }
        close(fds[1]);
        int reported = -1;
        // A while of writing (different each time), and on a busy machine as long as it takes to see some
        auto now = std::chrono::steady_clock::now();
        auto deadline = now + std::chrono::milliseconds(100 + 37 * kill_number);
        auto give_up = now + std::chrono::seconds(20);
        while ((now = std::chrono::steady_clock::now()) < deadline || (reported < next_round + 3 && now < give_up)) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 5) > 0) {
                int buffer[256];
                ssize_t got = read(fds[0], buffer, sizeof buffer);
                if (got >= static_cast<ssize_t>(sizeof(int))) {
                    reported = buffer[got / static_cast<ssize_t>(sizeof(int)) - 1];
                }
            }
        }
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped early, status " << status;
        // Reports the writer sent between the last read and the kill are still in the pipe
        int buffer[256];
        for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) >= static_cast<ssize_t>(sizeof(int));) {
            reported = buffer[got / static_cast<ssize_t>(sizeof(int)) - 1];
        }
        close(fds[0]);
        ASSERT_GE(reported, next_round) << "writer made no progress";

        auto store = open();
        EXPECT_TRUE(warnings().empty()) << "killed writer left a damaged file";
        std::map<int, int> keys_of_round;
        for (const Entry& e : store->entries()) {
            keys_of_round[std::stoi(e.key.substr(1))] += 1;
        }
        for (const auto& [round, keys] : keys_of_round) {
            ASSERT_EQ(keys, k_keys) << "round " << round << " is on disk in part, after kill " << kill_number;
        }
        // Every reported batch is there, and at most the one after it
        ASSERT_FALSE(keys_of_round.empty());
        const int last = keys_of_round.rbegin()->first;
        EXPECT_TRUE(last == reported || last == reported + 1) << last << " vs " << reported;
        EXPECT_EQ(keys_of_round.size(), static_cast<std::size_t>(last) + 1);
        next_round = last + 1;
    }
}

} // namespace
} // namespace th::prefs_test
