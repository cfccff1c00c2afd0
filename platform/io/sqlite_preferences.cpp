#include "platform/io/sqlite_preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    Opened opened = open(path, WhenDamaged::Refuse);
    if (!opened.store && error) *error = std::move(opened.error);
    return std::move(opened.store);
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

// SQLite does not always keep the system's error of a file it could not open; the file itself
// says, opened the same way (and removed again when this made it).
StorageFault faultOpening(const std::string& path) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(path, ec);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return storageFaultOf(errno);
    ::close(fd);
    if (!existed) ::unlink(path.c_str());
    return StorageFault::None;
}

StorageFault faultOf(sqlite3* db, const std::string& path) {
    const int code = sqlite3_extended_errcode(db) & 0xff;
    if (code == SQLITE_FULL) return StorageFault::Full;
    if (code == SQLITE_READONLY) return StorageFault::ReadOnly;
    if (const StorageFault f = storageFaultOf(sqlite3_system_errno(db)); f != StorageFault::None) return f;
    return code == SQLITE_CANTOPEN ? faultOpening(path) : StorageFault::None;
}

// One sync of the store's file through SQLite's own file, as a commit would sync it.
bool syncMainFile(sqlite3* db, std::string& error) {
    sqlite3_file* file = nullptr;
    int rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (rc == SQLITE_OK && (!file || !file->pMethods)) rc = SQLITE_MISUSE;
    if (rc == SQLITE_OK) rc = file->pMethods->xSync(file, SQLITE_SYNC_FULL);
    if (rc != SQLITE_OK) error = std::string("cannot sync the new store: ") + sqlite3_errstr(rc);
    return rc == SQLITE_OK;
}

}  // namespace

SqlitePreferences::Opened SqlitePreferences::open(const std::string& path, WhenDamaged whenDamaged) {
    bool damaged = false;
    Opened opened = openHere(path, damaged);
    if (opened.store || !damaged || whenDamaged == WhenDamaged::Refuse) return opened;
    setAside(path, opened);
    return opened;
}

void SqlitePreferences::setAside(const std::string& file, Opened& opened) {
    std::string reason = std::move(opened.error);
    const std::string prefix = "cannot open the preferences store " + file + ": ";
    if (reason.starts_with(prefix)) reason = "the preferences store " + file + " is damaged: " + reason.substr(prefix.size());
    const std::string aside = damagedName(file);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        opened = {};
        opened.error = reason + "; it could not be moved aside to " + aside + ": " + ec.message();
        opened.fault = storageFaultOf(ec.value());
        return;
    }
    // The companions belong to the damaged file; left behind, they would be applied to the new one.
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        std::error_code missing;
        if (std::filesystem::exists(file + companion, missing))
            std::filesystem::rename(file + companion, aside + companion, missing);
    }
    bool again = false;
    opened = openHere(file, again);
    if (!opened.store) {
        opened.error = reason + "; it is kept as " + aside + ", and a fresh store failed too: " + opened.error;
        return;
    }
    opened.error = reason;
    opened.setAside = aside;
}

SqlitePreferences::Opened SqlitePreferences::openHere(const std::string& path, bool& damaged) {
    damaged = false;
    Opened out;
    auto fail = [&](const std::string& reason, StorageFault fault) {
        out.store.reset();
        out.error = "cannot open the preferences store " + path + ": " + reason;
        out.fault = fault;
        return std::move(out);
    };
    std::filesystem::path file(path);
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) return fail("cannot create its folder: " + ec.message(), storageFaultOf(ec.value()));
    }
    // A store made now is made without a sync for each step: until it is whole nothing is in it
    // to lose, and a half-made one is set aside at the next start like any damaged file.
    std::error_code ec;
    const bool fresh = !std::filesystem::exists(file, ec) || std::filesystem::file_size(file, ec) == 0;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const StorageFault fault = db ? faultOf(db, path) : faultOpening(path);
        sqlite3_close(db);
        return fail(reason, fault);
    }
    std::unique_ptr<SqlitePreferences> store(new SqlitePreferences(path, db));
    std::string reason;
    if (!store->setUp(fresh, reason) || !store->load(out.skipped, reason)) {
        const int code = sqlite3_errcode(store->db_) & 0xff;
        damaged = store->damaged_ || code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
        return fail(reason, damaged ? StorageFault::None : faultOf(store->db_, path));
    }
    out.store = std::move(store);
    return out;
}

