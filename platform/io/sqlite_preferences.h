#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/preferences.h"
#include "platform/io/storage_fault.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat {

// The preferences store in one SQLite file (with its -wal and -shm companions while open).
// Every entry is loaded at open; flush() is one durable transaction with one sync, so a kill at
// any moment leaves each entry at its old or its new value.
class SqlitePreferences : public Preferences {
public:
    // What to do with a file that is damaged: SQLite cannot read it, or it is not a store of
    // this game (its entries table has other columns, or it has none although it says it is a
    // store). SetAside moves it, with its journal companions, under a name that says so in the
    // same folder ("preferences.sqlite.damaged-20261227-182100") and opens a fresh store in its
    // place. A file that fails for any other reason (a newer version, a folder in its place, a
    // folder that cannot be written) stays where it is either way.
    enum class WhenDamaged { Refuse, SetAside };

    struct Opened {
        std::unique_ptr<SqlitePreferences> store;  // null: the store did not open
        // Why not; beside a store, what was wrong with the file that was set aside.
        std::string error;
        std::string setAside;  // where the damaged file went
        // The folder or the disk, when that is why the store did not open.
        StorageFault fault = StorageFault::None;
        // One line for each stored row the store could not read and left out; the rest of the
        // store is read and written as usual, and the rows stay in the file as they are.
        std::vector<std::string> skipped;
    };

    // Opens or creates the store, creating missing folders.
    static Opened open(const std::string& path, WhenDamaged whenDamaged);
    // The same, refusing a damaged file; nullptr with the reason in error when it does not open.
    static std::unique_ptr<SqlitePreferences> open(const std::string& path, std::string* error = nullptr);
    // The store's file inside a data folder.
    static std::string fileIn(std::string_view dataDir);

    ~SqlitePreferences() override;
    const std::string& path() const { return path_; }
    // For a store whose folder goes when the process ends (a play script's own): a flush still
    // writes every change to the file, for a reopening to read, without waiting for the disk.
    bool stopSyncing(std::string& error) { return exec("PRAGMA synchronous=OFF", error); }

protected:
    bool commit(const PrefChanges& changes, std::string& error) override;

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* s) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    static Opened openHere(const std::string& path, bool& damaged);
    static void setAside(const std::string& file, Opened& opened);
    SqlitePreferences(std::string path, sqlite3* db);
    bool setUp(bool fresh, std::string& error);
    bool checkShape(int version, std::string& error);
    bool load(std::vector<std::string>& skipped, std::string& error);
    Statement prepare(const char* sql, std::string& error);
    bool exec(const char* sql, std::string& error);
    bool writeChanges(const PrefChanges& changes, std::string& error);
    bool writeParts(const std::string& key, const std::string& value,
                    const std::vector<std::pair<size_t, size_t>>& parts, bool& written, std::string& error);

    std::string path_;
    sqlite3* db_;
    bool damaged_ = false;
    Statement put_;
    Statement remove_;
    Statement removeAll_;
    Statement rowOf_;
    size_t logPages_ = 1000;  // SQLite's own default
};

}  // namespace plat
