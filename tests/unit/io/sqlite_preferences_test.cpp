/*
 * Checks the preferences store against real files in a temporary folder: what lands on disk, what
 * is reported on failure and what a later open reads back. A shared fixture gives each test its
 * folder and store path, while free helpers reach the same file from outside the store, through
 * raw SQLite connections, overwritten bytes, permission bits or a counting VFS. Two parameterised
 * suites run the same test bodies over a table of damages and a table of refused writes. Tests
 * that alter the file from outside first write, flush and close a store, so the sample data is
 * complete before it is touched.
 */
#include "platform/io/sqlite_preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <memory>

#include "temp_dir.h"
#include "tests/support/storage_faults.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

// Runs SQL on the file through a connection of its own, as another program would.
void runSql(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    char* message = nullptr;
    // sqlite3_exec runs the statements of the string in turn and stops at the first that fails, so
    // callers can pass several at once. ADD_FAILURE doesn't return, so the message is still freed
    // and the connection closed; sqlite3_free takes the null left by a success.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) ADD_FAILURE() << sql << ": " << message;
    sqlite3_free(message);
    sqlite3_close(db);
}

// Gives each test a folder and a store path of its own, so no test sees another's file.
class SqlitePreferencesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on a path
    // without a folder.
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }

    // Opens without SetAside, so a store that can't be read comes back as null and its file stays
    // in place. Without a caller's string the message goes to a local one that is dropped.
    std::unique_ptr<SqlitePreferences> open(std::string* error = nullptr) {
        std::string ignored;
        return SqlitePreferences::open(file_, error ? error : &ignored);
    }

    // Leaves a closed store behind, as p goes out of scope on return. With 200 entries the values
    // alone take 200 * 500 = 100000 bytes, over 24 pages of 4096, so damage to the early pages
    // hits pages in use.
    void writeSample(int entries) {
        auto p = open();
        ASSERT_TRUE(p);
        for (int i = 0; i < entries; ++i) p->setString("key " + std::to_string(i), std::string(500, 'v'));
        ASSERT_TRUE(p->flush());
    }

    // The order of a directory listing is unspecified, so callers either look at each name by
    // itself or compare with a list of one.
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename().string());
        return names;
    }

    // Must stay declared before file_, whose initialiser calls dir_.file().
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
    // Closing the last connection makes SQLite copy its log into the main file and remove the log
    // and shared-memory files, so exactly one name is left.
    p.reset();
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"prefs.sqlite"});
    auto reopened = open();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->getString("a"), "1");
}

// Rows the game never writes, put in past the table's rules by another program.
TEST_F(SqlitePreferencesTest, RowsItCannotReadAreLeftOutOneLineEachAndTheRestIsKept) {
    {
        // The block closes this store before the other connection adds its rows.
        auto p = open();
        ASSERT_TRUE(p);
        p->setString("quorbeldata_0", "AAEAAAD/////AQAAAAAAAAAMAgAAAA==");
        p->setInt("指定スロット", 0);
        p->setString("uuid", "0123");
        ASSERT_TRUE(p->flush());
    }
    runSql(file_,
           "PRAGMA ignore_check_constraints=1;"
           "INSERT INTO entries VALUES ('odd type', 7, 'x');"
           "INSERT INTO entries VALUES ('half a type', 0.5, 'x');"
           "INSERT INTO entries VALUES ('text as a number', 1, 'seven');"
           "INSERT INTO entries VALUES ('bytes as text', 0, x'00ff');");
    const std::map<std::string, std::string> why = {
        {"odd type", "its type 7 is none the game writes"},
        {"half a type", "its type 0.5 is none the game writes"},
        {"text as a number", "its value is not an integer"},
        {"bytes as text", "its value is not text"},
    };
    // The rows stay in the file as they are; the store goes on being read and written.
    for (const char* value : {"4567", "89ab"}) {
        SCOPED_TRACE(value);
        SqlitePreferences::Opened opened = SqlitePreferences::open(file_, SqlitePreferences::WhenDamaged::SetAside);
        ASSERT_TRUE(opened.store) << opened.error;
        EXPECT_EQ(opened.setAside, "");
        // Keys come back in byte order and not in the order they were set: the Japanese key starts
        // with a UTF-8 byte above all of ASCII, so it follows "uuid".
        EXPECT_EQ(opened.store->keys(), (std::vector<std::string>{"quorbeldata_0", "uuid", "指定スロット"}));
        EXPECT_EQ(opened.store->getString("quorbeldata_0"), "AAEAAAD/////AQAAAAAAAAAMAgAAAA==");
        // The second pass must report four lines again, which shows that the flush of the first
        // pass didn't remove the rows it had left out.
        ASSERT_EQ(opened.skipped.size(), why.size());
        for (const std::string& line : opened.skipped) {
            const size_t at = line.find("the entry \"");
            ASSERT_NE(at, std::string::npos) << line;
            // The searched text is 11 characters long with its opening quote, so at + 11 is the
            // key's first character, and the key runs up to the next quote: for "odd type" that is
            // 8 characters.
            const std::string key = line.substr(at + 11, line.find('"', at + 11) - at - 11);
            ASSERT_TRUE(why.contains(key)) << line;
            EXPECT_NE(line.find(file_), std::string::npos) << line;
            EXPECT_TRUE(line.ends_with("is left out: " + why.at(key))) << line;
        }
        opened.store->setString("uuid", value);
        EXPECT_TRUE(opened.store->flush()) << opened.store->lastError();
    }
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"prefs.sqlite"});
    EXPECT_EQ(open()->getString("uuid"), "89ab");
}

