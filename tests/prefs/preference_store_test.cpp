// Behaviour every preference store must share, run against each backend.
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/prefs/preference_store.h"

#include "tests/prefs/prefs_test_support.h"

namespace th::prefs_test {
namespace {

// Runs one set of behaviour checks against each backend through the PreferenceStore interface
// alone. Every backend pairs a name with a factory, and the instantiation at the end feeds both
// pairs to the fixture, which gives each test its own temp folder and newly opened store. Tests
// write with put() and read back through the shared expect_ helpers. Afterwards the fixture closes
// the store and fails the test if anything was logged.
struct Backend {
    // Also becomes the test name's suffix, so it must be unique, non-empty and made of letters,
    // digits or underscores.
    const char* name;
    std::function<std::unique_ptr<PreferenceStore>(const TempDir&)> open;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// struct's raw bytes.
void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

class StoreContract : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        store_ = GetParam().open(dir_);
        // A fatal failure in SetUp skips the test body, so tests can dereference store_ unchecked.
        ASSERT_NE(store_, nullptr);
    }
    void TearDown() override {
        // Closing comes first so that lines logged while closing are checked too.
        store_.reset();
        // A healthy store in a writable folder has nothing to warn about
        for (const auto& line : log_.lines()) {
            ADD_FAILURE() << "unexpected log line: " << line.text;
        }
    }

    // Members are destroyed in reverse order, so the folder and the log capture outlast store_.
    TempDir dir_;
    log::Capture log_;
    std::unique_ptr<PreferenceStore> store_;
};

TEST_P(StoreContract, AbsentKeysReadTheirFallbacks) {
    expect_absent(*store_, "never.written");
    // Non-zero fallbacks catch a getter that ignores its argument and returns zero or an empty
    // string.
    EXPECT_EQ(store_->get_int("never.written", 5), 5);
    EXPECT_EQ(store_->get_float("never.written", 2.5f), 2.5f);
    EXPECT_EQ(store_->get_string("never.written", "abc"), "abc");
    EXPECT_TRUE(store_->entries().empty());
}

TEST_P(StoreContract, EveryKindRoundTrips) {
    for (const Entry& e : samples()) {
        put(*store_, e);
    }
    store_->save();
    for (const Entry& e : samples()) {
        expect_holds(*store_, e);
    }
    // The full listing also catches stray or doubled keys, which the checks by key would miss.
    expect_entries(*store_, samples());
}

// Writing a key with any kind replaces whatever it held; the old kind then reads as the fallback
TEST_P(StoreContract, WritingReplacesTheValueAndItsKind) {
    const Entry first[] = {int_entry("", 11), float_entry("", 1.5f), string_entry("", "one")};
    const Entry second[] = {int_entry("", -22), float_entry("", -3.25f), string_entry("", "two")};
    std::vector<Entry> expected;
    for (const Entry& from : first) {
        // Taken by copy, since each of the nine pairings sets its own key. For int 11 replaced by
        // float -3.25, get_float must return -3.25 and get_int its fallback.
        for (Entry to : second) {
            to.key = std::string("replace.") + kind_name(from.kind) + "." + kind_name(to.kind);
            Entry old = from;
            old.key = to.key;
            put(*store_, old);
            put(*store_, to);
            expect_holds(*store_, to);
            expected.push_back(to);
        }
    }
    expect_entries(*store_, expected);
}

TEST_P(StoreContract, DeleteKeyRemovesOnlyThatKey) {
    put(*store_, int_entry("a", 1));
    put(*store_, float_entry("b", 2.0f));
    put(*store_, string_entry("c", "three"));

    store_->delete_key("b");
    expect_absent(*store_, "b");
    expect_holds(*store_, int_entry("a", 1));
    expect_holds(*store_, string_entry("c", "three"));

    // Deleting an absent key is harmless
    store_->delete_key("b");
    store_->delete_key("never.written");
    expect_entries(*store_, {int_entry("a", 1), string_entry("c", "three")});

    // A deleted key can be written again, with any kind
    put(*store_, string_entry("b", "back"));
    expect_holds(*store_, string_entry("b", "back"));
}

TEST_P(StoreContract, DeleteAllEmptiesTheStoreAndItStaysUsable) {
    for (const Entry& e : samples()) {
        put(*store_, e);
    }
    store_->delete_all();
    EXPECT_TRUE(store_->entries().empty());
    for (const Entry& e : samples()) {
        expect_absent(*store_, e.key);
    }
    put(*store_, int_entry("after", 3));
    expect_entries(*store_, {int_entry("after", 3)});
}

TEST_P(StoreContract, RewritingTheSameValueKeepsIt) {
    put(*store_, float_entry("volume", 0.5f));
    put(*store_, float_entry("volume", 0.5f));
    // A store that skips unchanged writes must compare with the latest value: checking 0.5 against
    // the first write would leave 0.75 here.
    put(*store_, float_entry("volume", 0.75f));
    put(*store_, float_entry("volume", 0.5f));
    expect_entries(*store_, {float_entry("volume", 0.5f)});
}

TEST_P(StoreContract, BatchedWritesReadAtOnceAndNestedBatchesCommitWithTheOuterOne) {
    put(*store_, int_entry("kept", 1));
    {
        PreferenceBatch outer(*store_);
        put(*store_, int_entry("a", 1));
        {
            PreferenceBatch inner(*store_);
            put(*store_, string_entry("b", "two"));
            store_->delete_key("kept");
        }
        // The inner batch has ended but the outer is still open, and reads must already see the
        // changes of both.
        expect_holds(*store_, int_entry("a", 1));
        expect_holds(*store_, string_entry("b", "two"));
        expect_absent(*store_, "kept");
        // Changes the kind of a key written earlier in the same batch; only the float may remain.
        put(*store_, float_entry("a", 0.5f));
    }
    expect_entries(*store_, {float_entry("a", 0.5f), string_entry("b", "two")});
    {
        PreferenceBatch batch(*store_);
        // Order within a batch matters: applying the delete after the write would lose "after".
        store_->delete_all();
        put(*store_, int_entry("after", 3));
    }
    expect_entries(*store_, {int_entry("after", 3)});
    // An empty batch changes nothing
    { PreferenceBatch batch(*store_); }
    expect_entries(*store_, {int_entry("after", 3)});
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreContract,
                         ::testing::Values(Backend{"memory", [](const TempDir&) { return make_memory_store(); }},
                                           Backend{"sqlite",
                                                   [](const TempDir& dir) {
                                                       // The file lies in the test's own folder, so no
                                                       // values carry over between tests.
                                                       return open_sqlite_store(dir.file("prefs.sqlite"));
                                                   }}),
                         [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

} // namespace
} // namespace th::prefs_test
