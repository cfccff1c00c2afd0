#include "platform/io/sqlite_preferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace plat {
namespace {
constexpr int kSchemaVersion = 1;
// Another process (the maintainer tool) may hold the file briefly; waiting longer would stall frames.
constexpr int kBusyTimeoutMs = 1000;
enum : int { kTypeString = 0, kTypeInt = 1 };

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

int bindText(sqlite3_stmt* s, int index, std::string_view text) {
    return sqlite3_bind_text64(s, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}
}  // namespace

void SqlitePreferences::StatementDeleter::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

std::string SqlitePreferences::fileIn(std::string_view dataDir) {
    return (std::filesystem::path(dataDir) / "preferences.sqlite").string();
}

std::unique_ptr<SqlitePreferences> SqlitePreferences::open(const std::string& path, std::string* error) {
    return open(path, error, nullptr);
}

namespace {

// "PATH.damaged-YYYYmmdd-HHMMSS", with a number behind it when that name is taken.
std::string damagedName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(name, ec) || std::filesystem::exists(name + "-journal", ec); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

std::unique_ptr<SqlitePreferences> SqlitePreferences::openSettingDamageAside(const std::string& path,
                                                                             std::string* error, std::string* setAside) {
    if (setAside) setAside->clear();
    bool damaged = false;
    std::string reason;
    if (auto store = open(path, &reason, &damaged)) return store;
    if (!damaged) {
        if (error) *error = reason;
        return nullptr;
    }
    const std::string prefix = "cannot open the preferences store " + path + ": ";
    if (reason.starts_with(prefix)) reason = "the preferences store " + path + " is damaged: " + reason.substr(prefix.size());
    const std::string aside = damagedName(path);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        if (error) *error = reason + "; it could not be moved aside to " + aside + ": " + ec.message();
        return nullptr;
    }
    // The companions belong to the damaged file; left behind, they would be applied to the new one.
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        std::error_code missing;
        if (std::filesystem::exists(path + companion, missing))
            std::filesystem::rename(path + companion, aside + companion, missing);
    }
    if (error) *error = reason;
    if (setAside) *setAside = aside;
    std::string again;
    auto fresh = open(path, &again, nullptr);
    if (!fresh && error) *error = reason + "; it is kept as " + aside + ", and a fresh store failed too: " + again;
    return fresh;
}

std::unique_ptr<SqlitePreferences> SqlitePreferences::open(const std::string& path, std::string* error, bool* damaged) {
    if (damaged) *damaged = false;
    auto fail = [&](const std::string& reason) {
        if (error) *error = "cannot open the preferences store " + path + ": " + reason;
        return std::unique_ptr<SqlitePreferences>();
    };
    std::filesystem::path file(path);
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) return fail("cannot create its folder: " + ec.message());
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return fail(reason);
    }
    std::unique_ptr<SqlitePreferences> store(new SqlitePreferences(path, db));
    std::string reason;
    if (!store->setUp(reason) || !store->load(reason)) {
        const int code = sqlite3_errcode(store->db_) & 0xff;
        if (damaged) *damaged = store->damaged_ || code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
        return fail(reason);
    }
    return store;
}

SqlitePreferences::SqlitePreferences(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

SqlitePreferences::~SqlitePreferences() {
    put_.reset();
    remove_.reset();
    removeAll_.reset();
    sqlite3_close(db_);
}

SqlitePreferences::Statement SqlitePreferences::prepare(const char* sql, std::string& error) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        sqlite3_finalize(s);
        return nullptr;
    }
    return Statement(s);
}

bool SqlitePreferences::exec(const char* sql, std::string& error) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    error = sqlite3_errmsg(db_);
    return false;
}

