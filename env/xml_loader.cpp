/*
 * Fetches an enciphered settings document, deciphers and parses it into the loader's own doc, and
 * hands that to the caller's handler. download is the usual way in: it puts a temporary loader
 * under a host node and starts a routine that awaits LoadingXml and then destroys that node. A
 * handler must therefore not keep references into doc. The remaining functions work on a parsed
 * document: one copies its entries into the preferences, the others look up elements or text.
 */
#include "env/xml_loader.h"

#include <exception>
#include <memory>
#include <optional>

#include "env/crypt.h"
#include "env/env_config.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/http.h"
#include "platform/io/preferences.h"

namespace com::quorbel {

using adv::Crypt;
using adv::EnvConfig;

namespace {

std::string bytes(size_t n) { return std::to_string(n) + " bytes"; }

// Runs the loader's download and then removes the loader with its node.
plat::Routine downloadThenRemove(XmlLoader* loader, std::string url, XmlLoader::OnComplete onComplete,
                                 XmlLoader::OnError onError) {
    // The loader may go only once this has returned, since the download writes to its members.
    co_await loader->LoadingXml(std::move(url), std::move(onComplete), std::move(onError));
    if (plat::Engine* e = plat::Engine::current()) e->destroy(&loader->node());
}

// True for digits followed by a hint level, such as "12ヒント3". "ヒント3" alone has no digits in front
// and "aヒント3" has a letter, so both give false.
bool endsWithHintLevel(std::string_view name) {
    for (std::string_view level : {"ヒント1", "ヒント2", "ヒント3"}) {
        if (name.size() <= level.size() || !name.ends_with(level)) continue;
        std::string_view id = name.substr(0, name.size() - level.size());
        bool digits = true;
        for (char c : id) digits = digits && c >= '0' && c <= '9';
        if (digits) return true;
    }
    return false;
}

}  // namespace

bool XmlLoader::parse(pugi::xml_document& into, std::string_view text, std::string& error) {
    // pugixml parses a copy of the text, so the caller's buffer need not outlive this call.
    pugi::xml_parse_result r = into.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    if (r) return true;
    error = std::string(r.description()) + " at byte " + std::to_string(r.offset);
    return false;
}

plat::Routine XmlLoader::LoadingXml(std::string url, OnComplete onComplete, OnError onError) {
    bool reported = false;
    // Reports a failure once. An exception from the error action is caught and logged, so the
    // routine still runs to its end and the loader is still removed.
    auto fail = [&](const std::string& reason) {
        if (reported) return;
        reported = true;
        if (!onError) return;
        try {
            onError(reason);
        } catch (const std::exception& e) {
            plat::Log::error(url + ": the error action failed: " + e.what());
        } catch (...) {
            plat::Log::error(url + ": the error action failed");
        }
    };
    const bool logDocuments = EnvConfig::logDocuments();

    plat::Log::info(url);
    std::string problem;
    // Checked before anything is sent: without keys the answer could not be read.
    if (!Crypt::keys(&problem)) {
        plat::Log::error(url + ": " + problem);
        fail(problem);
        co_return;
    }
    plat::Engine* engine = plat::Engine::current();
    plat::Http* http = engine ? engine->service<plat::Http>() : nullptr;
    if (!http) {
        plat::Log::error(url + ": no HTTP client");
        fail("no HTTP client");
        co_return;
    }
    std::shared_ptr<plat::HttpRequest> req = http->get(url);
    if (!req) {
        plat::Log::error(url + ": the request could not be sent");
        fail("the request could not be sent");
        co_return;
    }
    co_await plat::until([&] { return req->done(); });

    if (req->timedOut()) {
        plat::Log::info("cannt load confstring");
        plat::Log::error(url + ": " + req->error());
        fail(req->error());
        co_return;
    }
    // Unlike a timeout, other request errors do not end the download here. The body is still
    // tried, and the request's error becomes the reason only if deciphering or parsing fails.
    if (!req->error().empty()) plat::Log::info(url + ": " + req->error());
    const std::string& body = req->body();
    if (logDocuments)
        plat::Log::info(url + body);
    else
        plat::Log::info(url + " status " + std::to_string(req->status()) + ", " + bytes(body.size()));

    // A body that does not decipher is handled like a document that does not parse.
    auto plain = Crypt::decipher(body, &problem);
    // A failed request's body is at most the server's own error page: the request's error says why.
    const std::string& requestError = req->error();
    if (!plain) {
        plat::Log::info(url + ": " + problem);
        fail(requestError.empty() ? problem : requestError);
    } else {
        // The full text is logged only when the setting asks for it; otherwise just its size.
        if (logDocuments)
            plat::Log::info(url + *plain);
        else
            plat::Log::info(url + " deciphered, " + bytes(plain->size()));
        std::string error;
        if (!parse(doc, *plain, error)) {
            plat::Log::info(url + (logDocuments ? *plain : std::string()) + " " + error);
            fail(requestError.empty() ? "XML error: " + error : requestError);
        } else {
            // Set before the handler runs, so that it already sees the loader as loaded.
            読込済 = true;
            // An onComplete that throws counts as a failed download: onError then runs with its
            // message, although onComplete may have done part of its work.
            std::optional<std::string> thrown;
            try {
                if (onComplete) onComplete(doc);
            } catch (const std::exception& e) {
                thrown = e.what();
            } catch (...) {
                thrown = "unknown error";
            }
            if (thrown) {
                plat::Log::info(url + " " + *thrown);
                fail(*thrown);
            } else {
                reported = true;
            }
        }
    }
    // Keeps the loader and doc alive for one more frame after the handlers; the early exits above
    // skip this wait.
    co_await plat::wait_frames(1);
}

// Without an engine, onError runs before this returns and the task reference is empty. Otherwise
// the result comes later, through the handlers.
plat::TaskRef XmlLoader::download(plat::Node& host, std::string url, OnComplete onComplete, OnError onError) {
    plat::Engine* engine = plat::Engine::current();
    if (!engine) {
        plat::Log::error(url + ": no engine to run the download");
        if (onError) onError("no engine to run the download");
        return {};
    }
    auto node = std::make_unique<plat::Node>("XmlLoader");
    // This plain pointer stays valid after the move below, because only the ownership of the node
    // passes to host.
    auto* loader = node->addComponent<XmlLoader>();
    plat::Node* child = host.addChild(std::move(node));
    if (plat::Scene* s = child->scene(); s && s->loaded()) plat::SceneManager::awakeTree(*child);
    return engine->startRoutine(loader, downloadThenRemove(loader, std::move(url), std::move(onComplete),
                                                            std::move(onError)));
}

bool XmlLoader::isSystemOwnedName(std::string_view name) {
    // The prefix blocks every name that starts with it, while the names below must match whole:
    // "uuid" is blocked, "uuid2" is not.
    if (name.starts_with("quorbeldata_")) return true;
    for (std::string_view owned : {"uuid", "指定スロット", "広告報酬発生", "場所"})
        if (name == owned) return true;
    return endsWithHintLevel(name);
}

void XmlLoader::saveVarsToStoreFromXmlLoader(const pugi::xml_document& x) {
    plat::Engine* engine = plat::Engine::current();
    plat::Preferences* prefs = engine ? engine->service<plat::Preferences>() : nullptr;
    if (!prefs) {
        plat::Log::error("settings entries not stored: no preferences store");
        return;
    }
    for (pugi::xpath_node n : x.select_nodes("//conf")) {
        pugi::xml_node conf = n.node();
        std::string_view name = conf.attribute("name").value();
        if (name.empty()) {
            plat::Log::error("settings entry without a name skipped");
            continue;
        }
        if (isSystemOwnedName(name)) {
            plat::Log::error("settings entry skipped, the game keeps it itself: " + std::string(name));
            continue;
        }
        // An entry without a value attribute passes an empty string, not an error.
        prefs->setString(name, conf.attribute("value").value());
    }
    // Flushed once after the loop rather than per entry; a failure is only logged, so the caller
    // does not learn of it.
    if (!prefs->flush()) plat::Log::error("settings entries not flushed: " + prefs->lastError());
}

std::vector<pugi::xml_node> XmlLoader::elementsNamed(const pugi::xml_node& under, std::string_view name) {
    std::vector<pugi::xml_node> out;
    pugi::xml_node n = under.first_child();
    while (n) {
        if (n.type() == pugi::node_element && name == n.name()) out.push_back(n);
        // Down first, else on to the next sibling of this node or of the nearest ancestor below `under`.
        pugi::xml_node next = n.type() == pugi::node_element ? n.first_child() : pugi::xml_node();
        // Climbs until some level has a next sibling. If under holds a and d, and a holds b, then
        // after b the climb reaches a and moves on to d; after d it reaches under, next stays
        // empty and the walk ends.
        while (!next && n != under) {
            next = n.next_sibling();
            if (!next) n = n.parent();
        }
        n = next;
    }
    return out;
}

std::string XmlLoader::getString(std::string_view path) const {
    try {
        pugi::xpath_node n = doc.select_node(std::string(path).c_str());
        // A path such as "//a/@b" selects an attribute and gives its value; a path to an element
        // gives its text. With no match both are null objects, and pugixml returns an empty text
        // for them.
        if (n.attribute()) return n.attribute().value();
        return n.node().text().get();
    } catch (const pugi::xpath_exception& e) {
        plat::Log::error("XmlLoader.getString " + std::string(path) + ": " + e.what());
        return {};
    }
}

}  // namespace com::quorbel
