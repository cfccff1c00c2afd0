/*
 * Holds the in-memory preferences and the SQLite store to one contract, then checks what is
 * particular to each and where the default data folder lies. The contract tests change entries
 * through prefs(), call flush() to make them lasting, and use restart() to see what a new process
 * would read. Changes are visible at once but survive a restart only after a successful flush. The
 * remaining tests measure how much an in-place edit writes to the SQLite log, let flushes be
 * refused, and vary the environment variables behind defaultDataDir().
 */
#include "platform/io/preferences.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/io/sqlite_preferences.h"
#include "temp_dir.h"

namespace plat {
namespace {

// The same behaviour is asked of the real store and of the test double; "restart" means what
// a new process would read back.
struct Kind {
    const char* name;
    bool onDisk;
};
void PrintTo(const Kind& c, std::ostream* os) { *os << c.name; }

// After SetUp() exactly one of memory_ and sqlite_ is set, and the other helpers choose the store
// by looking at memory_.
class PreferencesContract : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        if (!GetParam().onDisk) {
            memory_ = std::make_unique<MemoryPreferences>();
            return;
        }
        std::string error;
        sqlite_ = SqlitePreferences::open(dir_.file("prefs.sqlite"), &error);
        ASSERT_TRUE(sqlite_) << error;
    }

    Preferences& prefs() { return memory_ ? static_cast<Preferences&>(*memory_) : *sqlite_; }

    // Throws away what was not flushed and returns the store as read back. For SQLite the old
    // object is destroyed, so a reference obtained from prefs() earlier must not be used after
    // this call.
    Preferences& restart() {
        if (memory_) {
            memory_->discardUnflushed();
        } else {
            // The old store is closed before the same file is opened again, so the new one reads
            // from storage and not beside a live connection.
            sqlite_.reset();
            std::string error;
            sqlite_ = SqlitePreferences::open(dir_.file("prefs.sqlite"), &error);
            // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
            // returning void.
            EXPECT_TRUE(sqlite_) << error;
        }
        return prefs();
    }

    // Declared first and therefore destroyed last, after the store inside the folder has been
    // closed.
    TempDir dir_;
    std::unique_ptr<MemoryPreferences> memory_;
    std::unique_ptr<SqlitePreferences> sqlite_;
};

TEST_P(PreferencesContract, EntriesAreTypedAndTheLastSetWins) {
    Preferences& p = prefs();
    p.setString("k", "text");
    EXPECT_EQ(p.getString("k"), "text");
    // Text read as a number counts as absent rather than being converted, so the caller's fallback
    // applies.
    EXPECT_EQ(p.getInt("k"), std::nullopt);
    EXPECT_EQ(p.getInt("k", 7), 7);
    EXPECT_TRUE(p.hasKey("k"));

    p.setInt("k", 12);
    EXPECT_EQ(p.getInt("k"), 12);
    EXPECT_EQ(p.getString("k"), std::nullopt);
    EXPECT_EQ(p.getString("k", "fallback"), "fallback");
    ASSERT_TRUE(p.flush());

    Preferences& again = restart();
    EXPECT_EQ(again.getInt("k"), 12);
    EXPECT_EQ(again.getString("k"), std::nullopt);
    again.setString("k", "back to text");
    ASSERT_TRUE(again.flush());
    EXPECT_EQ(restart().getString("k"), "back to text");
    EXPECT_EQ(prefs().getInt("k"), std::nullopt);
}

TEST_P(PreferencesContract, AbsentKeysReadAsFallback) {
    Preferences& p = prefs();
    EXPECT_FALSE(p.hasKey("none"));
    EXPECT_EQ(p.getString("none"), std::nullopt);
    EXPECT_EQ(p.getString("none", "d"), "d");
    EXPECT_EQ(p.getInt("none"), std::nullopt);
    EXPECT_EQ(p.getInt("none", -3), -3);
}

