#include "platform/io/sqlite_preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "temp_dir.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

class SqlitePreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }

    std::unique_ptr<SqlitePreferences> open(std::string* error = nullptr) {
        std::string ignored;
        return SqlitePreferences::open(file_, error ? error : &ignored);
    }

    void writeSample(int entries) {
        auto p = open();
        ASSERT_TRUE(p);
        for (int i = 0; i < entries; ++i) p->setString("key " + std::to_string(i), std::string(500, 'v'));
        ASSERT_TRUE(p->flush());
    }

    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename().string());
        return names;
    }

    TempDir dir_;
    std::string file_ = dir_.file("prefs.sqlite");
};

TEST_F(SqlitePreferencesTest, CreatesMissingFolders) {
    std::string nested = dir_.file("a/b/c/prefs.sqlite");
    std::string error;
    auto p = SqlitePreferences::open(nested, &error);
    ASSERT_TRUE(p) << error;
    p->setInt("x", 1);
    EXPECT_TRUE(p->flush());
    EXPECT_TRUE(fs::is_regular_file(nested));
    EXPECT_EQ(SqlitePreferences::fileIn("some/dir"), "some/dir/preferences.sqlite");
}

TEST_F(SqlitePreferencesTest, TheStoreIsOneFileAtRest) {
    auto p = open();
    ASSERT_TRUE(p);
    p->setString("a", "1");
    ASSERT_TRUE(p->flush());
    // While open, only the store's own log and shared-memory companions lie beside it.
    for (const auto& name : filesInDir())
        EXPECT_TRUE(name == "prefs.sqlite" || name == "prefs.sqlite-wal" || name == "prefs.sqlite-shm") << name;
    p.reset();
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"prefs.sqlite"});
    auto reopened = open();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->getString("a"), "1");
}

