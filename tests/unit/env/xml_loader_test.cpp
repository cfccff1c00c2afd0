/*
 * Drives the settings download from a canned HTTP answer to the stored preferences. A body is
 * taken from Base64, deciphered and parsed, then handed to a completion action, while a failure
 * goes to an error action with a reason. The download tests count both actions after running
 * frames, since the answer arrives while the engine runs. The later tests skip the network and
 * feed text to the parser and to the function that stores conf entries.
 */
#include "env/xml_loader.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "env/crypt.h"
#include "env_world.h"
#include "tests/support/deep_document.h"

using com::quorbel::XmlLoader;
using com::quorbel::adv::Crypt;

namespace {

constexpr const char* kUrl = "http://127.0.0.1:8931/tarnwick/h.php?os=android";

// Gives each test a host node for the loader and counters for the two actions. Bodies are passed
// to serve as they would travel, so a test that wants a readable document enciphers it first.
class XmlLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.load("scene test/host\nnode host\n");
        host = world.engine.scenes().findActive("host");
        ASSERT_NE(host, nullptr);
    }

    // Starts a download of kUrl and runs frames until it has ended.
    void download(XmlLoader::OnComplete onComplete = {}) {
        XmlLoader::download(
            *host, kUrl,
            [&, onComplete](pugi::xml_document& doc) {
                // Counted before the test's own action runs, so a completion that throws is still
                // counted.
                ++completed;
                if (onComplete) onComplete(doc);
            },
            [&](const std::string& why) {
                ++failed;
                reason = why;
            });
        world.engine.runFrames(5);
    }

    void serve(const std::string& body, int status = 200) {
        world.http->respond(kUrl, plat::HttpResult::response(status, body));
    }

    EnvWorld world;
    plat::Node* host = nullptr;
    int completed = 0;
    int failed = 0;
    std::string reason;
};

TEST_F(XmlLoaderTest, ADocumentIsDecipheredParsedAndHandedOverOnce) {
    serve(*Crypt::encipher("<root><conf name=\"adenable\" value=\"on\"/></root>"));
    std::string value;
    download([&](pugi::xml_document& doc) { value = doc.child("root").child("conf").attribute("value").value(); });
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(value, "on");
    EXPECT_EQ(world.http->countRequests(kUrl), 1u);
}

TEST_F(XmlLoaderTest, TheLoaderGoesWhenItsDownloadEnds) {
    serve(*Crypt::encipher("<root/>"));
    // Both actions are left empty here, and the loader still has to run to its end. Its node
    // exists as soon as the call returns and is gone once the frames have run.
    XmlLoader::download(*host, kUrl, {}, {});
    EXPECT_NE(host->child("XmlLoader"), nullptr);
    world.engine.runFrames(5);
    EXPECT_EQ(host->child("XmlLoader"), nullptr);
}

