/*
 * Lists, reads, sets or deletes entries of the preferences store in a data folder. runPrefs
 * settles the verb, word count, options and integer value before it touches the folder, then locks
 * the folder for a change, opens the store, acts and, after a change, flushes. Results go to
 * io.out and messages to io.err, and a failed step ends the command with its exit status.
 */
#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <variant>

#include "platform/io/data_folder_lock.h"
#include "platform/io/sqlite_preferences.h"
#include "server/tool/command_line.h"
#include "server/tool/entry_text.h"

namespace porumea::tool {
namespace {

constexpr const char* kUsageLine =
    "porumea-tool prefs list | get KEY | set KEY VALUE [--int] | delete KEY  --data DIR";

std::string text(const plat::PrefValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    return std::to_string(std::get<long long>(value));
}

// The error_code form does not throw: a path that cannot be examined counts as having no store.
bool hasStore(const std::string& dir) {
    std::error_code ec;
    return std::filesystem::exists(plat::SqlitePreferences::fileIn(dir), ec);
}

// A row the store cannot read is said on its own line and left out; the command goes on.
std::unique_ptr<plat::SqlitePreferences> openStore(Streams io, const std::string& dir) {
    const std::string path = plat::SqlitePreferences::fileIn(dir);
    plat::SqlitePreferences::Opened opened = plat::SqlitePreferences::open(path, plat::SqlitePreferences::WhenDamaged::Refuse);
    // Called for its message only: the caller sees the null store and returns kFailure.
    if (!opened.store) failure(io, path + ": " + opened.error);
    for (const std::string& line : opened.skipped) io.err << "porumea-tool: " << line << std::endl;
    // store is a member of a local, so it is not moved implicitly and needs std::move.
    return std::move(opened.store);
}

int flushed(Streams io, plat::Preferences& store) {
    return store.flush() ? kOk : failure(io, "cannot save the store: " + store.lastError());
}

}  // namespace

int runPrefs(const CommandLine& line, Streams io) {
    const std::string verb = line.words.size() > 1 ? line.words[1] : "";
    const std::set<std::string> allowed =
        verb == "set" ? std::set<std::string>{"--data", "--int"} : std::set<std::string>{"--data"};
    if (const int status = onlyOptions(io, line, allowed, kUsageLine); status != kOk) return status;
    // 99 marks an unknown verb. words also holds "prefs" and the verb, hence 2 + arity: "set KEY
    // VALUE" gives 4 words.
    const size_t arity = verb == "list" ? 0 : verb == "get" || verb == "delete" ? 1 : verb == "set" ? 2 : 99;
    if (arity == 99 || line.words.size() != 2 + arity) return usageError(io, std::string("usage: ") + kUsageLine);
    if (!line.data) return usageError(io, std::string("--data DIR is required; usage: ") + kUsageLine);

    long long number = 0;
    if (verb == "set" && line.asInt) {
        const std::string& v = line.words[3];
        // Parsing must reach the end of the text: "12x" stops at x and is refused, as are an empty
        // value and one too big for long long.
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), number);
        if (ec != std::errc() || end != v.data() + v.size())
            return usageError(io, "--int takes a decimal integer, not \"" + v + "\"");
    }

    // Only set creates a store: a wrong folder is an error, not an empty store.
    if (verb != "set" && !hasStore(*line.data)) return failure(io, *line.data + ": no preferences store in this folder");
    // Reading goes on beside a running game; a change is refused while a game holds the folder,
    // as the game would write its own state over it.
    plat::DataFolderLock::Taken taken;
    // taken is declared outside this block so that the lock object lasts to the end of the
    // function, and before store so that it is destroyed after it.
    if (verb == "set" || verb == "delete") {
        taken = plat::DataFolderLock::take(*line.data);
        if (!taken.lock)
            return failure(io, taken.busy ? taken.error + "; close that game before changing its store" : taken.error);
    }
    const auto store = openStore(io, *line.data);
    if (!store) return kFailure;
    if (verb == "list") {
        for (const std::string& key : store->keys()) {
            const auto s = store->getString(key);
            // A key without a string is read as an integer.
            const std::string value = s ? *s : text(*store->getInt(key));
            io.out << escapeEntryText(key) << '\t' << escapeEntryText(value) << '\n';
        }
        return kOk;
    }
    const std::string& key = line.words[2];
    if (verb == "get") {
        // Unlike list, get prints the value without escapes.
        if (const auto s = store->getString(key)) {
            io.out << *s << '\n';
        } else if (const auto n = store->getInt(key)) {
            io.out << *n << '\n';
        } else {
            return failure(io, "no entry \"" + key + "\"");
        }
        return kOk;
    }
    if (verb == "delete") {
        if (!store->hasKey(key)) return failure(io, "no entry \"" + key + "\"");
        store->deleteKey(key);
        return flushed(io, *store);
    }
    if (line.asInt)
        store->setInt(key, number);
    else
        store->setString(key, line.words[3]);
    return flushed(io, *store);
}

}  // namespace porumea::tool