SqlitePreferences::SqlitePreferences(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

SqlitePreferences::~SqlitePreferences() {
    put_.reset();
    remove_.reset();
    removeAll_.reset();
    rowOf_.reset();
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

bool SqlitePreferences::setUp(bool fresh, std::string& error) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // A damaged file must fail here, not halfway through a game, and before anything is written
    // to it. A row that breaks the table's rules (a type the game never writes) is no damage:
    // load() leaves it out.
    Statement check = prepare("PRAGMA quick_check", error);
    if (!check) return false;
    std::string verdict;
    int rc;
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
        const std::string line = columnText(check.get(), 0);
        if (line == "ok" || line.starts_with("CHECK constraint failed in ") || line.starts_with("NULL value in "))
            continue;
        verdict += (verdict.empty() ? "" : " ") + line;
    }
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_errcode(db_) & 0xff;
        if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB) {
            error = sqlite3_errmsg(db_);
            return false;
        }
        verdict += (verdict.empty() ? "" : " ") + std::string(sqlite3_errmsg(db_));
    }
    check.reset();
    if (!verdict.empty()) {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        if (verdict.size() > 200) verdict = verdict.substr(0, 200) + "...";
        error = "the file is damaged (" + verdict + ")";
        damaged_ = true;
        return false;
    }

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
    if (!checkShape(found, error)) return false;

    // Write-ahead log with synchronous=FULL: a flush appends its pages to the -wal file and
    // syncs that once, so a flush that returned true survives a power cut, and one cut short is
    // not part of the store when it is next opened. The -wal and -shm files belong to the store
    // while it is open; SQLite copies the log into the file now and then, and at the last close,
    // which leaves the store one file at rest.
    if (fresh && !exec("PRAGMA synchronous=OFF", error)) return false;
    if (!exec("PRAGMA journal_mode=WAL", error)) return false;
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
    // The file's first page says it keeps a log; the log's first sync, at the first flush, finds
    // the file whole on disk only when it has been synced itself.
    if (fresh && !syncMainFile(db_, error)) return false;
    if (!exec("PRAGMA synchronous=FULL", error)) return false;
    // A saved game of many keys is one long text: its pages stay in memory once read, so a save
    // neither reads them back nor spills a transaction's pages to the log early. The cache holds
    // only the pages read.
    if (!exec("PRAGMA cache_size=-32768", error)) return false;

    put_ = prepare("INSERT OR REPLACE INTO entries(key, type, value) VALUES (?1, ?2, ?3)", error);
    remove_ = prepare("DELETE FROM entries WHERE key = ?1", error);
    removeAll_ = prepare("DELETE FROM entries", error);
    rowOf_ = prepare("SELECT rowid, type FROM entries WHERE key = ?1", error);
    return put_ && remove_ && removeAll_ && rowOf_;
}

// A file of another shape would fail at the first read or write: it is told apart here, and
// set aside like a damaged one, before anything is written to it.
bool SqlitePreferences::checkShape(int version, std::string& error) {
    Statement columns = prepare("PRAGMA table_info(entries)", error);
    if (!columns) return false;
    std::vector<std::string> found;
    int rc;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) found.push_back(columnText(columns.get(), 1));
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    if (found.empty() && version == 0) return true;  // a new store
    std::string missing;
    for (const char* needed : {"key", "type", "value"})
        if (std::find(found.begin(), found.end(), needed) == found.end()) missing += missing.empty() ? needed : std::string(", ") + needed;
    if (missing.empty()) return true;
    std::string have;
    for (const auto& c : found) have += (have.empty() ? "" : ", ") + c;
    error = found.empty() ? "the file is not a store of this game (it has no entries table)"
                          : "the file is not a store of this game (its entries table has the columns " + have +
                                ", not " + missing + ")";
    damaged_ = true;
    return false;
}

namespace {

// A key as one line of a message: control characters shown as "?", a long one cut short.
std::string shownKey(std::string key) {
    for (char& c : key)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    if (key.size() > 80) key = key.substr(0, 80) + "...";
    return "\"" + key + "\"";
}

}  // namespace

