/*
 * Checks how scenario XML becomes scripts, how a script's line cursor moves, and how the store in
 * a scene serves scripts by key. The parameterised cases feed XML text straight to a local store
 * and compare keys, row ranges, lines and logged errors. The cursor tests build a script by hand.
 * The store tests load a scene and step the engine, because the store reads its resource only once
 * it has started.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "scene_fixture.h"
#include "shell/kyakuhon_manager.h"

namespace {

using Script = kyakuhonManager::脚本内容;

// Wraps the elements in a root with one 指示書, the only place from which rows are read.
std::string doc(const std::string& elements) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><advdata><指示書>" + elements + "</指示書></advdata>";
}

struct Expected {
    std::string key;
    // Row numbers counted from 0, with both ends included.
    int start, end;
    std::vector<std::string> lines;
};

struct ReadCase {
    const char* name;
    std::string xml;
    std::vector<Expected> scripts;
    const char* error;  // an error line that must appear, or null
};

class ScenarioReadTest : public SceneFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ScenarioReadTest, BuildsTheScripts) {
    const ReadCase& c = GetParam();
    // A local store that is in no scene, so it holds just what this case's text gives it.
    kyakuhonManager store;
    store.read脚本(c.xml);
    // Compared first, so a script that should not exist fails the case as well.
    ASSERT_EQ(store.脚本.size(), c.scripts.size());
    for (const auto& e : c.scripts) {
        ASSERT_TRUE(store.脚本.contains(e.key)) << e.key;
        const Script& s = *store.脚本.at(e.key);
        EXPECT_EQ(s.イベント名, e.key);
        EXPECT_EQ(s.脚本開始行, e.start) << e.key;
        EXPECT_EQ(s.脚本終了行, e.end) << e.key;
        EXPECT_EQ(s.セリフ, e.lines) << e.key;
        EXPECT_EQ(s.セリフ件数, static_cast<int>(e.lines.size())) << e.key;
        EXPECT_EQ(s.セリフ場所, -1);
    }
    // A case that names no error must log none at all.
    if (c.error) EXPECT_EQ(errorsContaining(c.error), 1u) << c.error;
    else EXPECT_EQ(errorsContaining(""), 0u);
}

// An element with イベント名 opens a script whose key is the element name plus that value: a with x
// gives "ax". Later rows without it belong to the open script whatever their element name, so in
// the first case ax covers rows 0 to 1 and ay rows 2 to 3. Each element directly under a 指示書
// counts as a row, even one that adds no line, and the count runs on into the next 指示書: ax, g and
// the last a are rows 0, 1 and 2, so ax ends at 2.
const ReadCase kReadCases[] = {
    {"ScriptsFollowEachOther",
     doc(R"(<a イベント名="x" テキスト="1"/><b テキスト="2"/><a イベント名="y"/><b テキスト="3"/>)"),
     {{"ax", 0, 1, {"1", "2"}}, {"ay", 2, 3, {"3"}}},
     nullptr},
    {"EmptyTextsAddNoLine",
     doc(R"(<st0 イベント名="op" テキスト=""/><st0 テキスト=""/><st0 テキスト="ね"/>)"),
     {{"st0op", 0, 2, {"ね"}}},
     nullptr},
    {"DuplicateKeyStopsReadingAndKeepsTheEarlierScripts",
     doc(R"(<a イベント名="x" テキスト="1"/><a イベント名="z" テキスト="2"/><a イベント名="x" テキスト="3"/><a イベント名="w"/>)"),
     {{"ax", 0, 0, {"1"}}, {"az", 1, 1, {"2"}}},
     "同一のイベント名が存在しています イベント名=ax"},
    {"LinesBeforeTheFirstScriptAreSkipped",
     doc(R"(<a テキスト="迷子"/><a イベント名="x" テキスト="1"/>)"),
     {{"ax", 1, 1, {"1"}}},
     "脚本の開始前のセリフは読み飛ばします テキスト=迷子"},
    {"OnlyChildrenOfInstructionElementsDirectlyUnderTheRoot",
     R"(<r><a イベント名="no"/><指示書><a イベント名="x" テキスト="1"/><g><a イベント名="deep"/></g></指示書><指示書><a テキスト="2"/></指示書></r>)",
     {{"ax", 0, 2, {"1", "2"}}},
     nullptr},
    {"NothingListed", "<r><a イベント名=\"x\"/></r>", {},
     "脚本データが読み込めていません。データを確認してください。xml=<r>"},
    {"NotXml", "<r><指示書>", {}, "指示書XMLの読み込みに失敗しました。"},
    {"EntitiesAreNeverDeclared",
     R"(<!DOCTYPE r [<!ENTITY boom "BOOM">]><r><指示書><a イベント名="x" テキスト="&boom;&amp;"/></指示書></r>)",
     {{"ax", 0, 0, {"&boom;&"}}},
     nullptr},
};

// Test names may hold only letters, digits and underscores, so the case names must keep to these.
INSTANTIATE_TEST_SUITE_P(Documents, ScenarioReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The empty text in the middle is dropped, so three calls leave two lines.
Script twoLines() {
    Script s("st0op", 0);
    s.setセリフ("一");
    s.setセリフ("");
    s.setセリフ("二");
    return s;
}

TEST(ScriptCursor, TakesTheLinesInOrderAndStartsOverAfterTheLast) {
    plat::Log::setEcho(false);
    Script s = twoLines();
    EXPECT_EQ(s.セリフ件数, 2);
    EXPECT_EQ(s.getセリフ(), "一");
    // The cursor holds the index of the line just taken while more follow, and returns to -1 with
    // the last one. The next call then starts again at the first line.
    EXPECT_EQ(s.セリフ場所, 0);
    EXPECT_EQ(s.getセリフ(), "二");
    EXPECT_EQ(s.セリフ場所, -1);
    EXPECT_EQ(s.getセリフ(), "一");
}

TEST(ScriptCursor, AScriptWithoutLinesYieldsEmptyTextAndOffersClose) {
    plat::Log::setEcho(false);
    // The log is shared by the whole program, so only lines added from here on are counted.
    const size_t before = plat::Log::size();
    Script s("st0op", 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.getセリフ(), "");
        // -1 makes the box show its close button rather than an endless next button.
        EXPECT_EQ(s.セリフ場所, -1);
    }
    EXPECT_EQ(plat::Log::countContaining("存在しないセリフを出力しようとしました/イベント名=st0op", before), 3u);
}

TEST(ScriptDump, ListsKeyRangeCursorAndLines) {
    Script s = twoLines();
    // Set by hand, since no document was read that would give the end row.
    s.脚本終了行 = 4;
    EXPECT_EQ(s.ToString(), "イベント名=st0op\n開始番号=0\n終了番号=4\nセリフ場所=-1\nセリフ[0]一\nセリフ[1]二\n");
}

const char* kStoreScene = R"(scene Test/store
node 脚本
  kyakuhonManager
)";

class ScenarioStoreTest : public SceneFixture {};

TEST_F(ScenarioStoreTest, TheStartedStoreReadsTheAppsScenarioResource) {
    load(kStoreScene, "Test/store");
    EXPECT_EQ(kyakuhonManager::get脚本情報("st0op"), nullptr);  // not started yet
    // The first step starts the store, which then reads the scenario.
    engine.step();
    auto op = kyakuhonManager::get脚本情報("st0op");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->セリフ件数, 3);
    // The three lines of st0op fill rows 0 to 2, which is why the dump below has st0ed starting at
    // row 3.
    EXPECT_EQ(op->脚本開始行, 0);
    EXPECT_EQ(op->脚本終了行, 2);
    EXPECT_NE(kyakuhonManager::get脚本情報("st1op"), nullptr);
    EXPECT_EQ(kyakuhonManager::get脚本情報("st9op"), nullptr);
    EXPECT_EQ(errorsContaining("存在しない脚本です イベント名=st9op"), 1u);

    const size_t before = plat::Log::size();
    std::string dump = kyakuhonManager::_instance->ToString();
    EXPECT_NE(dump.find("[イベント名=st0ed]\n--------\nイベント名=st0ed\n開始番号=3\n終了番号=3\n"), std::string::npos);
    // ToString logs one line for each script it lists.
    EXPECT_EQ(plat::Log::size() - before, kyakuhonManager::_instance->脚本.size());
}

TEST_F(ScenarioStoreTest, AScriptOutlivesItsStoreAndAMissingStoreIsAMiss) {
    load(kStoreScene, "Test/store");
    engine.step();
    auto op = kyakuhonManager::get脚本情報("st0op");
    ASSERT_NE(op, nullptr);
    // This removes the store, but op shares ownership of its script and can still read it.
    engine.scenes().unloadAll();
    EXPECT_EQ(op->getセリフ(), "……ここは、どこだ？");
    EXPECT_EQ(kyakuhonManager::get脚本情報("st0op"), nullptr);
    // A missing store has its own message, distinct from the one for an unknown key.
    EXPECT_EQ(errorsContaining("脚本データがありません イベント名=st0op"), 1u);
}

TEST_F(ScenarioStoreTest, AMissingResourceIsLogged) {
    plat::Resources::current().setAssetsDir("no-such-assets");
    kyakuhonManager store;
    // Called directly, because a store outside a scene is not started by the engine.
    store.create脚本データ();
    // The resources object is shared, so the directory is put back before anything else can read
    // from it.
    plat::Resources::current().setAssetsDir("assets");
    EXPECT_TRUE(store.脚本.empty());
    EXPECT_EQ(errorsContaining("指示書XMLの読み込みに失敗しました。"), 1u);
}

}  // namespace
