#pragma once
#include <memory>
#include <string>

#include "platform/io/http.h"

namespace porumea {

// HTTP for frames that may run faster than the wall clock. A play script's frames do not wait
// for anything, so without this a request would still be out after any number of frames.
//   Always: a request is answered by the time the game first looks at it, however long the
//           real client takes; what a script sees does not depend on how fast the network is.
//   WhenAhead: a look waits for the answer only once the engine's frame time has run ahead of
//           the wall clock since the request went out; frames paced to the wall clock never wait.
class SettledHttp : public plat::Http {
public:
    enum class Mode { Always, WhenAhead };
    // Frame time that may run ahead of the wall clock before a look waits.
    static constexpr double kSlackSeconds = 0.25;

    SettledHttp(std::shared_ptr<plat::Http> inner, Mode mode) : inner_(std::move(inner)), mode_(mode) {}
    std::shared_ptr<plat::HttpRequest> get(std::string url) override;

private:
    class Request;
    std::shared_ptr<plat::Http> inner_;
    Mode mode_;
};

}  // namespace porumea