// Counts the syncs SQLite asks of any file through the default VFS while it lives.
class SyncCounter {
public:
    SyncCounter() {
        // The default VFS must be looked up before the copy is registered as the new default, or
        // the copy would find itself and xOpen would call itself without end.
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "sync-counter";
        vfs_.xOpen = &SyncCounter::xOpen;
        sqlite3_vfs_register(&vfs_, 1);
        count_ = 0;
    }
    // Files opened later go through the original VFS again.
    ~SyncCounter() { sqlite3_vfs_unregister(&vfs_); }
    int count() const { return count_; }

private:
    // A file's own methods with xSync counted; the table is found again from the file.
    struct Methods {
        // Must stay the first member: SQLite holds a pointer to this table, and xSync casts that
        // pointer back to the Methods around it.
        sqlite3_io_methods counted;
        const sqlite3_io_methods* original;
    };
    static int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        // The base VFS opens the file and sets its method table. A failed open, or a file without
        // a table, is passed on unchanged as there is nothing to wrap.
        const int rc = base_->xOpen(base_, name, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        // Keyed by the original table, because many files can share one. The first file with a
        // table makes the wrapped copy and later ones reuse it.
        auto& methods = wrapped_[file->pMethods];
        if (!methods) {
            methods = std::make_unique<Methods>(Methods{*file->pMethods, file->pMethods});
            // A lambda without captures converts to the plain function pointer SQLite expects,
            // which is why the counter and the base VFS are static and only one SyncCounter can be
            // in use at a time.
            methods->counted.xSync = [](sqlite3_file* f, int syncFlags) {
                ++count_;
                return reinterpret_cast<const Methods*>(f->pMethods)->original->xSync(f, syncFlags);
            };
        }
        file->pMethods = &methods->counted;
        return rc;
    }
    static inline sqlite3_vfs* base_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    static inline int count_ = 0;
    // Static, and holding its entries by pointer, so a table's address stays valid for the files
    // using it while others are added.
    static inline std::map<const sqlite3_io_methods*, std::unique_ptr<Methods>> wrapped_;
};

// Nothing is in a new store to lose until the first flush, which needs the file whole on disk:
// one sync makes it, a later flush is one sync, and opening a store writes nothing.
TEST_F(SqlitePreferencesTest, AFreshStoreIsMadeWithOneSyncAndOpeningOneTakesNone) {
    // Made before the first open, since only files opened after the registration are counted.
    SyncCounter syncs;
    auto p = open();
    ASSERT_TRUE(p);
    EXPECT_EQ(syncs.count(), 1) << "making the store";
    p->setString("a", "1");
    ASSERT_TRUE(p->flush());
    const int afterFirst = syncs.count();
    p->setString("a", "2");
    ASSERT_TRUE(p->flush());
    EXPECT_EQ(syncs.count() - afterFirst, 1) << "a flush";
    p.reset();

    // Read after the close, because closing may sync while it folds the log into the main file;
    // only syncs made by the open itself then count.
    const int closed = syncs.count();
    auto again = open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getString("a"), "2");
    EXPECT_EQ(syncs.count(), closed) << "opening a store";
}

