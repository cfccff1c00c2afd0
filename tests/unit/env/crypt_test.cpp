/*
 * Runs the static Crypt calls against a key and IV that come from the engine's configuration
 * service. The fixture's EnvWorld installs a complete configuration before each test, while the
 * key test builds a world per case and swaps in an incomplete one. Texts go through both
 * directions, malformed bodies must be refused with a reason, and the last tests look past Crypt
 * into the log and the preferences store.
 */
#include "env/crypt.h"

#include <gtest/gtest.h>

#include "env_world.h"
#include "platform/codec/base64.h"

using com::quorbel::adv::Crypt;

namespace {

class CryptTest : public ::testing::Test {
protected:
    EnvWorld world;
};

TEST_F(CryptTest, EncipherThenDecipherGivesTheTextBack) {
    const std::string texts[] = {"a", "<conf name=\"adenable\" value=\"on\"/>", "ポルメア", std::string(100, 'x')};
    for (const auto& t : texts) {
        auto c = Crypt::encipher(t);
        ASSERT_TRUE(c) << t;
        EXPECT_EQ(Crypt::decipher(*c), t);
        EXPECT_EQ(Crypt::Decrypt(Crypt::Encrypt(t)), t);
    }
}

TEST_F(CryptTest, WholeBlocksGetNoExtraBlockAndTheSameTextTheSameCipher) {
    const std::string t(32, 'q');
    auto c = Crypt::encipher(t);
    ASSERT_TRUE(c);
    // Blocks are 32 bytes here: 32 characters stay one block with no padding block added, and 33
    // round up to 64.
    EXPECT_EQ(plat::base64::decode(*c)->size(), 32u);
    EXPECT_EQ(Crypt::encipher(t), c);
    EXPECT_EQ(plat::base64::decode(*Crypt::encipher(std::string(33, 'q')))->size(), 64u);
}

TEST(CryptKeys, MustBeThirtyTwoAsciiCharacters) {
    struct Case {
        const char* key;  // nullptr: unset
        const char* iv;
        const char* reason;
    };
    // One IV has 33 characters, one too many; the last begins with a character outside ASCII.
    const Case cases[] = {
        {nullptr, EnvWorld::kIv, "cipher_key is not set"},
        {EnvWorld::kKey, nullptr, "cipher_iv is not set"},
        {"short", EnvWorld::kIv, "cipher_key is not 32 ASCII characters"},
        {EnvWorld::kKey, "0123456789abcdefghijklmnopqrstuvw", "cipher_iv is not 32 ASCII characters"},
        {EnvWorld::kKey, "ポaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "cipher_iv is not 32 ASCII characters"},
    };
    for (const auto& c : cases) {
        EnvWorld w;
        auto config = std::make_shared<plat::Config>();
        if (c.key) config->set("cipher_key", c.key);
        if (c.iv) config->set("cipher_iv", c.iv);
        // Replaces the complete configuration EnvWorld registered, so an omitted key is truly
        // unset.
        w.engine.setService<plat::Config>(config);
        std::string problem;
        EXPECT_FALSE(Crypt::keys(&problem)) << c.reason;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_FALSE(Crypt::decipher("AAAA"));
        EXPECT_FALSE(Crypt::encipher("text"));
    }
}

TEST_F(CryptTest, BodiesThatAreNotCipherTextAreRefused) {
    struct Case {
        const char* body;
        const char* reason;
    };
    // QUJD decodes to the three bytes ABC, so it passes the Base64 check and fails on block size.
    const Case cases[] = {
        {"<html>502 Bad Gateway</html>", "not Base64"},
        {"QUJD", "not a whole number of cipher blocks"},
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_FALSE(Crypt::decipher(c.body, &problem)) << c.body;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
    // Decrypt turns a refusal into an empty string plus a logged error, where decipher returns an
    // empty optional.
    EXPECT_EQ(Crypt::Decrypt("QUJD"), "");
    EXPECT_TRUE(world.errorLogged("Crypt.Decrypt"));
}

TEST_F(CryptTest, DecryptLogsTheInputOnlyWhenDocumentsAreLogged) {
    const std::string cipher = Crypt::Encrypt("secret");
    Crypt::Decrypt(cipher);
    EXPECT_FALSE(plat::Log::contains(cipher));
    world.config->set("log_documents", "true");
    Crypt::Decrypt(cipher);
    EXPECT_TRUE(plat::Log::contains(cipher));
}

TEST_F(CryptTest, EncipheredEntriesHideNameAndValueAndReadBack) {
    Crypt::SetString("name", "value");
    Crypt::SetInt("count", 12);
    EXPECT_FALSE(world.prefs->hasKey("name"));
    EXPECT_TRUE(Crypt::HasKey("name"));
    EXPECT_EQ(Crypt::GetString("name"), "value");
    // The raw entry can be compared with a fresh encryption only because equal texts give equal
    // cipher text.
    EXPECT_EQ(Crypt::GetRaw("name"), Crypt::Encrypt("value"));
    EXPECT_EQ(Crypt::GetInt("count"), 12);
    EXPECT_EQ(Crypt::GetInt("absent", 5), 5);
    EXPECT_EQ(Crypt::GetString("absent", "def"), "def");
    EXPECT_EQ(Crypt::GetRaw("absent"), "");
    // The setters flush by themselves; no call here does it for them.
    EXPECT_FALSE(world.prefs->hasUnflushedChanges());
}

}  // namespace
