/*
 * Looks each setting up afresh in the engine's plat::Config service, keeping no copy here.
 */
#include "env/env_config.h"

#include "platform/codec/config.h"
#include "platform/core/engine.h"

namespace com::quorbel::adv {

std::string EnvConfig::get(std::string_view key, std::string_view fallback) {
    plat::Engine* e = plat::Engine::current();
    const plat::Config* c = e ? e->service<plat::Config>() : nullptr;
    return c ? c->get(key, fallback) : std::string(fallback);
}

std::string EnvConfig::server() {
    // A value ending in "//" loses both slashes, so callers can append paths that begin with one.
    std::string s = get("server");
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

bool EnvConfig::logDocuments() { return get("log_documents") == "true"; }

}  // namespace com::quorbel::adv
