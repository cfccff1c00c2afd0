// Saves generation after generation into the store named on the command line until it is
// killed, printing "+N" as generation N begins and "N" once its flush has returned.
#include <cstdio>

#include "platform/io/sqlite_preferences.h"
#include "save_loop.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s STORE\n", argv[0]);
        return 2;
    }
    std::string error;
    auto prefs = plat::SqlitePreferences::open(argv[1], &error);
    if (!prefs) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    for (long long n = prefs->getInt("generation", 0) + 1;; ++n) {
        std::printf("+%lld\n", n);
        std::fflush(stdout);
        save_loop::write(*prefs, n);
        if (!prefs->flush()) {
            std::fprintf(stderr, "%s\n", prefs->lastError().c_str());
            return 3;
        }
        std::printf("%lld\n", n);
        std::fflush(stdout);
    }
}