// Another connection (the maintainer tool, say) holding the store's write lock.
struct WriteLock {
    static sqlite3*& db() {
        static sqlite3* held = nullptr;
        return held;
    }
    static void take(const std::string& file) {
        ASSERT_EQ(sqlite3_open(file.c_str(), &db()), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    static void release() {
        if (!db()) return;
        sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db());
        db() = nullptr;
    }
};

struct Damage {
    const char* name;
    std::function<void(const std::string& file)> apply;
    const char* reason;  // part of the error text
    bool damaged;        // moved aside for a fresh store by openSettingDamageAside
};
void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

class UnreadableStore : public SqlitePreferencesTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(UnreadableStore, FailsToOpenWithAReason) {
    writeSample(200);
    GetParam().apply(file_);
    std::string error;
    EXPECT_EQ(open(&error), nullptr);
    EXPECT_NE(error.find("cannot open the preferences store"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A damaged store goes aside whole, with its companions, and a fresh one takes its place; any
// other failure leaves the file where it is.
TEST_P(UnreadableStore, OnlyADamagedFileIsMovedAsideForAFreshStore) {
    writeSample(200);
    GetParam().apply(file_);
    const bool isFile = fs::is_regular_file(file_);
    const std::string before = isFile ? contents(file_) : "";
    if (isFile) std::ofstream(file_ + "-journal") << "left by the damaged store";
    std::string error, aside;
    auto p = SqlitePreferences::openSettingDamageAside(file_, &error, &aside);
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    if (!GetParam().damaged) {
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(aside, "");
        if (isFile) EXPECT_EQ(contents(file_), before);
        return;
    }
    ASSERT_NE(p, nullptr) << error;
    EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
    EXPECT_TRUE(p->keys().empty());
    EXPECT_TRUE(aside.starts_with(file_ + ".damaged-")) << aside;
    EXPECT_EQ(contents(aside), before);
    // SQLite drops a journal it cannot use itself; none may reach the fresh store.
    EXPECT_FALSE(fs::exists(file_ + "-journal"));
    p->setString("a", "1");
    EXPECT_TRUE(p->flush());
    p.reset();
    auto again = open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getString("a", ""), "1");
}

void overwrite(const std::string& file, std::streamoff at, size_t bytes) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    std::string junk(bytes, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

const Damage damages[] = {
    {"NotADatabase",
     [](const std::string& file) { std::ofstream(file, std::ios::trunc) << "player=1\nscore=99\n"; },
     "file is not a database", true},
    {"HeaderOverwritten", [](const std::string& file) { overwrite(file, 0, 100); }, "file is not a database", true},
    {"PagesOverwritten", [](const std::string& file) { overwrite(file, 4096, 3 * 4096); }, "the file is damaged",
     true},
    {"FolderInItsPlace",
     [](const std::string& file) {
         fs::remove(file);
         fs::create_directory(file);
     },
     "unable to open", false},
    {"NewerSchema",
     [](const std::string& file) {
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "PRAGMA user_version=2", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     },
     "newer version", false},
    {"TableMissing",
     [](const std::string& file) {
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "DROP TABLE entries", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     },
     "no such table", false},
};

INSTANTIATE_TEST_SUITE_P(Damages, UnreadableStore, ::testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });

// Ways to make the file system refuse a write. Root ignores permission bits, so those rows
// only run for ordinary users.
struct Refusal {
    const char* name;
    bool beforeOpen;
    bool needsOrdinaryUser;
    std::function<void(const fs::path& dir, const std::string& file)> block;
    std::function<void(const fs::path& dir, const std::string& file)> unblock;
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

const Refusal refusals[] = {
    {"AnotherWriterHoldsTheStore", false, false, [](const fs::path&, const std::string& file) { WriteLock::take(file); },
     [](const fs::path&, const std::string&) { WriteLock::release(); }},
    {"ReadOnlyFolder", false, true, [](const fs::path& dir, const std::string&) { chmod(dir.c_str(), 0555); },
     [](const fs::path& dir, const std::string&) { chmod(dir.c_str(), 0755); }},
    {"ReadOnlyFile", true, true, [](const fs::path&, const std::string& file) { chmod(file.c_str(), 0444); },
     [](const fs::path&, const std::string& file) { chmod(file.c_str(), 0644); }},
};

class RefusedWrite : public SqlitePreferencesTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedWrite, FlushReturnsFalseAndKeepsTheValuesInMemory) {
    const Refusal& r = GetParam();
    if (r.needsOrdinaryUser && geteuid() == 0) GTEST_SKIP() << "root writes regardless of permissions";
    {
        auto p = open();
        ASSERT_TRUE(p);
        p->setString("a", "old");
        ASSERT_TRUE(p->flush());
    }
    struct Unblock {
        std::function<void()> run;
        ~Unblock() { run(); }
    } unblock{[&] { r.unblock(dir_.path(), file_); }};
    if (r.beforeOpen) r.block(dir_.path(), file_);
    std::string error;
    auto p = open(&error);
    ASSERT_TRUE(p) << error;
    if (!r.beforeOpen) r.block(dir_.path(), file_);

    p->setString("a", "new");
    p->setInt("b", 2);
    EXPECT_FALSE(p->flush());
    EXPECT_NE(p->lastError().find("cannot write the preferences store"), std::string::npos) << p->lastError();
    EXPECT_EQ(p->getString("a"), "new");
    EXPECT_EQ(p->getInt("b"), 2);
    EXPECT_TRUE(p->hasUnflushedChanges());

    unblock.run();
    p.reset();
    auto reopened = open(&error);
    ASSERT_TRUE(reopened) << error;
    EXPECT_EQ(reopened->getString("a"), "old");
    EXPECT_FALSE(reopened->hasKey("b"));
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedWrite, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePreferencesTest, ChangesRefusedOnceAreWrittenByTheNextFlush) {
    auto p = open();
    ASSERT_TRUE(p);
    p->setString("a", "old");
    p->setString("gone", "x");
    ASSERT_TRUE(p->flush());

    WriteLock::take(file_);
    p->setString("a", "new");
    p->deleteKey("gone");
    EXPECT_FALSE(p->flush());
    WriteLock::release();
    p->setInt("c", 3);
    EXPECT_TRUE(p->flush());
    EXPECT_TRUE(p->lastError().empty());

    p.reset();
    auto reopened = open();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->getString("a"), "new");
    EXPECT_FALSE(reopened->hasKey("gone"));
    EXPECT_EQ(reopened->getInt("c"), 3);
}

}  // namespace
}  // namespace plat
