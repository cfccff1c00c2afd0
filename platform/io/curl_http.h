#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "platform/io/http.h"

namespace plat {

// GET over libcurl. One worker thread drives every transfer, so get() and done() never block
// the frame loop. https checks the peer's certificate and host name; only http and https are
// spoken, redirects included. Destroying the client cancels what is still running.
class CurlHttp : public Http {
public:
    static constexpr int kDefaultTimeoutSeconds = 30;
    static constexpr size_t kDefaultMaxBodyBytes = size_t{8} << 20;

    struct Options {
        // Whole-request limit, connecting included; 0 or less means the default.
        int timeoutSeconds = kDefaultTimeoutSeconds;
        // A longer body ends the request with an error.
        size_t maxBodyBytes = kDefaultMaxBodyBytes;
        // PEM file of trusted certificates replacing the system's; empty keeps the system's.
        std::string caFile;
    };

    explicit CurlHttp(int timeoutSeconds = kDefaultTimeoutSeconds);
    explicit CurlHttp(Options options);
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    std::shared_ptr<HttpRequest> get(std::string url) override;

private:
    struct Core;
    class Request;
    std::shared_ptr<Core> core_;
    std::thread worker_;
};

}  // namespace plat
