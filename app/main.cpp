#include <iostream>

#include "app/app.h"
#include "app/options.h"

int main(int argc, char** argv) {
    auto parsed = porumea::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "porumea: " << parsed.error << "\n" << porumea::usage();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << porumea::usage();
        return 0;
    }
    if (!parsed.options.headless && !parsed.options.script)
        std::cerr << "porumea: there is no window frontend yet; running headless" << std::endl;
    return porumea::runApp(parsed.options, porumea::productParts(), std::cout, std::cerr);
}
