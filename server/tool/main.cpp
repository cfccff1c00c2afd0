/*
 * Passes the process's arguments and standard streams to run and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "server/tool/tool.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return porumea::tool::run(args, {std::cin, std::cout, std::cerr});
}
