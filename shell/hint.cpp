/*
 * Downloads the hint document when the component starts, turns its elements into records keyed by
 * title, and answers lookups from anywhere through a weak pointer to the instance. start() sets
 * that pointer before it launches the download, so a getter called before the data arrives finds
 * an empty map and returns the problem text. Titles also go into a vector, which keeps document
 * order where the map sorts by key. Level texts are cleaned while reading, so the getters hand out
 * stored strings unchanged.
 */
#include "shell/hint.h"

#include <exception>

#include <pugixml.hpp>

#include "env/constans.h"
#include "env/util.h"
#include "env/xml_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using com::quorbel::Util;
using com::quorbel::XmlLoader;
using com::quorbel::adv::Constans;

plat::Weak<hint> hint::instance;

namespace {

// ASCII white space, the no-break space and the ideographic space.
size_t blankAt(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (s.substr(i).starts_with("\u00a0")) return 2;
    if (s.substr(i).starts_with("\u3000")) return 3;
    return 0;
}

// Asks for a blank of exactly the tried length, so the last byte of a longer character is not
// taken for one. For text ending in the ideographic space, lengths 1 and 2 land on its inner bytes
// and give 0, and length 3 matches.
size_t blankEndingAt(std::string_view s, size_t end) {
    for (size_t len : {1u, 2u, 3u}) {
        if (end < len) continue;
        if (blankAt(s, end - len) == len) return len;
    }
    return 0;
}

std::string attr(const pugi::xml_node& n, const char* name) { return n.attribute(name).as_string(""); }

// The member pointer picks the level, so the three getters share one path. A missing instance and
// an unknown id give the same text, so callers cannot tell them apart.
std::string lookup(std::string_view id, std::string hint::hintobj::*level) {
    hint* h = hint::instance.get();
    if (!h) return std::string(hint::kProblem);
    auto it = h->ヒントリスト.find(id);
    if (it == h->ヒントリスト.end()) return std::string(hint::kProblem);
    return it->second.*level;
}

}  // namespace

std::string hint::levelText(std::string_view raw) {
    std::string s;
    s.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // A backslash at the very end has no partner and is copied as it stands.
        if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
            s += '\n';
            ++i;
        } else {
            s += raw[i];
        }
    }
    size_t begin = 0;
    while (begin < s.size()) {
        const size_t n = blankAt(s, begin);
        if (n == 0) break;
        begin += n;
    }
    size_t end = s.size();
    // For a text of blanks only, begin has already reached the end, so this loop is skipped and
    // the result is empty.
    while (end > begin) {
        const size_t n = blankEndingAt(std::string_view(s).substr(0, end), end);
        if (n == 0) break;
        end -= n;
    }
    return s.substr(begin, end - begin);
}

std::string hint::hintobj::ToString() const {
    return "場所=" + 場所 + "/タイトル=" + タイトル + "/ヒント１=" + ヒント1 + "/ヒント２=" + ヒント2 + "/ヒント3=" + ヒント3;
}

std::string hint::url() { return Util::replaceUrl(Constans::ゲームURL() + std::string(ヒントPHP), Util::requestParams()); }

void hint::start() {
    instance = this;
    if (plat::Engine* e = plat::Engine::current()) e->startRoutine(this, setup());
}

plat::Routine hint::setup() {
    // The answer may come after the component is gone; the weak pointer turns such a late answer
    // into a no-op.
    plat::Weak<hint> self(this);
    XmlLoader::download(
        node(), url(),
        [self](pugi::xml_document& doc) {
            hint* h = self.get();
            if (!h) return;
            try {
                h->ヒント作成(doc);
            } catch (const std::exception& e) {
                plat::Log::info(e.what());
            } catch (...) {
                plat::Log::info("ヒントの読み込みでエラーが発生しました");
            }
        },
        [](const std::string&) { plat::Log::info(kDownloadFailed); });
    co_await plat::wait_frames(1);
}

bool hint::ヒント作成(const pugi::xml_document& document) {
    for (const pugi::xml_node& e : XmlLoader::elementsNamed(document, "ヒント")) {
        hintobj h;
        h.場所 = attr(e, "場所");
        h.タイトル = attr(e, "項目");
        h.ヒント1 = levelText(attr(e, "ヒント1"));
        h.ヒント2 = levelText(attr(e, "ヒント2"));
        h.ヒント3 = levelText(attr(e, "ヒント3"));
        ヒントタイトルリスト.push_back(h.タイトル);
        if (ヒントリスト.contains(h.タイトル)) {
            plat::Log::info("同じ項目のヒントがあります。ここで読み込みを終えます 項目=" + h.タイトル);
            return false;
        }
        // The key is copied first because the record, title included, is moved from in the same
        // call.
        const std::string key = h.タイトル;
        ヒントリスト.emplace(key, std::move(h));
    }
    return true;
}

std::string hint::getヒント1(std::string_view id) { return lookup(id, &hintobj::ヒント1); }
std::string hint::getヒント2(std::string_view id) { return lookup(id, &hintobj::ヒント2); }
std::string hint::getヒント3(std::string_view id) { return lookup(id, &hintobj::ヒント3); }

// The pointer leads into the instance itself, so it must not be kept beyond that instance's life.
const std::vector<std::string>* hint::getヒントリスト() {
    hint* h = instance.get();
    return h ? &h->ヒントタイトルリスト : nullptr;
}

std::string hint::ToString() const {
    std::string out;
    for (const auto& [id, h] : ヒントリスト) out += id + "\n[" + h.ToString() + "]\n\n";
    return out;
}

void hint::dump() const { plat::Log::info(ToString()); }
