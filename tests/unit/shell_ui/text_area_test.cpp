/*
 * Checks which Text a TextArea writes to, what it logs when it finds none or several, and which
 * nodes Find returns. One scene holds a node for each situation, and the tests pick theirs by
 * name.
 */
#include <gtest/gtest.h>

#include "scene_fixture.h"
#include "shell/text_area.h"

namespace {

const char* kLabels = R"(scene Test/labels
node Canvas
  Canvas
  node 二つ
    TextArea
    node a
      Text text=a
    node b
      Text text=b
  node 自分
    TextArea
    Text text=own
    node child
      Text text=child
  node 無し
    TextArea
  node 隠れ inactive
    TextArea
    Text
  node ただのText
    Text
)";

class TextAreaTest : public SceneFixture {
protected:
    void SetUp() override { load(kLabels, "Test/labels"); }
    plat::Text* textOf(std::string_view name) { return node(name)->getComponent<plat::Text>(); }
};

TEST_F(TextAreaTest, TwoTextsLogOnceAndTheFirstReceivesEveryText) {
    // Nothing has been written yet, so these errors come from loading the scene; the two writes
    // below go through regardless.
    EXPECT_EQ(errorsContaining("エラー：テキストエリアの子に複数のTextがあります"), 2u);  // 二つ and 自分
    TextArea* label = TextArea::Find("二つ");
    ASSERT_NE(label, nullptr);
    label->settext("一行目");
    label->settext("二行目");
    EXPECT_EQ(textOf("a")->text, "二行目");
    EXPECT_EQ(textOf("b")->text, "b");
    EXPECT_EQ(label->shownText(), "二行目");
}

TEST_F(TextAreaTest, TheNodesOwnTextComesFirstInHierarchyOrder) {
    TextArea::Find("自分")->settext("x");
    EXPECT_EQ(textOf("自分")->text, "x");
    EXPECT_EQ(textOf("child")->text, "child");
}

TEST_F(TextAreaTest, ALabelWithoutTextLogsOnEveryWriteAndKeepsGoing) {
    EXPECT_EQ(errorsContaining("エラー：テキストエリアの子にTextがありません"), 1u);
    TextArea* label = TextArea::Find("無し");
    ASSERT_NE(label, nullptr);
    // Taken after the load has logged its own error, so only the two writes count, one line each.
    const size_t before = plat::Log::size();
    label->settext("a");
    label->settext("b");
    EXPECT_EQ(plat::Log::countContaining("テキストエリアの子にTextがありません", before), 2u);
    EXPECT_EQ(label->shownText(), "");
}

// The three misses differ: the first node has a TextArea but is inactive, the second does not
// exist, and the third has a Text without a TextArea.
TEST_F(TextAreaTest, FindMissesInactiveUnknownAndUnlabelledNodes) {
    EXPECT_EQ(TextArea::Find("隠れ"), nullptr);
    EXPECT_EQ(TextArea::Find("どこにもない"), nullptr);
    EXPECT_EQ(TextArea::Find("ただのText"), nullptr);
}

// Activation alone is enough; no frame has to run before Find sees the node.
TEST_F(TextAreaTest, ANodeShownLaterIsFoundAndWritable) {
    node("隠れ")->setActive(true);
    TextArea* label = TextArea::Find("隠れ");
    ASSERT_NE(label, nullptr);
    label->settext("見えた");
    EXPECT_EQ(textOf("隠れ")->text, "見えた");
}

}  // namespace