bool SqlitePreferences::load(std::vector<std::string>& skipped, std::string& error) {
    Statement all = prepare("SELECT key, type, value FROM entries", error);
    if (!all) return false;
    PrefMap stored;
    int rc;
    sqlite3_stmt* s = all.get();
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const bool hasKey = sqlite3_column_type(s, 0) != SQLITE_NULL;
        std::string key = columnText(s, 0);
        const int valueType = sqlite3_column_type(s, 2);
        std::string why;
        if (!hasKey) {
            why = "it has no key";
        } else if (sqlite3_column_type(s, 1) != SQLITE_INTEGER ||
                   (sqlite3_column_int64(s, 1) != kTypeString && sqlite3_column_int64(s, 1) != kTypeInt)) {
            why = "its type " + columnText(s, 1) + " is none the game writes";
        } else if (sqlite3_column_int64(s, 1) == kTypeInt) {
            if (valueType == SQLITE_INTEGER)
                stored.insert_or_assign(std::move(key), PrefValue(sqlite3_column_int64(s, 2)));
            else
                why = "its value is not an integer";
        } else if (valueType == SQLITE_TEXT) {
            stored.insert_or_assign(std::move(key), PrefValue(columnText(s, 2)));
        } else {
            why = "its value is not text";
        }
        if (!why.empty())
            skipped.push_back("the preferences store " + path_ + ": the entry " + shownKey(columnText(s, 0)) +
                              " is left out: " + why);
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    reset(std::move(stored));
    return true;
}

namespace {
// The log is copied into the file once it holds this many pages, and at the last close.
constexpr size_t kLeastLogPages = 1000;
// ... or, for long entries written whole, this many writes of the longest.
constexpr size_t kWholeWritesInTheLog = 4;
constexpr size_t kPageSize = 4096;
}  // namespace

bool SqlitePreferences::commit(const PrefChanges& changes, std::string& error) {
    if (changes.empty()) return true;
    if (writeChanges(changes, error)) {
        // Each copy of the log into the file costs as much as the writes it copies: with long
        // entries rewritten whole, it is put off for a few of them instead of after each one.
        size_t longest = 0;
        for (const auto& [key, change] : changes.entries)
            if (const auto* s = change.value && change.parts.empty() ? std::get_if<std::string>(change.value) : nullptr)
                longest = std::max(longest, s->size());
        const size_t pages = std::max(kLeastLogPages, kWholeWritesInTheLog * (longest / kPageSize + 1));
        if (pages > logPages_) {
            logPages_ = pages;
            sqlite3_wal_autocheckpoint(db_, static_cast<int>(pages));
        }
        return true;
    }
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
    for (const auto& [key, change] : changes.entries) {
        if (!change.value) {
            if (!run(remove_.get(), bindText(remove_.get(), 1, key))) return false;
            continue;
        }
        if (!change.parts.empty()) {
            bool written = false;
            if (!writeParts(key, std::get<std::string>(*change.value), change.parts, written, error)) return false;
            if (written) continue;
        }
        sqlite3_stmt* s = put_.get();
        int bound = bindText(s, 1, key);
        if (const auto* n = std::get_if<long long>(change.value)) {
            if (bound == SQLITE_OK) bound = sqlite3_bind_int(s, 2, kTypeInt);
            if (bound == SQLITE_OK) bound = sqlite3_bind_int64(s, 3, *n);
        } else {
            if (bound == SQLITE_OK) bound = sqlite3_bind_int(s, 2, kTypeString);
            if (bound == SQLITE_OK) bound = bindText(s, 3, std::get<std::string>(*change.value));
        }
        if (!run(s, bound)) return false;
    }
    return exec("COMMIT", error);
}

// Writes only the parts into the stored text, which keeps its pages but those the parts lie on.
// written stays false, with nothing written, when the stored row is not that text at that length.
bool SqlitePreferences::writeParts(const std::string& key, const std::string& value,
                                   const std::vector<std::pair<size_t, size_t>>& parts, bool& written,
                                   std::string& error) {
    written = false;
    sqlite3_stmt* s = rowOf_.get();
    int rc = bindText(s, 1, key);
    const bool found = rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW;
    const sqlite3_int64 row = found ? sqlite3_column_int64(s, 0) : 0;
    const bool text = found && sqlite3_column_int(s, 1) == kTypeString;
    sqlite3_reset(s);
    if (!found) {
        if (rc == SQLITE_DONE) return true;
        error = sqlite3_errmsg(db_);
        return false;
    }
    if (!text) return true;
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db_, "main", "entries", "value", row, 1, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        return true;  // not a text or blob value: written whole instead
    }
    if (static_cast<size_t>(sqlite3_blob_bytes(blob)) != value.size()) {
        sqlite3_blob_close(blob);
        return true;
    }
    for (const auto& [from, to] : parts) {
        rc = sqlite3_blob_write(blob, value.data() + from, static_cast<int>(to - from), static_cast<int>(from));
        if (rc != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            sqlite3_blob_close(blob);
            return false;
        }
    }
    if ((rc = sqlite3_blob_close(blob)) != SQLITE_OK) {
        error = sqlite3_errstr(rc);
        return false;
    }
    written = true;
    return true;
}

}  // namespace plat
