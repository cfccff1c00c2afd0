/*
 * Keeps the game state in memory as a string dictionary and mirrors it to one preferences entry
 * per slot. On awake the entry is decoded, old bare keys are given a stage scope, and the result
 * fills state_. The static setters and getters reach the current store through live; a change goes
 * through put, save and saveNow to writeState, which patches the stored Base64 text or rewrites
 * it. written_ and writtenSize_ say whether patching is possible, and savingFails_ carries the
 * outcome of the last save to the notice.
 */
#include "framework/game_stat.h"

#include <algorithm>

#include "framework/save_notice.h"
#include "platform/codec/base64.h"
#include "platform/codec/nrbf.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/preferences.h"

namespace com::quorbel::adv {

plat::Weak<GameStat> GameStat::instance_;

namespace {

// Null without a running engine, so each caller tests the result before use.
plat::Preferences* preferences() {
    plat::Engine* e = plat::Engine::current();
    return e ? e->service<plat::Preferences>() : nullptr;
}

}  // namespace

void GameStat::awake() {
    // Replaces any earlier store as the target of the static operations, before the state is read.
    instance_ = this;
    load();
}

void GameStat::load() {
    // A store read anew has refused nothing yet.
    if (savingFails_) {
        savingFails_ = false;
        SaveNotice::showAll(false);
    }
    plat::Preferences* prefs = preferences();
    if (!prefs) {
        plat::Log::error("GameStat: no preferences store; the state starts empty and is not kept");
        replaceAll({});
        return;
    }
    // The slot must be known before entryName is called; without a stored choice it is 0, giving
    // "quorbeldata_0".
    setスロット(static_cast<int>(prefs->getInt("指定スロット", 0)));
    const std::string name = entryName(スロット番号);
    Stored stored = readStored(*prefs, name);
    unreadable_.reset();
    switch (stored.kind) {
        case Stored::Absent:
            plat::Log::info("読み込みできませんでした");
            replaceAll({});
            break;
        case Stored::Unreadable:
            plat::Log::error("GameStat: the saved state " + name + " does not read back (" + stored.error +
                             "); it is kept under " + unreadableEntryName(スロット番号) +
                             " when the state is next saved");
            // Only held in memory for now; saveNow writes it aside before the entry is
            // overwritten.
            unreadable_ = std::move(stored.raw);
            replaceAll({});
            break;
        case Stored::Read:
            replaceAll(adoptUnscoped(std::move(stored.entries)));
            // The entry already holds what a save would write: the next change mends it in part.
            if (state_.bytes() == stored.bytes) {
                // Filling the state may have left changes recorded; they are discarded because the
                // entry already contains them.
                state_.takeChanges();
                written_ = true;
                writtenSize_ = stored.textSize;
            }
            break;
    }
}

GameStat::Stored GameStat::readStored(plat::Preferences& prefs, std::string_view prefKey) {
    Stored out;
    if (!prefs.hasKey(prefKey)) return out;
    // Set ahead of the checks, so each early return below reports an unreadable entry, with raw
    // and error filled in.
    out.kind = Stored::Unreadable;
    const std::string* text = prefs.stringAt(prefKey);
    if (!text) {
        out.raw = std::to_string(prefs.getInt(prefKey, 0));
        out.error = "an integer entry";
        return out;
    }
    auto bytes = plat::base64::decode(*text);
    if (!bytes) {
        out.raw = *text;
        out.error = "not Base64 text";
        return out;
    }
    auto read = plat::nrbf::readStringDictionary(*bytes);
    if (!read.ok) {
        out.raw = *text;
        out.error = read.error;
        return out;
    }
    out.kind = Stored::Read;
    out.entries = std::move(read.entries);
    out.bytes = std::move(*bytes);
    out.textSize = text->size();
    return out;
}

// Gives bare keys the "st0/" prefix and merges them with scoped ones. A bare "itm_gun" and a
// scoped "st0/itm_gun" both end up as "st0/itm_gun"; the scoped value wins whichever comes first,
// and the entry keeps the position of the first.
GameStat::Entries GameStat::adoptUnscoped(Entries entries) {
    const bool allScoped = std::all_of(entries.begin(), entries.end(), [](const auto& e) {
        return isGlobalKey(e.first) || e.first.find('/') != std::string::npos;
    });
    if (allScoped) return entries;
    Entries out;
    out.reserve(entries.size());
    std::unordered_map<std::string, size_t> at;
    size_t moved = 0;
    auto keep = [&](std::string name, std::string value, bool fromOldSave) {
        // at maps each final name to its index in out, so a second occurrence updates that entry
        // instead of adding a duplicate key.
        auto [it, added] = at.try_emplace(name, out.size());
        if (added)
            out.emplace_back(std::move(name), std::move(value));
        else if (!fromOldSave)
            out[it->second].second = std::move(value);  // a scoped entry is newer than an old one
    };
    for (auto& [key, value] : entries) {
        if (isGlobalKey(key) || key.find('/') != std::string::npos) {
            keep(std::move(key), std::move(value), false);
        } else {
            keep(std::string(kUnscopedStage) + "/" + key, std::move(value), true);
            ++moved;
        }
    }
    if (moved > 0)
        plat::Log::info("GameStat: " + std::to_string(moved) + " keys of a state saved before stages had scopes are read as " +
                        std::string(kUnscopedStage) + "'s");
    return out;
}

std::optional<GameStat::Entries> GameStat::Load(std::string_view prefKey) {
    plat::Preferences* prefs = preferences();
    if (!prefs) return std::nullopt;
    Stored stored = readStored(*prefs, prefKey);
    if (stored.kind != Stored::Read) return std::nullopt;
    // Keys come back as stored; bare ones are not moved into a scope here as load does.
    return std::move(stored.entries);
}

bool GameStat::write(std::string_view prefKey, const Entries& entries, std::string& error) {
    plat::Preferences* prefs = preferences();
    if (!prefs) {
        error = "no preferences store";
        return false;
    }
    prefs->setString(prefKey, plat::base64::encode(plat::nrbf::writeStringDictionary(entries)));
    return flushed(*prefs, error);
}

bool GameStat::flushed(plat::Preferences& prefs, std::string& error) {
    if (prefs.flush()) return true;
    error = prefs.lastError();
    return false;
}

// The stored text is mended where the stream changed, when it is the text of the stream before
// the change; else it is written whole.
bool GameStat::writeState(std::string& error) {
    plat::Preferences* prefs = preferences();
    if (!prefs) {
        error = "no preferences store";
        return false;
    }
    const std::string name = entryName(スロット番号);
    // Taken only once the store is known to exist: taking the changes empties the record, and a
    // return before this keeps them for the next save.
    const plat::nrbf::StringDictionaryWriter::Changes changes = state_.takeChanges();
    const std::string& bytes = state_.bytes();
    const std::string* held = prefs->stringAt(name);
    // A missing entry or one of another length is no longer the text written last, so patching it
    // would corrupt it; it is then replaced whole.
    bool mended = written_ && held && held->size() == writtenSize_;
    for (const auto& [from, to] : changes.ranges) {
        if (!mended) break;
        // Base64 turns each 3 bytes into 4 characters, so a change to byte 4, counted from 0,
        // falls within characters 4 to 7 and the rest of the text can stay.
        const plat::base64::Span span = plat::base64::encodeSpan(bytes, from, to);
        mended = prefs->editString(name, span.at, span.text, false);
    }
    if (mended && changes.tailFrom != plat::nrbf::StringDictionaryWriter::npos) {
        // The tail runs to the end of the stream, so this edit, unlike the ones above, may change
        // the length of the text.
        const plat::base64::Span span = plat::base64::encodeSpan(bytes, changes.tailFrom, bytes.size());
        mended = prefs->editString(name, span.at, span.text, true);
    }
    // Also the way out when an edit was refused halfway: the full text replaces whatever was
    // already patched.
    if (!mended) prefs->setString(name, plat::base64::encode(bytes));
    written_ = true;
    // Length of padded Base64: 10 bytes give (10 + 2) / 3 * 4 = 16 characters.
    writtenSize_ = (bytes.size() + 2) / 3 * 4;
    return flushed(*prefs, error);
}

// Works on the given entries alone: neither state_ nor the save notice is touched, and each
// refusal is logged.
bool GameStat::Save(std::string_view prefKey, const Entries& entries) {
    std::string error;
    if (write(prefKey, entries, error)) return true;
    plat::Log::error("セーブで例外発生: " + error);
    return false;
}

void GameStat::save() {
    // Every change of a frame is written once, as the frame ends, so a step that sets ten keys
    // writes once; a change made between frames is written at once.
    plat::Engine* e = plat::Engine::current();
    if (e && e->inFrame()) {
        if (!atFrameEnd_) {
            atFrameEnd_ = true;
            // Registered once per store and left in place, so it runs at each frame end and does
            // nothing unless unsaved_ is set. The weak pointer covers a store destroyed before
            // then.
            e->onFrameEnd.push_back([self = plat::Weak<GameStat>(this)] {
                if (GameStat* s = self.get(); s && s->unsaved_) s->saveNow();
            });
        }
        unsaved_ = true;
        return;
    }
    saveNow();
}

void GameStat::onDestroy() {
    if (unsaved_) saveNow();
}

void GameStat::saveNow() {
    // Cleared even if the write is then refused; the next change sets it again and brings the next
    // try.
    unsaved_ = false;
    if (unreadable_) {
        // Set before the state overwrites the entry, so both reach storage in one flush.
        if (plat::Preferences* prefs = preferences()) {
            prefs->setString(unreadableEntryName(スロット番号), *unreadable_);
            // Dropped only after it was handed to the preferences, so without a store it waits for
            // a later save.
            unreadable_.reset();
        }
    }
    std::string error;
    const bool saved = writeState(error);
    noteSaved(saved, error);
}

void GameStat::noteSaved(bool saved, const std::string& error) {
    // Returns when the outcome matches the last one: saved while not failing, or refused while
    // already failing. Only a switch between the two logs and changes the notice.
    if (saved == !savingFails_) return;
    savingFails_ = !saved;
    if (saved)
        plat::Log::info("GameStat: the state is saved again");
    else
        plat::Log::error("セーブで例外発生: " + error +
                         "; the state is kept in memory and saved again at each change until a save goes through");
    SaveNotice::showAll(!saved);
}

GameStat* GameStat::live(std::string_view operation) {
    GameStat* s = instance_.get();
    if (!s) plat::Log::error("GameStat." + std::string(operation) + ": no game-state store exists");
    return s;
}

std::string GameStat::storedName(std::string_view key) {
    if (scope_.empty() || isGlobalKey(key)) return std::string(key);
    std::string out = scope_;
    out += '/';
    out += key;
    return out;
}

std::optional<std::string> GameStat::value(std::string_view key) const {
    const std::string* v = find(key);
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

const std::string* GameStat::find(std::string_view key) const { return state_.find(storedName(key)); }

void GameStat::put(std::string_view key, std::string_view value) { state_.set(storedName(key), value); }

void GameStat::replaceAll(Entries entries) {
    state_.assign(std::move(entries));
    // The stored text no longer matches the new stream, so the next save must write it whole; load
    // sets this back when the two prove equal.
    written_ = false;
}

void GameStat::set状態(std::string_view key, bool b) {
    if (GameStat* s = live("set状態")) {
        s->put(key, b ? "true" : "false");
        s->save();
    }
}

// The comparison yields a bool, which selects the bool overload rather than calling this one
// again.
void GameStat::set状態(std::string_view key, int b) { set状態(key, b <= 0); }

void GameStat::set値(std::string_view key, std::string_view value) {
    if (GameStat* s = live("set値")) {
        s->put(key, value);
        s->save();
    }
}

bool GameStat::get状態(std::string_view key, bool b) {
    GameStat* s = live("get状態");
    const std::string* v = s ? s->find(key) : nullptr;
    return v ? *v == "true" : b;
}

std::string GameStat::get値(std::string_view key, std::string_view value) {
    GameStat* s = live("get値");
    const std::string* v = s ? s->find(key) : nullptr;
    return v ? *v : std::string(value);
}

void GameStat::delete状態(std::string_view key) {
    GameStat* s = live("delete状態");
    if (!s) return;
    // Deleting an absent key changes nothing, so no save is made.
    if (s->state_.erase(storedName(key))) s->save();
}

void GameStat::allclear() {
    if (GameStat* s = live("allclear")) {
        s->replaceAll({});
        s->save();
    }
}

std::string GameStat::ToString() const {
    std::string out;
    for (const auto& [k, v] : state_.entries()) out += k + "[" + v + "]\n";
    return out;
}

}  // namespace com::quorbel::adv
