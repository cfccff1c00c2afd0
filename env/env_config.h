#pragma once
#include <string>
#include <string_view>

namespace com::quorbel::adv {

// The settings the environment reads from the app's configuration, which the app hands over as
// the engine's plat::Config service.
class EnvConfig {
public:
    // A setting's text; fallback when the setting or the configuration is missing.
    static std::string get(std::string_view key, std::string_view fallback = "");
    // "server": the maker's server, without a closing "/".
    static std::string server();
    // "log_documents = true": logs carry raw bodies and deciphered documents.
    static bool logDocuments();
};

}  // namespace com::quorbel::adv
