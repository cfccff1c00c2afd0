/*
 * Tests the command line tool mostly by calling its run function inside the test program, with
 * string streams in place of the standard ones, and at the end as a real child process. Results
 * are checked against a second route where there is one: the server's own cipher and answers, the
 * platform codecs, or the preferences store opened directly. That way encode and decode cannot
 * agree merely by sharing a mistake. Status 0 is success, 1 a failure in the data or files, and 2
 * a malformed command line.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/codec/base64.h"
#include "platform/codec/nrbf.h"
#include "platform/io/data_folder_lock.h"
#include "platform/io/sqlite_preferences.h"
#include "server/document_cipher.h"
#include "server/tool/entry_text.h"
#include "server/tool/tool.h"
#include "server_fixture.h"

namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Each call has new streams, so nothing carries over from one command to the next except what it
// left on disk.
ToolRun tool(const std::vector<std::string>& args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = porumea::tool::run(args, {in, out, err});
    return {status, out.str(), err.str()};
}

// An error is exactly one line on standard error.
void expectOneErrorLine(const ToolRun& run) {
    // This must come first: for an empty text, find gives npos and size() - 1 wraps to the same
    // value, so the next check would pass. The stop leaves only this helper; the calling test goes
    // on.
    ASSERT_FALSE(run.err.empty());
    // The first line feed has to be the last character, which demands a finished line and forbids
    // a second one.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_TRUE(run.err.starts_with("porumea-tool: ")) << run.err;
}

TEST(ToolCrypt, EncryptGivesTheServersBodyAndDecryptReversesIt) {
    const std::string config = developmentConfig();
    const std::string texts[] = {
        "<settings><conf name=\"ジョイント待ち\" value=\"3\"/></settings>\n",
        std::string(64, 'x'),  // whole blocks: no padding block
        "",
    };
    for (const std::string& text : texts) {
        const ToolRun encrypted = tool({"crypt", "encrypt", "--config", config}, text);
        ASSERT_EQ(encrypted.status, 0) << encrypted.err;
        // The tool ends its Base64 with a line feed that the server's body lacks.
        EXPECT_EQ(encrypted.out, porumea::server::encipherDocument(developmentKeys(), text) + "\n");
        // The output goes back unchanged, so decrypt has to accept that final line feed.
        const ToolRun decrypted = tool({"crypt", "decrypt", "--config", config}, encrypted.out);
        ASSERT_EQ(decrypted.status, 0) << decrypted.err;
        EXPECT_EQ(decrypted.out, text);
    }
    // 64 bytes are two whole blocks and give 22 groups of 4 characters, 88, plus the line feed. A
    // third block for padding would give 128.
    EXPECT_EQ(tool({"crypt", "encrypt", "--config", config}, std::string(64, 'x')).out.size(), 88u + 1);
}

TEST(ToolCrypt, DecryptsWhatTheServerSends) {
    ServerGuard server(repoPath("server/docs"));
    ASSERT_NE(server.port(), 0) << server.process().errorOutput();
    const plat::HttpResult body = fetch(server.url("/tarnwick/h.php?os=android&version=100&aid=10048"));
    ASSERT_EQ(body.status, 200) << body.error;
    const ToolRun decrypted = tool({"crypt", "decrypt", "--config", developmentConfig()}, body.body);
    ASSERT_EQ(decrypted.status, 0) << decrypted.err;
    // The body went in as received, without a final line feed, so decrypt must not depend on one.
    // Its output must equal the file exactly, with nothing added.
    EXPECT_EQ(decrypted.out, readFile(repoPath("server/docs/hints.xml")));
}

TEST(ToolCrypt, RefusesTextThatIsNotACiphertext) {
    const std::string config = developmentConfig();
    // The inputs fail at successive steps: the first cannot be decoded at all, the second decodes
    // but its 3 bytes do not fill a block.
    const struct {
        const char* input;
        const char* message;
    } cases[] = {
        {"not base64!", "not Base64"},
        {"QUJD", "not a whole number of 32-byte blocks"},  // three bytes
    };
    for (const auto& c : cases) {
        const ToolRun run = tool({"crypt", "decrypt", "--config", config}, c.input);
        EXPECT_EQ(run.status, 1) << c.input;
        expectOneErrorLine(run);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    TempDir dir;
    // The key file is refused with the same wording the server uses at startup, and with status 1,
    // because the command line itself is correct.
    writeFile(dir.file("bad.conf"), "cipher_key = short\ncipher_iv = porumea-dev-iv--fedcba9876543210\n");
    const ToolRun badKey = tool({"crypt", "encrypt", "--config", dir.file("bad.conf")}, "x");
    EXPECT_EQ(badKey.status, 1);
    EXPECT_NE(badKey.err.find("cipher_key must be 32"), std::string::npos) << badKey.err;
}

TEST(ToolState, EncodeAndDecodeRoundTripInStoredOrder) {
    // Keys out of sorted order, an empty value, and every character that needs an escape.
    const std::string lines =
        "ステージ\t3\n"
        "z_itm_wrench_入力成功\ttrue\n"
        "empty\t\n"
        "tricky\\tkey\tline\\none\\\\two\\r\n";
    const ToolRun encoded = tool({"state", "encode"}, lines);
    ASSERT_EQ(encoded.status, 0) << encoded.err;

    const auto bytes = plat::base64::decode(encoded.out);
    ASSERT_TRUE(bytes);
    // Reads the stream with the codec and not with the tool's own decode, so the stored form
    // itself is checked.
    const plat::nrbf::ReadResult read = plat::nrbf::readStringDictionary(*bytes);
    ASSERT_TRUE(read.ok) << read.error;
    // A list of pairs, compared in order: sorting the keys on the way would put \"empty\" before
    // the others and fail. In the last pair the escapes have become a real tab, line feed,
    // backslash and carriage return.
    const plat::nrbf::StringPairs expected{
        {"ステージ", "3"}, {"z_itm_wrench_入力成功", "true"}, {"empty", ""}, {"tricky\tkey", "line\none\\two\r"}};
    EXPECT_EQ(read.entries, expected);

    const ToolRun decoded = tool({"state", "decode"}, encoded.out);
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    // Getting the identical text back shows that decode keeps the order and escapes the same
    // characters again.
    EXPECT_EQ(decoded.out, lines);
}

TEST(ToolState, DecodesAStoredStateAndAnEmptyOne) {
    // Built by the codec directly, so decode is tested on input that the tool's encode never
    // touched.
    const std::string stored =
        plat::base64::encode(plat::nrbf::writeStringDictionary({{"最終クリア", "5"}, {"a", "b"}}));
    EXPECT_EQ(tool({"state", "decode"}, stored).out, "最終クリア\t5\na\tb\n");
    const ToolRun empty = tool({"state", "encode"}, "");
    ASSERT_EQ(empty.status, 0);
    EXPECT_EQ(tool({"state", "decode"}, empty.out).out, "");
    // Windows line ends and blank lines are accepted.
    EXPECT_EQ(tool({"state", "decode"}, tool({"state", "encode"}, "k\tv\r\n\r\n").out).out, "k\tv\n");
}

TEST(ToolState, RefusesMalformedInput) {
    // Line numbers in the messages count from 1 and name the line at fault; for a repeated key
    // that is the later line, with the first one mentioned after it. Of the decode cases, one is
    // outside the Base64 alphabet and the other is valid Base64 around the wrong contents.
    const struct {
        const char* verb;
        std::string input;
        const char* message;
    } cases[] = {
        {"encode", "novalue\n", "line 1: no tab"},
        {"encode", "a\t1\nb\\x\t2\n", "line 2: a backslash"},
        {"encode", "a\t1\nb\t2\na\t3\n", "line 3: key \"a\" was given on line 1"},
        {"encode", "a\tends in backslash\\\n", "line 1: a backslash"},
        {"decode", "@@@@", "not Base64"},
        {"decode", plat::base64::encode("not a stream"), "not a stored game state"},
    };
    for (const auto& c : cases) {
        const ToolRun run = tool({"state", c.verb}, c.input);
        EXPECT_EQ(run.status, 1) << c.message;
        expectOneErrorLine(run);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(ToolPrefs, SetGetListAndDeleteOnAPlayersStore) {
    TempDir dir;
    const std::string data = dir.path().string();
    EXPECT_EQ(tool({"prefs", "set", "adenable", "on", "--data", data}).status, 0);
    // The option may stand before the key as well as after the value, and -1 has to be taken as a
    // value although it begins with a dash.
    EXPECT_EQ(tool({"prefs", "set", "--data", data, "指定スロット", "-1", "--int"}).status, 0);
    // After \"--\" nothing is read as an option, which is the way to store a text such as
    // \"--odd\".
    EXPECT_EQ(tool({"prefs", "set", "--data", data, "--", "場所", "--odd"}).status, 0);
    EXPECT_EQ(tool({"prefs", "set", "note", "two\nlines", "--data", data}).status, 0);

    EXPECT_EQ(tool({"prefs", "get", "adenable", "--data", data}).out, "on\n");
    EXPECT_EQ(tool({"prefs", "get", "指定スロット", "--data", data}).out, "-1\n");
    // The list comes in key order, not in the order of the four set commands. The line feed inside
    // the note is printed as an escape so that an entry stays on one line; the integer prints like
    // a text.
    EXPECT_EQ(tool({"prefs", "list", "--data", data}).out,
              "adenable\ton\nnote\ttwo\\nlines\n場所\t--odd\n指定スロット\t-1\n");

    // What the game reads back: the types are kept.
    {
        // The inner scope closes this store again before the tool changes it below.
        auto store = plat::SqlitePreferences::open(plat::SqlitePreferences::fileIn(data));
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt("指定スロット"), -1);
        EXPECT_EQ(store->getString("場所"), "--odd");
    }

    EXPECT_EQ(tool({"prefs", "delete", "note", "--data", data}).status, 0);
    EXPECT_EQ(tool({"prefs", "list", "--data", data}).out.find("note"), std::string::npos);
    // A missing key is an error and not an empty line, so a script can tell it from an empty
    // value.
    const ToolRun missing = tool({"prefs", "get", "note", "--data", data});
    EXPECT_EQ(missing.status, 1);
    expectOneErrorLine(missing);
}

TEST(ToolPrefs, ReadingNeverCreatesAStore) {
    TempDir dir;
    const std::string absent = dir.file("nobody");
    // Only the first list names its type: the element type of the range is deduced from it, and
    // the other lists are converted to it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"prefs", "list", "--data", absent}, {"prefs", "get", "uuid", "--data", absent},
          {"prefs", "delete", "uuid", "--data", absent}}) {
        const ToolRun run = tool(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("no preferences store"), std::string::npos) << run.err;
    }
    // Not even the folder may appear, and that holds for delete as well, which would otherwise
    // need a store to write to.
    EXPECT_FALSE(std::filesystem::exists(absent));
}

TEST(ToolPrefs, ReadsBesideARunningGameAndRefusesToChangeItsStore) {
    TempDir dir;
    const std::string data = dir.path().string();
    ASSERT_EQ(tool({"prefs", "set", "adenable", "on", "--data", data}).status, 0);
    // Stands in for the running game by holding its lock. The holder is in the same process as the
    // tool here, so the lock has to exclude a second taker within one process too.
    plat::DataFolderLock::Taken game = plat::DataFolderLock::take(data);
    ASSERT_TRUE(game.lock) << game.error;

    // Reading works without the lock; only the commands that change the store are refused.
    EXPECT_EQ(tool({"prefs", "get", "adenable", "--data", data}).out, "on\n");
    EXPECT_EQ(tool({"prefs", "list", "--data", data}).status, 0);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"prefs", "set", "adenable", "off", "--data", data},
                                                 {"prefs", "delete", "adenable", "--data", data}}) {
        const ToolRun refused = tool(args);
        EXPECT_EQ(refused.status, 1);
        expectOneErrorLine(refused);
        EXPECT_NE(refused.err.find("another game is using the data folder " + data), std::string::npos) << refused.err;
    }
    // The refused set and delete must have left the old value in place.
    EXPECT_EQ(tool({"prefs", "get", "adenable", "--data", data}).out, "on\n");

    // Giving up the lock is enough for the next set to succeed, with no trace of the earlier
    // holder.
    game.lock.reset();
    EXPECT_EQ(tool({"prefs", "set", "adenable", "off", "--data", data}).status, 0);
    EXPECT_EQ(tool({"prefs", "get", "adenable", "--data", data}).out, "off\n");
}

// A command line and a fragment of the complaint it must cause.
struct UsageCase {
    std::vector<std::string> args;
    const char* message;
};

TEST(ToolUsage, RefusesMalformedCommandLinesWithStatusTwo) {
    // Status 2 for the complete-looking lines depends on judging the arguments before opening
    // anything: the tests above show that a missing store gives status 1 instead. The same goes
    // for \"seven\", refused as an integer before a store is touched.
    const UsageCase cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{"crypt"}, "usage: porumea-tool crypt"},
        {{"crypt", "rot13", "--config", "x"}, "usage: porumea-tool crypt"},
        {{"crypt", "encrypt"}, "--config FILE is required"},
        {{"crypt", "encrypt", "--config"}, "--config needs a value"},
        {{"crypt", "encrypt", "--config", "x", "--data", "y"}, "--data does not go with this command"},
        {{"state"}, "usage: porumea-tool state"},
        {{"state", "decode", "extra"}, "usage: porumea-tool state"},
        {{"state", "encode", "--config", "x"}, "--config does not go with this command"},
        {{"prefs", "list"}, "--data DIR is required"},
        {{"prefs", "get", "--data", "d"}, "usage: porumea-tool prefs"},
        {{"prefs", "set", "k", "--data", "d"}, "usage: porumea-tool prefs"},
        {{"prefs", "list", "--int", "--data", "d"}, "--int does not go with this command"},
        {{"prefs", "set", "k", "seven", "--int", "--data", "d"}, "--int takes a decimal integer"},
        {{"prefs", "wipe", "--data", "d"}, "usage: porumea-tool prefs"},
        {{"state", "decode", "--verbose"}, "unknown option \"--verbose\""},
    };
    for (const UsageCase& c : cases) {
        const ToolRun run = tool(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        expectOneErrorLine(run);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Usage complaints stay off standard output, so a program reading from a pipe never
        // receives them as data.
        EXPECT_EQ(run.out, "");
    }
    // Help that was asked for is a normal result: status 0, and the text on standard output.
    const ToolRun help = tool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: porumea-tool")) << help.out;
}

TEST(ToolProgram, PipesThroughItsStandardStreams) {
    // Runs the built program, which covers what the in-process calls skip: its main function, the
    // real streams and the exit code. A run that did not end in time has no exit code and fails
    // the comparison with 0.
    const RunResult encoded = runToEnd({PORUMEA_TOOL, "state", "encode"}, "ステージ\t2\n");
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
    const RunResult decoded = runToEnd({PORUMEA_TOOL, "state", "decode"}, encoded.out);
    EXPECT_EQ(decoded.exitCode, 0);
    EXPECT_EQ(decoded.out, "ステージ\t2\n");
    const RunResult usage = runToEnd({PORUMEA_TOOL, "state"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(usage.out, "");
    EXPECT_TRUE(usage.err.starts_with("porumea-tool: ")) << usage.err;
}

TEST(EntryText, EscapesExactlyTheFourCharacters) {
    EXPECT_EQ(porumea::tool::escapeEntryText("a\\b\tc\nd\re"), "a\\\\b\\tc\\nd\\re");
    EXPECT_EQ(porumea::tool::unescapeEntryText("a\\\\b\\tc\\nd\\re"), "a\\b\tc\nd\re");
    // The text has to be read from left to right: backslash and n give a line feed, then the two
    // backslashes give one, and the n after them is plain. Replacing every backslash-n pair in one
    // pass would wrongly turn the end into a line feed.
    EXPECT_EQ(porumea::tool::unescapeEntryText("\\n\\\\n"), "\n\\n");
    // A backslash at the end or before an unknown letter gives no value; it is not passed through
    // as it stands.
    EXPECT_FALSE(porumea::tool::unescapeEntryText("\\"));
    EXPECT_FALSE(porumea::tool::unescapeEntryText("\\q"));
}

}  // namespace
