#include "framework/game_stat.h"

#include "framework/save_notice.h"
#include "platform/codec/base64.h"
#include "platform/codec/nrbf.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/preferences.h"

namespace com::quorbel::adv {

plat::Weak<GameStat> GameStat::instance_;

namespace {

plat::Preferences* preferences() {
    plat::Engine* e = plat::Engine::current();
    return e ? e->service<plat::Preferences>() : nullptr;
}

}  // namespace

void GameStat::awake() {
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
            unreadable_ = std::move(stored.raw);
            replaceAll({});
            break;
        case Stored::Read:
            replaceAll(adoptUnscoped(std::move(stored.entries)));
            break;
    }
}

GameStat::Stored GameStat::readStored(plat::Preferences& prefs, std::string_view prefKey) {
    Stored out;
    if (!prefs.hasKey(prefKey)) return out;
    out.kind = Stored::Unreadable;
    auto text = prefs.getString(prefKey);
    if (!text) {
        out.raw = std::to_string(prefs.getInt(prefKey, 0));
        out.error = "an integer entry";
        return out;
    }
    out.raw = *text;
    auto bytes = plat::base64::decode(*text);
    if (!bytes) {
        out.error = "not Base64 text";
        return out;
    }
    auto read = plat::nrbf::readStringDictionary(*bytes);
    if (!read.ok) {
        out.error = read.error;
        return out;
    }
    out.kind = Stored::Read;
    out.entries = std::move(read.entries);
    return out;
}

GameStat::Entries GameStat::adoptUnscoped(Entries entries) {
    Entries out;
    out.reserve(entries.size());
    std::unordered_map<std::string, size_t> at;
    size_t moved = 0;
    auto keep = [&](std::string name, std::string value, bool fromOldSave) {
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
    return std::move(stored.entries);
}

bool GameStat::write(std::string_view prefKey, const Entries& entries, std::string& error) {
    plat::Preferences* prefs = preferences();
    if (!prefs) {
        error = "no preferences store";
        return false;
    }
    prefs->setString(prefKey, plat::base64::encode(plat::nrbf::writeStringDictionary(entries)));
    if (!prefs->flush()) {
        error = prefs->lastError();
        return false;
    }
    return true;
}

bool GameStat::Save(std::string_view prefKey, const Entries& entries) {
    std::string error;
    if (write(prefKey, entries, error)) return true;
    plat::Log::error("セーブで例外発生: " + error);
    return false;
}

void GameStat::save() {
    if (unreadable_) {
        // Set before the state overwrites the entry, so both reach storage in one flush.
        if (plat::Preferences* prefs = preferences()) {
            prefs->setString(unreadableEntryName(スロット番号), *unreadable_);
            unreadable_.reset();
        }
    }
    std::string error;
    const bool saved = write(entryName(スロット番号), entries_, error);
    noteSaved(saved, error);
}

void GameStat::noteSaved(bool saved, const std::string& error) {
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

const std::string* GameStat::find(std::string_view key) const {
    auto it = index_.find(storedName(key));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void GameStat::put(std::string_view key, std::string_view value) {
    std::string name = storedName(key);
    auto [it, added] = index_.try_emplace(name, entries_.size());
    if (added)
        entries_.emplace_back(std::move(name), value);
    else
        entries_[it->second].second = value;
}

void GameStat::replaceAll(Entries entries) {
    entries_ = std::move(entries);
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

void GameStat::set状態(std::string_view key, bool b) {
    if (GameStat* s = live("set状態")) {
        s->put(key, b ? "true" : "false");
        s->save();
    }
}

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
    auto it = s->index_.find(storedName(key));
    if (it == s->index_.end()) return;
    Entries rest = std::move(s->entries_);
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(it->second));
    s->replaceAll(std::move(rest));
    s->save();
}

void GameStat::allclear() {
    if (GameStat* s = live("allclear")) {
        s->replaceAll({});
        s->save();
    }
}

std::string GameStat::ToString() const {
    std::string out;
    for (const auto& [k, v] : entries_) out += k + "[" + v + "]\n";
    return out;
}

}  // namespace com::quorbel::adv