// A folder that cannot be written and a full disk say so, for the player to act on.
TEST_F(SqlitePreferencesTest, AReadOnlyFolderOrAFullDiskIsToldApartFromOtherFailures) {
    writeSample(1);
    // One open that must fail, with the fault it must be reported as.
    struct Case {
        const char* name;
        std::string file;
        StorageFault fault;
    };
    const Case cases[] = {
        {"a new store on a full disk", dir_.file("new.sqlite"), StorageFault::Full},
        {"a new store in a read-only folder", dir_.file("new.sqlite"), StorageFault::ReadOnly},
        {"a store in a read-only folder", file_, StorageFault::ReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each fault lasts as long as its object, so an optional lets one loop body put either in
        // force.
        std::optional<porumea::test::FullDisk> full;
        std::optional<porumea::test::ReadOnlyFolder> readOnly;
        if (c.fault == StorageFault::Full) full.emplace();
        else readOnly.emplace(dir_.path());
        const SqlitePreferences::Opened opened = SqlitePreferences::open(c.file, SqlitePreferences::WhenDamaged::SetAside);
        // The fault is lifted before the checks, so the removal below works and the next case
        // starts from a writable folder.
        full.reset();
        readOnly.reset();
        EXPECT_FALSE(opened.store);
        EXPECT_EQ(opened.fault, c.fault) << opened.error;
        EXPECT_NE(opened.error.find(c.file), std::string::npos) << opened.error;
        EXPECT_EQ(opened.setAside, "");
        // Both new-store cases use the same path, so whatever a failed attempt left there must not
        // make the next one open an existing file. The sample store is kept for the check at the
        // end.
        if (c.file != file_) fs::remove(c.file);
    }
    // The store itself is untouched by all of it.
    auto p = open();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getString("key 0"), std::string(500, 'v'));
}

