#pragma once
#include <string>

#include "platform/core/url_opener.h"

namespace plat {

// Opens a link with the desktop's handler: xdg-open is started directly with the link as its
// one argument, never through a shell, and is not waited for.
class SystemUrlOpener : public UrlOpener {
public:
    bool open(const std::string& url) override;

    // A link handed to the program: not empty, no control characters, and not starting with
    // "-" (which the program would read as an option).
    static bool acceptable(const std::string& url);
};

}  // namespace plat
