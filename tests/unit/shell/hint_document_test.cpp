/*
 * Checks how raw hint texts are cleaned and how a hint document becomes a list of ids in document
 * order and a map from id to hint. Some tests hand XML straight to the fixture's own reader;
 * others go through the shared instance that the static getters answer from. That instance exists
 * once the environment scene is loaded and a frame has run, and a scripted download must be set up
 * before that, because its start sends the request. Further frames must then pass before the
 * getters are asked.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "env/crypt.h"
#include "shell/hint.h"
#include "shell_world.h"
#include "tests/support/deep_document.h"

namespace shelltest {
namespace {

using com::quorbel::adv::Crypt;

TEST(HintLevelText, LineBreaksReplaceBackslashNAndBlanksAreTrimmed) {
    struct Case {
        const char* raw;
        const char* stored;
    };
    // In these literals \\n is a backslash followed by the letter n, and \n is a real line break.
    // Breaks are made before trimming, so the ones at both ends of the second case vanish. In the
    // third, two backslashes stand before the n: the second pairs with it and the first stays. A
    // lone backslash at the end is kept, and the full-width space counts as blank.
    const Case cases[] = {
        {"  引き出しの\\n中 ", "引き出しの\n中"},
        {"\\n先頭と末尾\\n", "先頭と末尾"},
        {"\\\\nx", "\\\nx"},
        {"\u3000全角の空白\u3000", "全角の空白"},
        {"a\\nb\\nc", "a\nb\nc"},
        {"末尾の\\", "末尾の\\"},
        {"", ""},
        {" \t ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(hint::levelText(c.raw), c.stored) << c.raw;
}

class HintDocumentTest : public ShellWorld {
protected:
    hint reader;
    // Returns the reader's own verdict, so a well-formed document can still give false, as a
    // repeated id does. No scene is loaded for this reader.
    bool read(const std::string& xml) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
        return reader.ヒント作成(doc);
    }
};

TEST_F(HintDocumentTest, EveryHintElementAtAnyDepthIsReadWithMissingAttributesEmpty) {
    EXPECT_TRUE(read(R"(<hints>
        <ヒント 場所="居間" 項目="1001" ヒント1=" 机 " ヒント2="棚\n上" ヒント3="鍵"/>
        <group><inner><ヒント 項目="1002" ヒント1="奥"/></inner></group>
        <other 項目="1999"/>
      </hints>)"));
    // The element name decides: 1999 sits on an element called other and is left out, while 1002
    // is found two levels down.
    EXPECT_EQ(reader.ヒントタイトルリスト, (std::vector<std::string>{"1001", "1002"}));
    ASSERT_EQ(reader.ヒントリスト.size(), 2u);
    const auto& first = reader.ヒントリスト.at("1001");
    EXPECT_EQ(first.場所, "居間");
    EXPECT_EQ(first.ヒント1, "机");
    EXPECT_EQ(first.ヒント2, "棚\n上");
    const auto& nested = reader.ヒントリスト.at("1002");
    EXPECT_EQ(nested.場所, "");
    EXPECT_EQ(nested.ヒント2, "");
    // The labels in the expected text mix full-width １ and ２ with a half-width 3, and the
    // comparison is exact.
    EXPECT_EQ(reader.ToString(),
              "1001\n[場所=居間/タイトル=1001/ヒント１=机/ヒント２=棚\n上/ヒント3=鍵]\n\n"
              "1002\n[場所=/タイトル=1002/ヒント１=奥/ヒント２=/ヒント3=]\n\n");
}

TEST_F(HintDocumentTest, AHintNestedFarDownIsReadLikeAnyOther) {
    EXPECT_TRUE(read("<hints>" + porumea::test::nestedDeep(R"(<ヒント 項目="1001" ヒント1="机"/>)") +
                     R"(<ヒント 項目="1002" ヒント1="棚"/></hints>)"));
    // The deep hint comes first because the order is that of the document, not of depth; a walk
    // level by level would list 1002 before it.
    EXPECT_EQ(reader.ヒントタイトルリスト, (std::vector<std::string>{"1001", "1002"}));
    EXPECT_EQ(reader.ヒントリスト.at("1001").ヒント1, "机");
}

TEST_F(HintDocumentTest, ADuplicateIdEndsTheReadingAndKeepsWhatCameBefore) {
    EXPECT_FALSE(read(R"(<hints>
        <ヒント 項目="1001" ヒント1="a"/>
        <ヒント 項目="1003" ヒント1="first"/>
        <ヒント 項目="1003" ヒント1="second"/>
        <ヒント 項目="1004" ヒント1="never"/>
      </hints>)"));
    // The id enters the list before the map refuses it, hence three list entries against two hints
    // in the map. 1004 comes after the duplicate and is never reached.
    EXPECT_EQ(reader.ヒントタイトルリスト, (std::vector<std::string>{"1001", "1003", "1003"}));
    EXPECT_EQ(reader.ヒントリスト.size(), 2u);
    EXPECT_EQ(reader.ヒントリスト.at("1003").ヒント1, "first");
    EXPECT_FALSE(reader.ヒントリスト.contains("1004"));
    EXPECT_TRUE(logged("項目=1003"));
}

TEST_F(HintDocumentTest, TheGettersAnswerFromTheInstanceStartedLastOrWithTheProblemText) {
    const std::string problem(hint::kProblem);
    EXPECT_EQ(hint::getヒント1("9001"), problem) << "no reader yet";
    environmentReady();
    frames(1);
    // No document is scripted here, so a download gets the fixture's empty answer and cannot
    // supply 9001.
    EXPECT_EQ(hint::getヒント1("9001"), problem) << "nothing read yet";
    ASSERT_NE(hint::instance.get(), nullptr);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<h><ヒント 項目="9001" ヒント1="一" ヒント2="二" ヒント3="三"/></h>)"));
    hint::instance->ヒント作成(doc);
    EXPECT_EQ(hint::getヒント1("9001"), "一");
    EXPECT_EQ(hint::getヒント2("9001"), "二");
    EXPECT_EQ(hint::getヒント3("9001"), "三");
    EXPECT_EQ(hint::getヒント2("9999"), problem);
    ASSERT_NE(hint::getヒントリスト(), nullptr);
    EXPECT_EQ(hint::getヒントリスト()->size(), 1u);
}

TEST_F(HintDocumentTest, TheDocumentIsDownloadedEncipheredWhenTheReaderStarts) {
    EXPECT_EQ(hint::url(), std::string(kServer) + "/tarnwick/h.php?os=android&version=100&aid=10048");
    std::string problem;
    // The raw string keeps the backslash, the n and the outer blanks, so the text expected below
    // appears only if deciphering, parsing and cleaning have each run.
    auto body = Crypt::encipher(R"(<hints><ヒント 項目="9002" ヒント1=" 鍵の形\nに注目 "/></hints>)", &problem);
    ASSERT_TRUE(body) << problem;
    http->respond(hint::url(), plat::HttpResult::response(200, *body));
    environmentReady();
    frames(4);
    EXPECT_EQ(hint::getヒント1("9002"), "鍵の形\nに注目");
    EXPECT_EQ(http->countRequests(hint::url()), 1u);
}

TEST_F(HintDocumentTest, AFailedDownloadLeavesTheProblemText) {
    http->respond(hint::url(), plat::HttpResult::failure("HTTP status 500", 500));
    environmentReady();
    frames(4);
    EXPECT_TRUE(logged(hint::kDownloadFailed));
    EXPECT_EQ(hint::getヒント1("9002"), std::string(hint::kProblem));
}

TEST_F(HintDocumentTest, TheServersDocumentHasThreeLevelsForEachTestHint) {
    pugi::xml_document doc;
    // Reads the document from the source tree, so editing that document can break this test.
    ASSERT_TRUE(doc.load_file((std::string(PORUMEA_SOURCE_DIR) + "/server/docs/hints.xml").c_str()));
    ASSERT_TRUE(reader.ヒント作成(doc)) << "no hint id twice";
    for (const char* id : {"9001", "9002", "9003"}) {
        ASSERT_TRUE(reader.ヒントリスト.contains(id)) << id;
        const auto& h = reader.ヒントリスト.at(id);
        EXPECT_FALSE(h.ヒント1.empty() || h.ヒント2.empty() || h.ヒント3.empty()) << id;
    }
}

}  // namespace
}  // namespace shelltest