TEST_F(XmlLoaderTest, EveryFailureReachesTheErrorActionExactlyOnceWithItsReason) {
    struct Case {
        const char* what;
        plat::HttpResult answer;
        const char* reason;
    };
    // The rows follow the stages a body passes: Base64, whole cipher blocks, XML. Four Base64
    // characters hold three bytes, which is no whole block, while an empty body gets through both
    // early stages and fails as XML. The rows after these fail in the transfer itself; the
    // oversized answer carries status 200, yet its failure text is what gets reported. Reasons are
    // compared as substrings, so a row may give just the stable part.
    const Case cases[] = {
        {"not Base64", plat::HttpResult::response(200, "<html>502 Bad Gateway</html>"), "the body is not Base64 text"},
        {"not whole blocks", plat::HttpResult::response(200, "QUJD"), "not a whole number of cipher blocks"},
        {"empty body", plat::HttpResult::response(200, ""), "XML error: No document element found at byte 0"},
        {"not XML", plat::HttpResult::response(200, *Crypt::encipher("just text")), "XML error: "},
        {"unclosed element", plat::HttpResult::response(200, *Crypt::encipher("<root><conf>")), " at byte "},
        {"status", plat::HttpResult::response(404, "<html>Not Found</html>"), "HTTP status 404"},
        {"no response", plat::HttpResult::failure("connection refused"), "connection refused"},
        {"too large", plat::HttpResult::failure("response body larger than 65536 bytes", 200),
         "response body larger than 65536 bytes"},
        {"timed out", plat::HttpResult::timeout(30), "timed out after 30 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one fixture, so the counts and the reason of the previous row must be
        // cleared for "exactly once" to mean this row.
        completed = failed = 0;
        reason.clear();
        world.http->respond(kUrl, c.answer);
        download();
        EXPECT_EQ(completed, 0);
        EXPECT_EQ(failed, 1);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(host->child("XmlLoader"), nullptr);
    }
}

TEST_F(XmlLoaderTest, ATimedOutRequestTakesTheNotFinishedPath) {
    world.http->respond(kUrl, plat::HttpResult::timeout(30));
    download();
    EXPECT_TRUE(plat::Log::contains("cannt load confstring"));
    EXPECT_TRUE(world.errorLogged("timed out after 30 s"));
}

TEST_F(XmlLoaderTest, ACompletionThatThrowsIsLoggedAndReportedOnce) {
    serve(*Crypt::encipher("<root/>"));
    // The document itself was good, so the completion runs once, and its exception then leads to
    // the error action as well. Both counts are therefore 1.
    download([](pugi::xml_document&) { throw std::runtime_error("slot weight is not a number"); });
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(plat::Log::contains("slot weight is not a number"));
}

TEST_F(XmlLoaderTest, WithoutKeysOneClearLineAndNoRequest) {
    // An empty configuration replaces the one of the fixture, so there is no cipher key. The
    // download must fail before it asks the network, which the empty request list shows.
    world.engine.setService<plat::Config>(std::make_shared<plat::Config>());
    serve("anything");
    const size_t before = plat::Log::size();
    download();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(world.http->requestedUrls().size(), 0u);
    EXPECT_EQ(plat::Log::countContaining("cipher_key is not set", before), 1u);
}

TEST_F(XmlLoaderTest, LogsCarryAddressAndSizesButNoDocumentUnlessAsked) {
    const std::string plain = "<root><conf name=\"バグ報告アドレス\" value=\"marker-7f3a\"/></root>";
    const std::string body = *Crypt::encipher(plain);
    serve(body);
    download();
    EXPECT_TRUE(plat::Log::contains(kUrl));
    EXPECT_TRUE(plat::Log::contains(std::to_string(body.size()) + " bytes"));
    EXPECT_FALSE(plat::Log::contains("marker-7f3a"));
    EXPECT_FALSE(plat::Log::contains(body.substr(0, 40)));

    // The quiet download has to come first: the log is searched without a start position, so a
    // marker logged earlier would spoil the checks above. The setting takes effect for the next
    // download without a new host.
    world.config->set("log_documents", "true");
    download();
    EXPECT_TRUE(plat::Log::contains("marker-7f3a"));
    EXPECT_TRUE(plat::Log::contains(body.substr(0, 40)));
}

// The references to the declared entities x and y stay as literal text, while the built-in &amp;
// still becomes "&". The parsed tree does not begin with a doctype node either.
TEST(XmlParse, DoctypeEntitiesAreNeverExpanded) {
    const std::string text =
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/hostname\"><!ENTITY y \"expanded\">]>"
        "<r><conf name=\"a\" value=\"&x;&y;&amp;\"/></r>";
    pugi::xml_document doc;
    std::string error;
    ASSERT_TRUE(XmlLoader::parse(doc, text, error)) << error;
    EXPECT_STREQ(doc.child("r").child("conf").attribute("value").value(), "&x;&y;&");
    EXPECT_FALSE(doc.first_child().type() == pugi::node_doctype);
}

class SettingsEntriesTest : public ::testing::Test {
protected:
    // Parses and stores in one step. A failed ASSERT leaves just this helper, so the caller goes
    // on and its own checks run against whatever was stored before.
    void store(const std::string& text) {
        pugi::xml_document doc;
        std::string error;
        ASSERT_TRUE(XmlLoader::parse(doc, text, error)) << error;
        XmlLoader::saveVarsToStoreFromXmlLoader(doc);
    }
    EnvWorld world;
};

TEST_F(SettingsEntriesTest, EveryConfEntryAtAnyDepthIsStoredAndFlushedTheLaterWinning) {
    store(
        "<settings><conf name=\"adenable\" value=\"off\"/>"
        "<group><conf name=\"ジョイント待ち\" value=\"2\"/><conf name=\"adenable\" value=\"on\"/></group>"
        "<conf name=\"レビューURL\"/></settings>");
    // The default "?" tells a missing key from an empty one: the entry without a value attribute
    // is stored as "". Four entries give three keys, because adenable occurs twice and the nested
    // "on" comes later in the document.
    EXPECT_EQ(world.prefs->getString("adenable", "?"), "on");
    EXPECT_EQ(world.prefs->getString("ジョイント待ち", "?"), "2");
    EXPECT_EQ(world.prefs->getString("レビューURL", "?"), "");
    EXPECT_FALSE(world.prefs->hasUnflushedChanges());
    EXPECT_EQ(world.prefs->stored().size(), 3u);
}

TEST_F(SettingsEntriesTest, AnEntryNestedFarDownIsStoredLikeAnyOther) {
    store("<settings>" + porumea::test::nestedDeep("<conf name=\"adenable\" value=\"on\"/>") + "</settings>");
    EXPECT_EQ(world.prefs->getString("adenable", "?"), "on");
}

TEST_F(SettingsEntriesTest, NamesTheGameKeepsItselfAreSkippedWithOneLineEach) {
    struct Case {
        const char* name;
        bool stored;
    };
    // Sharing a part of a name is not enough to be skipped: "1004ヒント1" is kept from the server but
    // "ヒント2" is stored, and "広告報酬発生" is kept while "広告報酬Zorp比率" is stored.
    const Case cases[] = {
        {"quorbeldata_0", false}, {"quorbeldata_0_unreadable", false}, {"uuid", false},
        {"指定スロット", false},   {"広告報酬発生", false},             {"場所", false},
        {"1004ヒント1", false},    {"2013ヒント3", false},              {"adenable", true},
        {"ヒント2", true},         {"自社広告表示", true},              {"広告報酬Zorp比率", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A value is put in beforehand, so a skipped name must still read "before"; an empty store
        // could not show that an existing value survives.
        world.prefs->setString(c.name, "before");
        world.prefs->flush();
        const size_t before = plat::Log::size();
        store(std::string("<s><conf name=\"") + c.name + "\" value=\"server\"/></s>");
        EXPECT_EQ(world.prefs->getString(c.name, ""), c.stored ? "server" : "before");
        EXPECT_EQ(plat::Log::countContaining(c.name, before), c.stored ? 0u : 1u);
    }
}

TEST_F(SettingsEntriesTest, AnEntryWithoutANameIsSkippedAndLogged) {
    const size_t before = plat::Log::size();
    // A missing name and an empty name are treated alike, so two lines are logged, and the valid
    // entry after them is still stored.
    store("<s><conf value=\"x\"/><conf name=\"\" value=\"y\"/><conf name=\"adenable\" value=\"on\"/></s>");
    EXPECT_EQ(world.prefs->keys(), (std::vector<std::string>{"adenable"}));
    EXPECT_EQ(plat::Log::countContaining("without a name", before), 2u);
}

}  // namespace
