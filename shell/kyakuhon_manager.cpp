/*
 * Loads the scenario XML from the app's resources at start and splits its flat run of elements
 * into scripts: an element with an event name opens a script, and the unnamed ones after it add
 * further lines. The scripts sit in a map of shared pointers, which get脚本情報 searches in the store
 * that started last. Each script carries its own read cursor, so all holders of the same pointer
 * advance the same position.
 */
#include "shell/kyakuhon_manager.h"

#include <fstream>
#include <optional>
#include <pugixml.hpp>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/resources.h"

using plat::Log;

plat::Weak<kyakuhonManager> kyakuhonManager::_instance;

namespace {

// A text resource by path without extension, as the app's resources are named.
std::optional<std::string> loadTextResource(const std::string& path) {
    const std::string base = plat::Resources::current().assetsDir() + "/" + path;
    // The first file that opens wins, so an .xml hides a .txt of the same name. An empty file
    // gives an empty string, which callers can tell from nullopt for no file.
    for (const char* ext : {".xml", ".txt", ""}) {
        std::ifstream in(base + ext, std::ios::binary);
        if (!in) continue;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    return std::nullopt;
}

// Predefined and numeric character references only: no document type, so no entity
// declarations are ever read.
constexpr unsigned kParseOptions = pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute;

}  // namespace

void kyakuhonManager::脚本内容::setセリフ(std::string_view s) {
    // Empty lines are dropped, so an element with an event name but no text opens a script that
    // has no lines yet.
    if (s.empty()) return;
    セリフ.emplace_back(s);
    ++セリフ件数;
}

// Advances first and reads afterwards. With three lines the cursor goes from -1 to 0, to 1, and
// with the third line straight back to -1, so a caller can take -1 after a call as the end of the
// script.
std::string kyakuhonManager::脚本内容::getセリフ() {
    ++セリフ場所;
    // A script without lines ends up here: the cursor becomes 0 while the size is 0.
    if (セリフ場所 < 0 || セリフ場所 >= static_cast<int>(セリフ.size())) {
        Log::error("存在しないセリフを出力しようとしました/" + ToString());
        // Back to the start, so the box offers its close button instead of an endless next.
        セリフ場所 = -1;
        return "";
    }
    std::string line = セリフ[セリフ場所];
    if (セリフ場所 == static_cast<int>(セリフ.size()) - 1) セリフ場所 = -1;
    return line;
}

std::string kyakuhonManager::脚本内容::ToString() const {
    std::string s = "イベント名=" + イベント名 + "\n" + "開始番号=" + std::to_string(脚本開始行) + "\n" +
                    "終了番号=" + std::to_string(脚本終了行) + "\n" + "セリフ場所=" + std::to_string(セリフ場所) + "\n";
    for (size_t i = 0; i < セリフ.size(); ++i) s += "セリフ[" + std::to_string(i) + "]" + セリフ[i] + "\n";
    return s;
}

void kyakuhonManager::start() {
    _instance = this;
    create脚本データ();
}

void kyakuhonManager::create脚本データ() {
    auto text = loadTextResource(kResource);
    if (!text) {
        Log::error(std::string("指示書XMLの読み込みに失敗しました。") + "resource not found: " + kResource);
        return;
    }
    read脚本(*text);
}

bool kyakuhonManager::read脚本(std::string_view xml) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), kParseOptions, pugi::encoding_utf8);
    if (!parsed) {
        Log::error(std::string("指示書XMLの読み込みに失敗しました。") + parsed.description());
        return false;
    }
    // "指示書/*" from the root element: the child elements of each 指示書 under the root.
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node book : doc.document_element().children("指示書"))
        for (pugi::xml_node e : book.children())
            if (e.type() == pugi::node_element) elements.push_back(e);
    if (elements.empty()) {
        Log::error("脚本データが読み込めていません。データを確認してください。xml=" + std::string(xml));
        return false;
    }

    std::shared_ptr<脚本内容> current;
    for (size_t k = 0; k < elements.size(); ++k) {
        const pugi::xml_node& e = elements[k];
        const std::string event = e.attribute("イベント名").as_string();
        const std::string line = e.attribute("テキスト").as_string();
        if (event.empty()) {
            if (!current) {
                Log::error("脚本の開始前のセリフは読み飛ばします テキスト=" + line);
                continue;
            }
            current->setセリフ(line);
            continue;
        }
        const std::string key = std::string(e.name()) + event;
        // k counts the collected elements, so an opener at 0 followed by one at 4 gives the first
        // script the range 0 to 3.
        if (current) current->脚本終了行 = static_cast<int>(k) - 1;
        current = std::make_shared<脚本内容>(key, static_cast<int>(k));
        current->setセリフ(line);
        // A repeated key ends the reading but still returns true: the script read first keeps its
        // place, and those already stored stay available.
        if (脚本.contains(key)) {
            Log::error("同一のイベント名が存在しています イベント名=" + key);
            return true;
        }
        // Stored before its remaining lines are read; they still arrive because the map and
        // current share one object.
        脚本[key] = current;
    }
    // No later opener closes the last script, so it ends at the last element.
    if (current) current->脚本終了行 = static_cast<int>(elements.size()) - 1;
    return true;
}

std::shared_ptr<kyakuhonManager::脚本内容> kyakuhonManager::get脚本情報(const std::string& key) {
    kyakuhonManager* store = _instance.get();
    if (!store) {
        Log::error("脚本データがありません イベント名=" + key);
        return nullptr;
    }
    auto it = store->脚本.find(key);
    if (it == store->脚本.end()) {
        Log::error("存在しない脚本です イベント名=" + key);
        return nullptr;
    }
    return it->second;
}

// Logs each script as its own entry while building the text, which is why dump() can throw the
// result away.
std::string kyakuhonManager::ToString() const {
    std::string out;
    for (const auto& [key, script] : 脚本) {
        std::string piece = "[イベント名=" + key + "]\n--------\n" + script->ToString() + "--------------\n";
        Log::info(piece);
        out += piece;
    }
    return out;
}

void kyakuhonManager::dump() const { (void)ToString(); }
