// Writes the seeds that cannot be copied from the repository as they are: saved states as the
// game writes them, and the server's documents as it serves them. Usage: fuzz_make_seeds DIR
// (the folder that holds one folder of seeds per target).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "fuzz/fuzz_world.h"
#include "platform/codec/base64.h"
#include "platform/codec/nrbf.h"
#include "server/document_cipher.h"

namespace {

// Creates the folders first, as opening a stream does not. Binary mode keeps the bytes unchanged,
// and the temporary stream closes the file at the end of the statement.
void write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every third flag, from index 0, is false: 40 flags give 14 false and 26 true, and the stage
// entry makes 41 pairs.
plat::nrbf::StringPairs stateOfStage(int stage, int flags) {
    plat::nrbf::StringPairs state;
    for (int i = 0; i < flags; ++i)
        state.emplace_back("st" + std::to_string(stage) + "_z_itm_鍵_" + std::to_string(i) + "_入力成功",
                           i % 3 == 0 ? "false" : "true");
    state.emplace_back("ステージ", std::to_string(stage));
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::filesystem::path state = dir / "stored_state";
    using plat::nrbf::writeStringDictionary;
    write(state / "empty.nrbf", writeStringDictionary({}));
    write(state / "stage0.nrbf", writeStringDictionary({{"ステージ", "0"}}));
    // Repeats texts across keys and values: "true" is a key and three values, and the first key
    // returns as the last value.
    write(state / "shared-texts.nrbf",
          writeStringDictionary({{"ステージ", "3"}, {"扉_開", "true"}, {"鍵", "true"}, {"true", "true"}, {"最後", "ステージ"}}));
    // Lengths over 127 need a second byte in the format's length prefix: 200 is C8 01 and 300 is
    // AC 02. The empty pair covers length zero.
    write(state / "long-texts.nrbf", writeStringDictionary({{std::string(200, 'k'), std::string(300, 'v')}, {"", ""}}));
    write(state / "stage12.nrbf", writeStringDictionary(stateOfStage(12, 40)));
    write(state / "stage12.base64", plat::base64::encode(writeStringDictionary(stateOfStage(12, 40))));
    write(state / "stage0.base64", plat::base64::encode(writeStringDictionary({{"ステージ", "0"}})));

    const plat::Config& config = porumea::fuzz::developmentConfig();
    // These come from the same configuration the fuzz target reads, so the target can decipher the
    // bodies written here.
    const porumea::server::CipherKeys keys{config.get("cipher_key").value_or(""), config.get("cipher_iv").value_or("")};
    const std::filesystem::path documents = dir / "downloaded_document";
    for (const char* name : {"server/docs/settings.xml", "server/docs/hints.xml", "ad/docs/slots.xml"}) {
        const std::string plain = porumea::fuzz::sourceFile(name);
        const std::string stem = std::filesystem::path(name).stem().string();
        // The target tests the low bit of the first byte: the character 0 is even and marks plain
        // text, while 1 is odd and marks an enciphered body.
        write(documents / (stem + ".plain"), "0" + plain);
        if (stem != "slots") write(documents / (stem + ".body"), "1" + porumea::server::encipherDocument(keys, plain));
    }

    const std::filesystem::path options = dir / "configuration";
    // Built by count, because appending the literal "\0" would add nothing.
    const std::string nul(1, '\0');
    // Mixes both spellings, a value as its own argument and a value after =. The last argument
    // needs no closing zero byte.
    write(options / "game.args", "--config" + nul + "config/local.conf" + nul + "--data=run/data" + nul + "--headless");
    write(options / "script.args", "--script=tests/play/shell.play" + nul + "--set" + nul + "server=http://127.0.0.1:9" +
                                       nul + "--scenes" + nul + "tests/scenes" + nul + "--scenes=scenes" + nul +
                                       "--assets=assets" + nul + "--root=.");
    return 0;
}
