#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/io/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat {

// The preferences store in one SQLite file. Every entry is loaded at open; flush() is one
// durable transaction, so a kill at any moment leaves each entry at its old or its new value.
class SqlitePreferences : public Preferences {
public:
    // Opens or creates the store, creating missing folders. Returns nullptr with the reason in
    // error when the file cannot be opened or is not a sound store.
    static std::unique_ptr<SqlitePreferences> open(const std::string& path,
                                                   std::string* error = nullptr);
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

    SqlitePreferences(std::string path, sqlite3* db);
    bool setUp(std::string& error);
    bool load(std::string& error);
    Statement prepare(const char* sql, std::string& error);
    bool exec(const char* sql, std::string& error);
    bool writeChanges(const PrefChanges& changes, std::string& error);

    std::string path_;
    sqlite3* db_;
    Statement put_;
    Statement remove_;
    Statement removeAll_;
};

}  // namespace plat