// Another connection (the maintainer tool, say) holding the store's write lock.
struct WriteLock {
    // Returns a reference to the one held handle, so sqlite3_open can store into it and take and
    // release, called from separate lambdas, share it.
    static sqlite3*& db() {
        static sqlite3* held = nullptr;
        return held;
    }
    static void take(const std::string& file) {
        ASSERT_EQ(sqlite3_open(file.c_str(), &db()), SQLITE_OK);
        // IMMEDIATE takes the write lock at once, without a write; a plain BEGIN would take no
        // lock until its first statement needed one.
        ASSERT_EQ(sqlite3_exec(db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    static void release() {
        // Makes a second call harmless: RefusedWrite releases once in the test body and again from
        // its guard.
        if (!db()) return;
        sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db());
        db() = nullptr;
    }
};

// One way to spoil a closed store, with what opening it must then say and do.
struct Damage {
    const char* name;
    std::function<void(const std::string& file)> apply;
    const char* reason;  // part of the error text
    bool damaged;        // moved aside for a fresh store when the store opens with SetAside
};
// GoogleTest finds this by the argument's type and prints the name in place of the struct's raw
// bytes.
void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

class UnreadableStore : public SqlitePreferencesTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(UnreadableStore, FailsToOpenWithAReason) {
    writeSample(200);
    GetParam().apply(file_);
    std::string error;
    // Even a damaged store must give null here, since this open doesn't ask for it to be set
    // aside.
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
    // The row that puts a folder in the store's place leaves no bytes to compare and gets no
    // journal beside it.
    const bool isFile = fs::is_regular_file(file_);
    const std::string before = isFile ? contents(file_) : "";
    if (isFile) std::ofstream(file_ + "-journal") << "left by the damaged store";
    SqlitePreferences::Opened opened = SqlitePreferences::open(file_, SqlitePreferences::WhenDamaged::SetAside);
    auto p = std::move(opened.store);
    const std::string error = opened.error, aside = opened.setAside;
    // The reason is given in both outcomes, also when a fresh store was opened in place of the
    // damaged one.
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    if (!GetParam().damaged) {
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(aside, "");
        if (isFile) {
            EXPECT_EQ(contents(file_), before);
        }
        return;
    }
    ASSERT_NE(p, nullptr) << error;
    EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
    EXPECT_TRUE(p->keys().empty());
    EXPECT_TRUE(aside.starts_with(file_ + ".damaged-")) << aside;
    // The file must be moved byte for byte, so nothing that might still be recovered from it is
    // lost.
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

// Opening for both reading and writing keeps the rest of the file; output alone would truncate it.
// With at = 4096 and 3 * 4096 bytes, offsets 4096 to 16383 change and the file header before them
// stays intact.
void overwrite(const std::string& file, std::streamoff at, size_t bytes) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    std::string junk(bytes, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// The names also become test names, so they must be unique and hold only letters and digits.
// Overwriting the first 100 bytes destroys the whole SQLite header, so the file isn't recognised
// at all, while overwriting later pages leaves a recognisable database with broken content.
const Damage damages[] = {
    {"NotADatabase",
     [](const std::string& file) { std::ofstream(file, std::ios::trunc) << "player=1\nscore=99\n"; },
     "file is not a database", true},
    {"HeaderOverwritten", [](const std::string& file) { overwrite(file, 0, 100); }, "file is not a database", true},
    {"PagesOverwritten", [](const std::string& file) { overwrite(file, 4096, 3 * 4096); }, "the file is damaged",
     true},
    {"FolderInItsPlace",
     [](const std::string& file) {
         // The file has to go first, as create_directory doesn't replace one.
         fs::remove(file);
         fs::create_directory(file);
     },
     "unable to open", false},
    {"NewerSchema", [](const std::string& file) { runSql(file, "PRAGMA user_version=2"); }, "newer version", false},
    {"TableMissing", [](const std::string& file) { runSql(file, "DROP TABLE entries"); }, "it has no entries table",
     true},
    {"OtherColumns",
     [](const std::string& file) {
         // The table keeps its name but has neither key, type nor value, so the expected text
         // lists all three as absent.
         runSql(file, "DROP TABLE entries; CREATE TABLE entries(name TEXT PRIMARY KEY, data BLOB);"
                      "INSERT INTO entries VALUES ('a', x'00')");
     },
     "its entries table has the columns name, data, not key, type, value", true},
    {"OtherColumnsBeforeAVersion",
     [](const std::string& file) {
         // Here key exists, so only type and value are listed as absent. Version 0 must not make
         // the store take the file for an empty one and build on it.
         runSql(file, "DROP TABLE entries; CREATE TABLE entries(key TEXT, payload TEXT); PRAGMA user_version=0");
     },
     "its entries table has the columns key, payload, not type, value", true},
};

INSTANTIATE_TEST_SUITE_P(Damages, UnreadableStore, ::testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });

// Ways to make the file system refuse a write. Root ignores permission bits, so those rows
// only run for ordinary users.
struct Refusal {
    const char* name;
    // Set for the read-only file, because permissions are checked when a file is opened: a store
    // already open would keep its write access.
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
        // Commits the old value, which the last open of the test must find again.
        auto p = open();
        ASSERT_TRUE(p);
        p->setString("a", "old");
        ASSERT_TRUE(p->flush());
    }
    // Lifts the refusal also when a fatal assertion returns early, so the folder can be removed.
    // On the normal path it runs a second time, so each unblock must bear being repeated.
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

    // Lifted before the store is closed, so a close that wrote the refused changes would succeed
    // and show up below as "new" instead of "old".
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

    // The refused flush holds both a changed and a deleted key. Both must stay pending and go out
    // together with "c", which is set after the lock is gone.
    WriteLock::take(file_);
    p->setString("a", "new");
    p->deleteKey("gone");
    EXPECT_FALSE(p->flush());
    WriteLock::release();
    p->setInt("c", 3);
    EXPECT_TRUE(p->flush());
    // A successful flush clears the message of the one refused before it.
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
