/*
 * Encrypts or decrypts one document from standard input to standard output with the keys of a
 * config file. runCrypt checks options and words, then loads the keys, and only then reads, so a
 * usage or config error leaves standard input unread.
 */
#include <iostream>

#include "server/document_cipher.h"
#include "server/tool/command_line.h"

namespace porumea::tool {

int runCrypt(const CommandLine& line, Streams io) {
    constexpr const char* kUsageLine = "porumea-tool crypt encrypt|decrypt --config FILE";
    if (const int status = onlyOptions(io, line, {"--config"}, kUsageLine); status != kOk) return status;
    const bool encrypt = line.words.size() == 2 && line.words[1] == "encrypt";
    const bool decrypt = line.words.size() == 2 && line.words[1] == "decrypt";
    if (!encrypt && !decrypt) return usageError(io, std::string("usage: ") + kUsageLine);
    if (!line.config) return usageError(io, std::string("--config FILE is required; usage: ") + kUsageLine);

    std::string error;
    std::string warnings;
    const auto keys = server::loadCipherKeys(*line.config, error, &warnings);
    if (!warnings.empty()) io.err << warnings;
    if (!keys) return failure(io, error);

    const std::string input = readAll(io.in);
    if (encrypt) {
        io.out << server::encipherDocument(*keys, input) << '\n';
    } else {
        const std::optional<std::string> plain = server::decipherDocument(*keys, input, error);
        if (!plain) return failure(io, "cannot decrypt standard input: " + error);
        io.out << *plain;
    }
    // Flushing first makes a failed write of buffered output show in the stream's state, so the
    // exit status reports it.
    io.out.flush();
    return io.out ? kOk : failure(io, "cannot write standard output");
}

}  // namespace porumea::tool