TEST_P(PreferencesContract, ValuesComeBackExactlyAfterRestart) {
    struct Case {
        const char* key;
        std::string text;
    };
    // Values that a careless store would alter: a long text, digits with leading zeros that must
    // stay text, and a nul byte in the middle, which needs the explicit length 3 because the
    // literal would otherwise end at the nul.
    const Case texts[] = {
        {"empty", ""},
        {"指定スロット", "ゼロ"},
        {"quorbeldata_0", std::string(200000, 'A')},
        {"with nul", std::string("a\0b", 3)},
        {"numeric text", "0012"},
        {"", "empty key"},
    };
    const std::pair<const char*, long long> numbers[] = {
        {"zero", 0}, {"negative", -1}, {"min", LLONG_MIN}, {"max", LLONG_MAX}, {"広告とボタンの余白", 42}};

    for (const auto& c : texts) prefs().setString(c.key, c.text);
    for (const auto& [k, n] : numbers) prefs().setInt(k, n);
    ASSERT_TRUE(prefs().flush());

    Preferences& p = restart();
    for (const auto& c : texts) EXPECT_EQ(p.getString(c.key), c.text) << c.key;
    for (const auto& [k, n] : numbers) EXPECT_EQ(p.getInt(k), n) << k;
    // Six texts and five numbers under distinct keys make 11; a smaller count would mean that two
    // keys had been merged.
    EXPECT_EQ(p.keys().size(), std::size(texts) + std::size(numbers));
}

TEST_P(PreferencesContract, UnflushedChangesAreReadableAtOnceButLostOnRestart) {
    prefs().setString("kept", "old");
    prefs().setInt("doomed", 1);
    ASSERT_TRUE(prefs().flush());

    // Covers the three kinds of pending change: a replaced value, a new key and a deleted one. The
    // restart has to undo all of them.
    prefs().setString("kept", "new");
    prefs().setString("fresh", "x");
    prefs().deleteKey("doomed");
    EXPECT_EQ(prefs().getString("kept"), "new");
    EXPECT_EQ(prefs().getString("fresh"), "x");
    EXPECT_FALSE(prefs().hasKey("doomed"));
    EXPECT_TRUE(prefs().hasUnflushedChanges());

    Preferences& p = restart();
    EXPECT_EQ(p.getString("kept"), "old");
    EXPECT_FALSE(p.hasKey("fresh"));
    EXPECT_EQ(p.getInt("doomed"), 1);
    EXPECT_FALSE(p.hasUnflushedChanges());
}

TEST_P(PreferencesContract, DeletesReachStorage) {
    prefs().setString("a", "1");
    prefs().setString("b", "2");
    prefs().setInt("c", 3);
    ASSERT_TRUE(prefs().flush());

    prefs().deleteKey("a");
    // Deleting an absent key is no error, and the flush after it still succeeds.
    prefs().deleteKey("never there");
    ASSERT_TRUE(prefs().flush());
    EXPECT_EQ(restart().keys(), (std::vector<std::string>{"b", "c"}));

    // Entries set after deleteAll in the same flush survive it.
    prefs().deleteAll();
    EXPECT_TRUE(prefs().keys().empty());
    prefs().setString("after", "yes");
    ASSERT_TRUE(prefs().flush());
    EXPECT_EQ(restart().keys(), std::vector<std::string>{"after"});
    EXPECT_EQ(prefs().getString("after"), "yes");
}

TEST_P(PreferencesContract, SetThenDeleteBeforeFlushLeavesNothing) {
    prefs().setString("brief", "x");
    prefs().deleteKey("brief");
    ASSERT_TRUE(prefs().flush());
    EXPECT_FALSE(restart().hasKey("brief"));
}

// A save that changes nothing costs no write; every real change, however it comes, still does.
TEST_P(PreferencesContract, SettingTheHeldValueAgainChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(Preferences&)> act;
        bool changes;
        const char* storedA;  // what a restart reads under "a"; null for absent
    };
    // Only setting the value already held is free. Changing "1" to "2" and back counts as a change
    // although the text ends up the same, so pending changes are not found by comparing with
    // storage.
    const Case cases[] = {
        {"the same text", [](Preferences& p) { p.setString("a", "1"); }, false, "1"},
        {"other text", [](Preferences& p) { p.setString("a", "2"); }, true, "2"},
        {"the same text as a number", [](Preferences& p) { p.setInt("a", 1); }, true, nullptr},
        {"changed and set back", [](Preferences& p) { p.setString("a", "2"); p.setString("a", "1"); }, true, "1"},
        {"deleted and set again", [](Preferences& p) { p.deleteKey("a"); p.setString("a", "1"); }, true, "1"},
        {"all deleted and set again", [](Preferences& p) { p.deleteAll(); p.setString("a", "1"); }, true, "1"},
    };
    for (const auto& c : cases) {
        // Each case starts from a flushed store holding only a = "1", so the flag read below
        // reflects the case's own action.
        prefs().deleteAll();
        prefs().setString("a", "1");
        ASSERT_TRUE(prefs().flush());
        c.act(prefs());
        EXPECT_EQ(prefs().hasUnflushedChanges(), c.changes) << c.what;
        ASSERT_TRUE(prefs().flush());
        Preferences& after = restart();
        // A null storedA marks the case that turned the text into a number, so the entry is read
        // as an integer there.
        if (c.storedA) EXPECT_EQ(after.getString("a"), c.storedA) << c.what;
        else EXPECT_EQ(after.getInt("a"), 1) << c.what;
    }
}

