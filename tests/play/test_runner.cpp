// porumea with the test scenes' components: the same options, run and script runner.
#include <iostream>

#include "app/app.h"
#include "app/options.h"
#include "test_components.h"
#include "test_stage.h"

int main(int argc, char** argv) {
    auto parsed = porumea::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    // A bad option ends the run with 2 and the usage on the error stream; help that was asked for
    // goes to standard output and ends with 0.
    if (!parsed.error.empty()) {
        std::cerr << "porumea-test-runner: " << parsed.error << "\n" << porumea::usage();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << porumea::usage();
        return 0;
    }
    porumea::AppParts parts = porumea::productParts();
    // Copied out before the field is replaced: the new function calls the product's registration
    // first, and reading it back from parts would make it call itself.
    auto product = parts.registerComponents;
    parts.registerComponents = [product] {
        if (product) product();
        porumea::testkit::registerTestComponents();
        registerShellTestStage();
    };
    return porumea::runApp(parsed.options, parts, std::cout, std::cerr);
}
