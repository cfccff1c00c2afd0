#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/io/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat {

// The preferences store in one SQLite file (with its -wal and -shm companions while open).
// Every entry is loaded at open; flush() is one durable transaction with one sync, so a kill at
// any moment leaves each entry at its old or its new value.
class SqlitePreferences : public Preferences {
public:
    // Opens or creates the store, creating missing folders. Returns nullptr with the reason in
    // error when the file cannot be opened or is not a sound store.
    static std::unique_ptr<SqlitePreferences> open(const std::string& path,
                                                   std::string* error = nullptr);
    // As open, but a damaged file (not a database, or failing its integrity check) is moved
    // aside with its journal companions under a name that says so, in the same folder
    // ("preferences.sqlite.damaged-20261227-182100"), and a fresh store takes its place. Then
    // setAside holds where the file went and error what was wrong with it. A file that fails
    // for any other reason (a newer version, a folder in its place) stays where it is.
    static std::unique_ptr<SqlitePreferences> openSettingDamageAside(const std::string& path, std::string* error,
                                                                     std::string* setAside);
    // The store's file inside a data folder.
    static std::string fileIn(std::string_view dataDir);

    ~SqlitePreferences() override;
    const std::string& path() const { return path_; }

protected:
    bool commit(const PrefChanges& changes, std::string& error) override;

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* s) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    static std::unique_ptr<SqlitePreferences> open(const std::string& path, std::string* error, bool* damaged);
    SqlitePreferences(std::string path, sqlite3* db);
    bool setUp(std::string& error);
    bool load(std::string& error);
    Statement prepare(const char* sql, std::string& error);
    bool exec(const char* sql, std::string& error);
    bool writeChanges(const PrefChanges& changes, std::string& error);

    std::string path_;
    sqlite3* db_;
    bool damaged_ = false;
    Statement put_;
    Statement remove_;
    Statement removeAll_;
};

}  // namespace plat