// A long text rewritten in part, as the stored game state is: what a restart reads is the text
// as edited, however the edits came.
TEST_P(PreferencesContract, AStringEditedInPartReadsBackAsEdited) {
    // The arguments of editString() are key, offset, new text and whether the string ends after
    // that text. With true, offset 5 and no text, the 20-character base is cut to "01234"; with
    // false the length never changes.
    struct Case {
        const char* what;
        std::function<void(Preferences&)> edit;
        std::string expected;
    };
    const std::string base = "0123456789abcdefghij";
    const Case cases[] = {
        {"one part", [](Preferences& p) { EXPECT_TRUE(p.editString("s", 3, "XYZ", false)); }, "012XYZ6789abcdefghij"},
        {"parts apart, overlapping and touching",
         [](Preferences& p) {
             // Later edits win where they overlap. ".." replaces "fg" at 15, "ab" gives 0ab3, "cd"
             // at 2 overwrites the b and gives 0acd4, and "e" at 4 touches it, giving 0acde5.
             EXPECT_TRUE(p.editString("s", 15, "..", false));
             EXPECT_TRUE(p.editString("s", 1, "ab", false));
             EXPECT_TRUE(p.editString("s", 2, "cd", false));
             EXPECT_TRUE(p.editString("s", 4, "e", false));
         },
         "0acde56789abcde..hij"},
        {"grown from a place on", [](Preferences& p) { EXPECT_TRUE(p.editString("s", 18, "<tail>", true)); },
         "0123456789abcdefgh<tail>"},
        {"cut short", [](Preferences& p) { EXPECT_TRUE(p.editString("s", 5, "", true)); }, "01234"},
        {"a part, then grown", [](Preferences& p) {
             EXPECT_TRUE(p.editString("s", 0, "A", false));
             // Offset 20 equals the length, which is allowed when the string may grow: the text is
             // appended.
             EXPECT_TRUE(p.editString("s", 20, "!", true));
         }, "A123456789abcdefghij!"},
        {"all deleted first", [](Preferences& p) {
             p.deleteAll();
             p.setString("s", "0123456789abcdefghij");
             p.setInt("n", 4);
             // The edit applies to the value set just before, which has not been flushed yet.
             EXPECT_TRUE(p.editString("s", 19, "J", false));
         }, "0123456789abcdefghiJ"},
        {"nothing it can edit", [](Preferences& p) {
             // Refused in turn: 18 + 3 passes the end at 20 without leave to grow, 21 would leave
             // a gap, n holds a number, and absent does not exist. A refusal returns false and
             // changes nothing.
             EXPECT_FALSE(p.editString("s", 18, "xyz", false));
             EXPECT_FALSE(p.editString("s", 21, "x", true));
             EXPECT_FALSE(p.editString("n", 0, "x", false));
             EXPECT_FALSE(p.editString("absent", 0, "x", true));
         }, "0123456789abcdefghij"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prefs().deleteAll();
        prefs().setString("s", base);
        prefs().setInt("n", 4);
        ASSERT_TRUE(prefs().flush());
        c.edit(prefs());
        // Compared before the flush and again after a restart, since the value in memory and the
        // stored one could differ in how they apply the edits.
        EXPECT_EQ(prefs().getString("s"), c.expected);
        ASSERT_TRUE(prefs().flush());
        EXPECT_EQ(restart().getString("s"), c.expected);
        EXPECT_EQ(prefs().getInt("n"), 4);
    }
}

TEST_P(PreferencesContract, KeysAreSorted) {
    for (const char* k : {"b", "あ", "a", "c"}) prefs().setInt(k, 1);
    // The order fits a comparison of UTF-8 bytes, where a non-ASCII character sorts after the
    // ASCII letters.
    EXPECT_EQ(prefs().keys(), (std::vector<std::string>{"a", "b", "c", "あ"}));
}

INSTANTIATE_TEST_SUITE_P(Stores, PreferencesContract,
                         ::testing::Values(Kind{"Memory", false}, Kind{"Sqlite", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An edit in place of a long text costs the pages it lies on, not the text: here about 1 MB,
// of which the log takes one page's worth or two.
TEST(SqlitePreferencesParts, AnEditInPlaceWritesOnlyThePagesItReaches) {
    TempDir dir;
    const std::string file = dir.file("prefs.sqlite");
    std::string error;
    auto p = SqlitePreferences::open(file, &error);
    ASSERT_TRUE(p) << error;
    std::string text(1 << 20, 'a');
    p->setString("state", text);
    ASSERT_TRUE(p->flush());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // A second connection moves the log into the database and truncates it to zero bytes, so its
    // later size comes from the edit alone.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ASSERT_EQ(std::filesystem::file_size(file + "-wal"), 0u);

    ASSERT_TRUE(p->editString("state", 600000, "edited", false));
    ASSERT_TRUE(p->flush());
    // The limit is 16384 bytes against a text of 1048576. It is measured while the store is open,
    // because SQLite normally removes the log when the last connection closes.
    EXPECT_LT(std::filesystem::file_size(file + "-wal"), 4u * 4096) << "the log holds more than the edited pages";
    p.reset();
    text.replace(600000, 6, "edited");
    auto again = SqlitePreferences::open(file, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->getString("state"), text);
}

TEST(MemoryPreferences, RefusedFlushKeepsValuesAndRetriesThemLater) {
    MemoryPreferences p;
    p.setString("a", "1");
    ASSERT_TRUE(p.flush());
    p.refuseFlushes(true);
    p.setString("a", "2");
    p.setInt("b", 5);

    EXPECT_FALSE(p.flush());
    EXPECT_FALSE(p.lastError().empty());
    EXPECT_EQ(p.getString("a"), "2");
    // stored() shows what the last successful flush wrote, while getString() already returns the
    // newer value.
    EXPECT_EQ(std::get<std::string>(p.stored().at("a")), "1");
    EXPECT_FALSE(p.stored().contains("b"));

    p.refuseFlushes(false);
    // Nothing is set again before this call, so it succeeds only if the refused flush kept its
    // changes pending.
    EXPECT_TRUE(p.flush());
    EXPECT_TRUE(p.lastError().empty());
    EXPECT_EQ(std::get<std::string>(p.stored().at("a")), "2");
    EXPECT_EQ(std::get<long long>(p.stored().at("b")), 5);
    // The refused flush is counted along with the two that succeeded.
    EXPECT_EQ(p.flushCount(), 3);
}

// The environment belongs to the whole process, so both variables are saved before a test and put
// back after it, keeping other tests unaffected.
class DefaultDataDir : public ::testing::Test {
protected:
    void SetUp() override {
        save("XDG_DATA_HOME", xdg_);
        save("HOME", home_);
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", xdg_);
        restore("HOME", home_);
    }
    static void save(const char* name, std::optional<std::string>& slot) {
        // Copied into a string because a later setenv() may invalidate the pointer. An unset
        // variable leaves the slot without a value, which restore() turns back into unset.
        if (const char* v = std::getenv(name)) slot = v;
    }
    static void restore(const char* name, const std::optional<std::string>& slot) {
        if (slot)
            setenv(name, slot->c_str(), 1);
        else
            unsetenv(name);
    }
    std::optional<std::string> xdg_, home_;
};

TEST_F(DefaultDataDir, FollowsXdgDataHomeWhenAbsolute) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME is used; in the other rows the folder falls back to
    // .local/share under HOME.
    const Case cases[] = {
        {"/data/home", "/data/home/porumea"},
        {nullptr, "/home/player/.local/share/porumea"},
        {"", "/home/player/.local/share/porumea"},
        {"relative/dir", "/home/player/.local/share/porumea"},
    };
    // A fixed HOME makes the fallback path the same whoever runs the test.
    setenv("HOME", "/home/player", 1);
    for (const auto& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(defaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
}  // namespace plat