bool SqlitePreferences::setUp(std::string& error) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Write-ahead log with synchronous=FULL: a flush appends its pages to the -wal file and
    // syncs that once, so a flush that returned true survives a power cut, and one cut short is
    // not part of the store when it is next opened. The -wal and -shm files belong to the store
    // while it is open; SQLite copies the log into the file now and then, and at the last close,
    // which leaves the store one file at rest.
    if (!exec("PRAGMA journal_mode=WAL", error) || !exec("PRAGMA synchronous=FULL", error)) return false;

    // A damaged file must fail here, not halfway through a game.
    Statement check = prepare("PRAGMA quick_check", error);
    if (!check) return false;
    if (sqlite3_step(check.get()) != SQLITE_ROW) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    if (std::string verdict = columnText(check.get(), 0); verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        if (verdict.size() > 200) verdict = verdict.substr(0, 200) + "...";
        error = "the file is damaged (" + verdict + ")";
        damaged_ = true;
        return false;
    }
    check.reset();

    Statement version = prepare("PRAGMA user_version", error);
    if (!version) return false;
    int found = sqlite3_step(version.get()) == SQLITE_ROW ? sqlite3_column_int(version.get(), 0) : -1;
    version.reset();
    if (found < 0) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    if (found > kSchemaVersion) {
        error = "the file was written by a newer version (schema " + std::to_string(found) + ")";
        return false;
    }
    if (found == 0) {
        // value is left without a declared type so strings and integers are stored as they are.
        const char* create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS entries("
            " key TEXT PRIMARY KEY NOT NULL,"
            " type INTEGER NOT NULL CHECK (type IN (0, 1)),"
            " value NOT NULL);"
            "PRAGMA user_version=1;"
            "COMMIT;";
        if (!exec(create, error)) {
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }

    put_ = prepare("INSERT OR REPLACE INTO entries(key, type, value) VALUES (?1, ?2, ?3)", error);
    remove_ = prepare("DELETE FROM entries WHERE key = ?1", error);
    removeAll_ = prepare("DELETE FROM entries", error);
    return put_ && remove_ && removeAll_;
}

bool SqlitePreferences::load(std::string& error) {
    Statement all = prepare("SELECT key, type, value FROM entries", error);
    if (!all) return false;
    PrefMap stored;
    int rc;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
        std::string key = columnText(all.get(), 0);
        if (sqlite3_column_int(all.get(), 1) == kTypeInt)
            stored.insert_or_assign(std::move(key), PrefValue(sqlite3_column_int64(all.get(), 2)));
        else
            stored.insert_or_assign(std::move(key), PrefValue(columnText(all.get(), 2)));
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    reset(std::move(stored));
    return true;
}

bool SqlitePreferences::commit(const PrefChanges& changes, std::string& error) {
    if (changes.empty()) return true;
    if (writeChanges(changes, error)) return true;
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    error = "cannot write the preferences store " + path_ + ": " + error;
    return false;
}

bool SqlitePreferences::writeChanges(const PrefChanges& changes, std::string& error) {
    auto run = [&](sqlite3_stmt* s, int bound) {
        int rc = bound == SQLITE_OK ? sqlite3_step(s) : bound;
        if (rc != SQLITE_DONE) error = bound == SQLITE_OK ? sqlite3_errmsg(db_) : sqlite3_errstr(bound);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    if (!exec("BEGIN IMMEDIATE", error)) return false;
    if (changes.clearAll && !run(removeAll_.get(), SQLITE_OK)) return false;
    for (const auto& [key, value] : changes.entries) {
        if (!value) {
            if (!run(remove_.get(), bindText(remove_.get(), 1, key))) return false;
            continue;
        }
        sqlite3_stmt* s = put_.get();
        int bound = bindText(s, 1, key);
        if (const auto* n = std::get_if<long long>(&*value)) {
            if (bound == SQLITE_OK) bound = sqlite3_bind_int(s, 2, kTypeInt);
            if (bound == SQLITE_OK) bound = sqlite3_bind_int64(s, 3, *n);
        } else {
            if (bound == SQLITE_OK) bound = sqlite3_bind_int(s, 2, kTypeString);
            if (bound == SQLITE_OK) bound = bindText(s, 3, std::get<std::string>(*value));
        }
        if (!run(s, bound)) return false;
    }
    return exec("COMMIT", error);
}

}  // namespace plat
