// The documents the game downloads from the maker's server, from the body of the response to
// what the settings step and the hint document leave behind. The first byte of an input picks
// its form: odd, the rest is the body as it arrives (Base64 of the ciphertext); even, the rest is
// the plain document, which the server's cipher enciphers with the development keys first, so the
// fuzzer reaches the XML and the steps after it.
#include <pugixml.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ad/ad.h"
#include "app/app.h"
#include "env/game_env.h"
#include "env/xml_loader.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_world.h"
#include "server/document_cipher.h"
#include "shell/hint.h"

namespace {

using com::quorbel::GameEnv;
using com::quorbel::XmlLoader;

// Entries the game keeps itself, written before the download; none may change.
const std::map<std::string, std::string>& ownedEntries() {
    static const std::map<std::string, std::string> entries = {
        {"quorbeldata_0", "saved state 0"}, {"quorbeldata_1", "saved state 1"},
        {"quorbeldata_0_unreadable", "kept aside"}, {"uuid", "0123456789abcdef0123456789abcdef"},
        {"指定スロット", "slot"}, {"広告報酬発生", "reward"}, {"場所", "place"},
        {"1ヒント1", "unlocked"}, {"23ヒント2", "unlocked"}, {"456ヒント3", "unlocked"},
    };
    return entries;
}

// The names the game keeps, written out once more here rather than taken from the loader.
bool ownedName(std::string_view name) {
    if (name.starts_with("quorbeldata_")) return true;
    if (name == "uuid" || name == "指定スロット" || name == "広告報酬発生" || name == "場所") return true;
    for (std::string_view level : {"ヒント1", "ヒント2", "ヒント3"}) {
        if (!name.ends_with(level) || name.size() == level.size()) continue;
        const std::string_view id = name.substr(0, name.size() - level.size());
        if (id.find_first_not_of("0123456789") == std::string_view::npos) return true;
    }
    return false;
}

std::string storedText(const plat::MemoryPreferences& prefs, const std::string& key) {
    auto it = prefs.stored().find(key);
    if (it == prefs.stored().end()) return "(absent)";
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : "(an integer)";
}

void elementsNamed(const pugi::xml_node& n, std::string_view name, std::vector<pugi::xml_node>& out) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (name == c.name()) out.push_back(c);
        elementsNamed(c, name, out);
    }
}

// What the settings step must have done with a document that parsed.
void checkSettings(const pugi::xml_document& doc, const plat::MemoryPreferences& prefs) {
    std::map<std::string, std::string> last;  // the value a name was given last
    std::vector<pugi::xml_node> confs;
    elementsNamed(doc, "conf", confs);
    for (const auto& c : confs) last[c.attribute("name").value()] = c.attribute("value").value();
    for (const auto& [name, value] : last) {
        if (name.empty()) continue;
        if (ownedName(name)) {
            auto owned = ownedEntries().find(name);
            const std::string expected = owned == ownedEntries().end() ? "(absent)" : owned->second;
            FUZZ_CHECK(storedText(prefs, name) == expected, "a settings document never writes a name the game owns");
        } else {
            FUZZ_CHECK(storedText(prefs, name) == value, "every settings entry is stored with its last value");
        }
    }
    for (const auto& [name, value] : ownedEntries())
        FUZZ_CHECK(storedText(prefs, name) == value, "the game's own entries survive the settings step");

    const com::quorbel::ad::Ad* ad = com::quorbel::ad::Ad::instance();
    FUZZ_CHECK(ad && ad->広告設定の塊, "a stored settings document builds the ad slot table");
    const auto& table = *ad->広告設定の塊;
    std::set<std::string_view> names;
    std::vector<pugi::xml_node> wakus;
    elementsNamed(doc, "waku", wakus);
    FUZZ_CHECK(table.枠リスト.size() <= wakus.size(), "each slot comes from a waku element");
    for (const auto& slot : table.枠リスト) {
        FUZZ_CHECK(names.insert(slot.枠名).second, "slot names are unique");
        FUZZ_CHECK(table.find(slot.枠名) == &slot, "a slot is found by its name");
        for (const auto& asp : slot.asp) FUZZ_CHECK(asp.表示レート >= 0, "display rates are not negative");
        for (int r = 0; r < 100; ++r) {
            const auto* drawn = slot.ASP抽選(r);
            FUZZ_CHECK(!drawn || (drawn >= slot.asp.data() && drawn < slot.asp.data() + slot.asp.size()),
                       "a draw picks one of the slot's providers");
        }
    }
    (void)table.ToString();
}

