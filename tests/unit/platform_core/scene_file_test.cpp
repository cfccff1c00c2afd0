/*
 * Feeds scene text to the parser and checks two stages of fault finding. Syntax faults come back
 * from parseSceneText as strings of the form file:line: message, and the scene pointer is then
 * null. Unknown component types, unknown fields and badly typed values pass the parser and surface
 * only when the engine builds the scene, where they go to the log. Two tables drive most of the
 * cases, one for each stage, and a row's description also becomes the name of its test. The
 * remaining tests read well-formed text node by node and try the word splitter alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "platform/core/scene_file.h"

namespace coretest {
namespace {

using ::testing::HasSubstr;

// One sample holds most of the syntax together: CRLF line ends, a comment and a blank line around
// the header, a non-ASCII node name, an inactive node, both rect forms and a quoted value with
// escapes. Errors are asserted empty first, since a failed parse leaves no scene to dereference.
TEST(SceneFile, ParsesNodesComponentsAndRects) {
    const char* text =
        "# a comment before the header\r\n"
        "scene MyGameAsset/Scene/sample  build=3  layout=10,20,300,400\r\n"
        "\r\n"
        "node Canvas\r\n"
        "  Canvas sorting=10\r\n"
        "  node 透明_close inactive\r\n"
        "    rect 0 -400 200 100\r\n"
        "    Image picture=Images/close color=#ffffff00\r\n"
        "    Button\r\n"
        "  node label\r\n"
        "    rect stretch -20 10\r\n"
        "    Text text=\"two words \\\"quoted\\\"\\nand a break\" size=30\r\n"
        "  Probe id=after_children\r\n"
        "node second\r\n";
    auto r = plat::parseSceneText(text, "sample.scene");
    ASSERT_TRUE(r.errors.empty()) << joined(r.errors);
    const auto& s = *r.scene;
    EXPECT_EQ(s.path, "MyGameAsset/Scene/sample");
    EXPECT_EQ(s.build, 3);
    EXPECT_EQ(s.layout.x, 10);
    EXPECT_EQ(s.layout.h, 400);
    ASSERT_EQ(s.roots.size(), 2u);
    const auto& canvas = s.roots[0];
    // Lines are counted as they stand in the text, with comments and blanks included: the comment
    // is 1, the header 2, the blank 3, so this node is on 4.
    EXPECT_EQ(canvas.line, 4);
    ASSERT_EQ(canvas.components.size(), 2u);
    EXPECT_EQ(canvas.components[0].type, "Canvas");
    // Probe is written after both child nodes, but its two-space indentation hands it back to
    // Canvas. Indentation decides the owner, not the node that was opened last.
    EXPECT_EQ(canvas.components[1].type, "Probe");
    EXPECT_EQ(canvas.components[1].line, 13);
    ASSERT_EQ(canvas.children.size(), 2u);

    const auto& close = canvas.children[0];
    EXPECT_EQ(close.name, "透明_close");
    EXPECT_FALSE(close.active);
    ASSERT_TRUE(close.rect);
    EXPECT_EQ(close.rect->y, -400);
    EXPECT_EQ(close.rect->w, 200);
    EXPECT_FALSE(close.rect->stretch);
    ASSERT_EQ(close.components.size(), 2u);
    // Fields stay as raw strings in the order written. The colour is still text here, because
    // values are converted only when the scene is built.
    EXPECT_THAT(close.components[0].fields,
                ::testing::ElementsAre(std::pair<std::string, std::string>{"picture", "Images/close"},
                                       std::pair<std::string, std::string>{"color", "#ffffff00"}));

    const auto& label = canvas.children[1];
    ASSERT_TRUE(label.rect);
    EXPECT_TRUE(label.rect->stretch);
    // In the stretch form the two optional numbers land in w and h, so "stretch -20 10" gives w =
    // -20 and h = 10.
    EXPECT_EQ(label.rect->w, -20);
    EXPECT_EQ(label.rect->h, 10);
    ASSERT_EQ(label.components.size(), 1u);
    // After C++ unescaping the file text holds backslash-quote and backslash-n. The parser turns
    // them into a plain quote and a real line break, and drops the outer quotes.
    EXPECT_EQ(label.components[0].fields[0].second, "two words \"quoted\"\nand a break");
    EXPECT_EQ(s.roots[1].name, "second");
}

// One faulty text and the message it must bring. The description doubles as the test name, so two
// rows must still differ once their spaces have become underscores.
struct BadScene {
    const char* what;
    const char* text;
    const char* error;  // expected among the errors, with its line
};

const BadScene kBadScenes[] = {
    {"empty file", "", "f.scene:1: the file must begin with 'scene PATH'"},
    {"no header", "node A\n", "f.scene:1: the file must begin with 'scene PATH'"},
    {"header twice", "scene a\nscene b\n", "f.scene:2: 'scene' must be the first statement, once, unindented"},
    {"indented header", "  scene a\n", "f.scene:1: 'scene' must be the first statement"},
    {"header without path", "scene\n", "f.scene:1: 'scene' needs the scene's path"},
    {"header with an empty path", "scene \"\"\n", "f.scene:1: 'scene' needs the scene's path"},
    {"build not a number", "scene a build=x\n", "f.scene:1: build must be a whole number"},
    {"negative build", "scene a build=-1\n", "f.scene:1: build must be a whole number"},
    {"layout of three", "scene a layout=1,2,3\n", "f.scene:1: layout must be x,y,w,h"},
    {"layout of five", "scene a layout=1,2,3,4,5\n", "f.scene:1: layout must be x,y,w,h"},
    {"layout not numbers", "scene a layout=1,2,x,4\n", "f.scene:1: layout must be x,y,w,h"},
    {"unknown attribute", "scene a colour=red\n", "f.scene:1: unknown scene attribute 'colour'"},
    {"tab indentation", "scene a\nnode A\n\tImage\n", "f.scene:3: tabs are not allowed for indentation"},
    {"odd indentation", "scene a\nnode A\n   Image\n", "f.scene:3: indentation must be a multiple of two spaces"},
    {"indented top node", "scene a\n  node A\n", "f.scene:2: a top-level node must not be indented"},
    {"child too deep", "scene a\nnode A\n    node B\n", "f.scene:3: a child node is indented two spaces deeper"},
    {"node without name", "scene a\nnode\n", "f.scene:2: 'node' needs a name"},
    {"unknown node flag", "scene a\nnode A hidden\n", "f.scene:2: unknown node flag 'hidden'"},
    {"component outside a node", "scene a\nImage\n", "f.scene:2: 'Image' must stand two spaces inside a node"},
    {"component too deep", "scene a\nnode A\n    Image\n", "f.scene:3: 'Image' must stand two spaces inside a node"},
    {"rect of three", "scene a\nnode A\n  rect 1 2 3\n", "f.scene:3: rect takes x y w h, or stretch"},
    {"rect not numbers", "scene a\nnode A\n  rect 1 2 x 4\n", "f.scene:3: rect values must be numbers"},
    {"stretch with one number", "scene a\nnode A\n  rect stretch 5\n", "f.scene:3: rect stretch takes nothing or two numbers"},
    {"stretch not numbers", "scene a\nnode A\n  rect stretch a b\n", "f.scene:3: rect stretch takes two numbers"},
    {"two rects", "scene a\nnode A\n  rect stretch\n  rect 0 0 1 1\n", "f.scene:4: a node has one rect"},
    {"field without value", "scene a\nnode A\n  Image picture\n", "f.scene:3: expected key=value, got 'picture'"},
    {"field without key", "scene a\nnode A\n  Image =x\n", "f.scene:3: expected key=value, got '=x'"},
    {"field twice", "scene a\nnode A\n  Image color=#ffffff color=#000000\n", "f.scene:3: field 'color' given twice"},
    {"unterminated quote", "scene a\nnode A\n  Text text=\"abc\n", "f.scene:3: unterminated quote"},
    {"line count past comments", "scene a\n\n# note\nnode A\n\n  rect 1\n", "f.scene:6: rect takes x y w h"},
    {"look without fields", "scene a\nlook Images/a\n", "f.scene:2: 'look' needs a picture path"},
    {"look without path", "scene a\nlook caption=x\n", "f.scene:2: 'look' needs a picture path"},
    {"look inside a node", "scene a\nnode A\n  look Images/a caption=x\n", "f.scene:3: 'look' stands unindented"},
    {"look field unknown", "scene a\nlook Images/a caption=x colour=#ffffff\n", "f.scene:2: unknown look field 'colour'"},
    {"look colour bad", "scene a\nlook Images/a color=red\n", "f.scene:2: color: expected a colour"},
    {"look field without value", "scene a\nlook Images/a caption\n", "f.scene:2: expected key=value, got 'caption'"},
};

// Needs no engine, since parsing works on the text alone; the class only carries the row type.
class SceneFileErrors : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneFileErrors, ReportsFileAndLine) {
    const BadScene& c = GetParam();
    auto r = plat::parseSceneText(c.text, "f.scene");
    // A single fault is enough to withhold the whole scene, so a caller can't receive a
    // half-parsed one.
    EXPECT_EQ(r.scene, nullptr) << c.what;
    // Contains lets further errors stand beside the expected one, so a row still passes when its
    // fault upsets later lines as well.
    EXPECT_THAT(r.errors, ::testing::Contains(HasSubstr(c.error))) << c.what << "\n" << joined(r.errors);
}

INSTANTIATE_TEST_SUITE_P(Table, SceneFileErrors, ::testing::ValuesIn(kBadScenes),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "header twice" becomes header_twice.
                             std::string n;
                             // The cast matters because std::isalnum is undefined for negative
                             // values, which a plain char can hold.
                             for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Look lines may stand before, between or after nodes. They are gathered on the scene in file
// order and not on a node, and each attribute may be left out.
TEST(SceneFile, LookLinesGivePicturesTheirCaptionIconMarkAndColour) {
    auto r = plat::parseSceneText(
        "scene a\n"
        "look Images/drawer_open caption=\"引き出し（開いている）\" icon=🗄️ mark=▲ color=#8a6a4aff\n"
        "node A\n"
        "  Image picture=Images/drawer_open\n"
        "look Images/key icon=🔑\n"
        "node B\n",
        "f.scene");
    ASSERT_TRUE(r.errors.empty()) << joined(r.errors);
    ASSERT_EQ(r.scene->looks.size(), 2u);
    const auto& drawer = r.scene->looks[0];
    EXPECT_EQ(drawer.picture, "Images/drawer_open");
    EXPECT_EQ(drawer.look.caption, "引き出し（開いている）");
    EXPECT_EQ(drawer.look.icon, "🗄️");
    EXPECT_EQ(drawer.look.mark, "▲");
    ASSERT_TRUE(drawer.look.color);
    // The hex pair 8a is 138, and 138 / 255 is about 0.541. The tolerance covers float rounding.
    EXPECT_NEAR(drawer.look.color->r, 0x8a / 255.f, 1e-4);
    EXPECT_EQ(drawer.line, 2);
    // A look line closes the node before it: B is a root, not A's child.
    EXPECT_EQ(r.scene->looks[1].look.caption, "");
    // A missing colour stays an empty optional and is not replaced by a default, while a missing
    // caption is just an empty string.
    EXPECT_FALSE(r.scene->looks[1].look.color);
    ASSERT_EQ(r.scene->roots.size(), 2u);
    EXPECT_EQ(r.scene->roots[1].name, "B");
}

// The parser goes on after a bad line. ElementsAre demands exactly three errors in line order, so
// this also fails if one fault were reported twice or dragged a follow-up error along.
TEST(SceneFile, ReportsEveryErrorOfAFileInOnePass) {
    auto r = plat::parseSceneText("scene a\nnode A\n  rect 1\n  Image picture\nnode B bad\n", "f.scene");
    EXPECT_THAT(r.errors, ::testing::ElementsAre(HasSubstr("f.scene:3:"), HasSubstr("f.scene:4:"), HasSubstr("f.scene:5:")));
}

TEST(SceneFile, MissingFileIsAnErrorNotACrash) {
    auto r = plat::parseSceneFile("no/such/dir/x.scene");
    EXPECT_EQ(r.scene, nullptr);
    EXPECT_THAT(r.errors, ::testing::ElementsAre("no/such/dir/x.scene:0: cannot open the file"));
}

// Component types and fields are checked when the scene is built: the scene is not loaded and
// each fault is logged with its line.
struct BadBuild {
    const char* what;
    const char* body;  // lines after "scene bad\nnode A\n"
    const char* error;
};

const BadBuild kBadBuilds[] = {
    {"unknown type", "  Imag picture=x\n", "bad.scene:3: unknown component type 'Imag'"},
    {"unknown field", "  Image colour=#ffffff\n", "bad.scene:3: Image has no field 'colour'"},
    {"bad colour", "  Image color=red\n", "bad.scene:3: color: expected a colour #rrggbb or #rrggbbaa, got \"red\""},
    {"bad flag", "  Button interactable=yes\n", "bad.scene:3: interactable: expected true or false, got \"yes\""},
    {"bad sorting", "  Canvas sorting=top\n", "bad.scene:3: sorting: expected a whole number, got \"top\""},
    {"bad font size", "  node B\n    Text size=1.5\n", "bad.scene:4: size: expected a whole number"},
};

// Takes the parameter through WithParamInterface because CoreTest already brings the test base
// class; TestWithParam would add a second one.
class SceneBuildErrors : public CoreTest, public ::testing::WithParamInterface<BadBuild> {};

TEST_P(SceneBuildErrors, LogsFileAndLineAndLoadsNothing) {
    const BadBuild& c = GetParam();
    auto errors = engine.scenes().addSceneText(std::string("scene bad\nnode A\n") + c.body, "bad.scene");
    // The text must register without errors. Otherwise the load below would fail for a missing
    // scene and prove nothing about the component check.
    ASSERT_TRUE(errors.empty()) << joined(errors);
    EXPECT_EQ(engine.scenes().loadNow("bad", true), nullptr);
    EXPECT_FALSE(engine.scenes().isLoaded("bad"));
    EXPECT_THAT(logErrors(), ::testing::Contains(HasSubstr(c.error))) << c.what << "\n" << joined(logErrors());
    // Besides the detailed error, a closing line names the scene that was given up. It is compared
    // whole, unlike the substring above.
    EXPECT_THAT(logErrors(), ::testing::Contains("scene not loaded: bad"));
}

INSTANTIATE_TEST_SUITE_P(Table, SceneBuildErrors, ::testing::ValuesIn(kBadBuilds),
                         [](const auto& info) {
                             // Same naming rule as for the parser table: "bad font size" becomes
                             // bad_font_size.
                             std::string n;
                             for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Quotes may open in the middle of a word, after the equals sign. They keep the blank inside the
// value and are removed from the result, and a tab separates words just as spaces do.
TEST(SceneFile, SplitWordsHonoursQuotesAfterKeys) {
    std::vector<std::string> w;
    std::string error;
    ASSERT_TRUE(plat::splitWords("  Text text=\"a b\"  size=3\tx", w, error));
    EXPECT_THAT(w, ::testing::ElementsAre("Text", "text=a b", "size=3", "x"));
    // The same vector is passed again, and the single expected element shows that a call replaces
    // the earlier words instead of appending. The input holds two backslashes, which collapse into
    // one.
    ASSERT_TRUE(plat::splitWords("k=\"back\\\\slash\"", w, error));
    EXPECT_THAT(w, ::testing::ElementsAre("k=back\\slash"));
    EXPECT_FALSE(plat::splitWords("k=\"open", w, error));
    EXPECT_EQ(error, "unterminated quote");
}

}  // namespace
}  // namespace coretest