// What the hint document must hold after a document that parsed.
void checkHints(const pugi::xml_document& doc) {
    hint* h = hint::instance.get();
    FUZZ_CHECK(h, "the hint component is live");
    std::vector<pugi::xml_node> elements;
    elementsNamed(doc, "ヒント", elements);
    // Titles in document order up to the first one met before, where the reading stops.
    std::vector<std::string> titles;
    std::set<std::string> seen;
    for (const auto& e : elements) {
        titles.push_back(e.attribute("項目").value());
        if (!seen.insert(titles.back()).second) break;
    }
    FUZZ_CHECK(h->ヒントタイトルリスト == titles, "hints are read in document order up to a repeated title");
    FUZZ_CHECK(h->ヒントリスト.size() == seen.size(), "every hint read is kept");
    for (const auto& [id, entry] : h->ヒントリスト) {
        FUZZ_CHECK(entry.タイトル == id, "a hint is kept under its own title");
        for (const std::string* level : {&entry.ヒント1, &entry.ヒント2, &entry.ヒント3})
            FUZZ_CHECK(hint::levelText(*level) == *level, "a stored level text is already trimmed");
        FUZZ_CHECK(hint::getヒント1(id) == entry.ヒント1, "the class-wide getter answers the stored hint");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    porumea::productParts().registerComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    if (size == 0) return 0;
    const bool asBody = data[0] & 1;
    const std::string rest(porumea::fuzz::text(data + 1, size - 1));
    const plat::Config& config = porumea::fuzz::developmentConfig();
    const porumea::server::CipherKeys keys{*config.get("cipher_key"), *config.get("cipher_iv")};
    const std::string body = asBody ? rest : porumea::server::encipherDocument(keys, rest);

    porumea::fuzz::World world;
    world.http->setHandler([&](const std::string&) { return plat::HttpResult::response(200, body); });
    for (const auto& [name, value] : ownedEntries()) world.prefs->setString(name, value);
    world.prefs->flush();
    world.engine.scenes().addSceneText(porumea::fuzz::sourceFile("scenes/gameenv.scene"), "gameenv.scene");
    FUZZ_CHECK(world.engine.scenes().loadNow("MyGameAsset/Scene/gameenv", true), "the environment scene loads");

    int completed = 0, failed = 0;
    GameEnv::setup([&] { ++completed; }, [&] { ++failed; });
    world.engine.runFrames(8);
    FUZZ_CHECK(completed + failed == 1, "the settings step ends in exactly one of its handlers");

    // What the game deciphers, independently of the loader.
    std::string error;
    std::optional<std::string> plain = porumea::server::decipherDocument(keys, body, error);
    if (!asBody) {
        FUZZ_CHECK(plain.has_value(), "an enciphered document deciphers");
        std::string expected = rest;
        while (!expected.empty() && expected.back() == '\0') expected.pop_back();
        FUZZ_CHECK(*plain == expected, "a document deciphers to its plain text less its zero padding");
    }
    pugi::xml_document doc;
    const bool parsed = plain && XmlLoader::parse(doc, *plain, error);
    FUZZ_CHECK(completed == (parsed ? 1 : 0), "a document that parses completes the settings step");
    if (parsed) {
        checkSettings(doc, *world.prefs);
        checkHints(doc);
    } else {
        for (const auto& [name, value] : ownedEntries())
            FUZZ_CHECK(storedText(*world.prefs, name) == value, "a failed settings step stores nothing");
    }
    return 0;
}
