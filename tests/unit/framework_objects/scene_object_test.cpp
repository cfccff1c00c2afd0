/*
 * Exercises scene objects whose own flags for showing and tapping are applied to the graphics and
 * buttons below them. Each test starts from one loaded room scene, changes an object found by
 * name, and then reads the flags, the components or the result of a tap. Lookup by name has a
 * class-wide cache, which the base fixture switches off and empties around each test. Fades and
 * coroutine handlers are run by advancing frames, and the expected values follow from 24 frames to
 * a second.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "fixture.h"

using adv::SceneObject;

namespace {

// room holds a zone (door), a hidden picture (lamp), an untappable zone with a zone inside it
// (lock, dial) and an inactive picture (shelf); cupboard is hidden with an inactive drawer.
const char* kRoom = R"(scene test/objects
node Canvas
  Canvas
  node room
    SceneObject
    Image
    node door
      SceneObject
      Image
      Button
    node lamp
      SceneObject 表示可=false
      Image
      node bulb
        Image
    node lock
      SceneObject タップ可=false
      Image
      Button
      node dial
        SceneObject
        Image
        Button
    node shelf inactive
      Image
  node cupboard
    SceneObject 表示可=false
    Image
    node drawer inactive
      Image
  node other
    SceneObject アルファ=0.5
    Image color=#ff800040
  node plain
    Image
)";

class SceneObjectTest : public FrameworkFixture {
protected:
    void SetUp() override { load(kRoom, "test/objects"); }

    // Reads the graphic and not the object's flag. The two may differ, as when a parent is hidden.
    bool shown(std::string_view name) { return graphicOf(name)->enabled(); }
    bool takesTaps(std::string_view name) { return graphicOf(name)->raycastTarget; }
    bool buttonOn(std::string_view name) { return node(name)->getComponent<plat::Button>()->enabled(); }
    // Hides the inherited tap and gives 1 when a button took the click, so the result reads as a
    // count.
    int tap(std::string_view name) {
        auto r = engine.tapNow(centreOf(name));
        return r.clicked ? 1 : 0;
    }
};

// A false flag reaches down to nodes without a SceneObject of their own, such as bulb, and to
// inactive ones, such as drawer. dial can't be tapped although its own flag is true, because lock
// above it is false.
TEST_F(SceneObjectTest, SceneDataGivesTheFlagsAndTheLoadMakesGraphicsAgreeWithThem) {
    EXPECT_FALSE(so("lamp")->_表示可);
    EXPECT_FALSE(so("lock")->_タップ可);
    EXPECT_FLOAT_EQ(so("other")->_アルファ, 0.5f);
    EXPECT_TRUE(so("room")->_表示可 && so("room")->_タップ可);
    EXPECT_FLOAT_EQ(so("room")->getアルファ(), 1.0f);

    EXPECT_FALSE(shown("lamp"));
    EXPECT_FALSE(shown("bulb"));
    EXPECT_FALSE(shown("drawer")) << "an inactive part of a hidden object starts hidden too";
    EXPECT_TRUE(shown("shelf")) << "the pass touches nothing below objects whose flags are true";
    EXPECT_FALSE(takesTaps("lock"));
    EXPECT_FALSE(takesTaps("dial"));
    EXPECT_FALSE(buttonOn("lock"));
    EXPECT_FALSE(buttonOn("dial"));
    EXPECT_TRUE(takesTaps("door"));
    EXPECT_EQ(tap("door"), 1);
    EXPECT_EQ(tap("dial"), 0);
}

TEST_F(SceneObjectTest, FindAnswersFromTheCacheOnlyWhileItIsOn) {
    SceneObject* door = so("door");
    EXPECT_EQ(SceneObject::Find("door").get(), door);
    // A search skips inactive nodes, so switching the node off shows whether Find searched or
    // answered from the cache.
    node("door")->setActive(false);
    EXPECT_EQ(SceneObject::FindOrNull("door"), nullptr) << "cache off: every Find searches";

    node("door")->setActive(true);
    SceneObject::setキャッシュをする(true);
    EXPECT_EQ(SceneObject::Find("door").get(), door);
    node("door")->setActive(false);
    EXPECT_EQ(SceneObject::Find("door").get(), door) << "a cached object is not looked at again";
    // The cache is keyed by the name that was asked for. The old name still gives the object after
    // the rename, until the reset.
    node("door")->setName("renamed");
    EXPECT_EQ(SceneObject::Find("door").get(), door) << "the second Find made no search";

    SceneObject::キャッシュリセット();
    EXPECT_EQ(SceneObject::FindOrNull("door"), nullptr) << "after a reset the scenes are searched again";
    node("renamed")->setActive(true);
    EXPECT_EQ(SceneObject::Find("renamed").get(), door);
}

TEST_F(SceneObjectTest, AMissIsNotCachedAndAnObjectThatAppearsLaterIsFound) {
    SceneObject::setキャッシュをする(true);
    EXPECT_EQ(SceneObject::FindOrNull("late"), nullptr);
    EXPECT_EQ(SceneObject::FindOrNull("plain"), nullptr) << "a node without a SceneObject is a miss";
    // A miss must leave no entry, or an object loaded later under that name would stay hidden
    // behind it.
    EXPECT_EQ(SceneObject::cacheSceanObject.count("late"), 0u);
    EXPECT_EQ(SceneObject::cacheSceanObject.count("plain"), 0u);

    load("scene test/late\nnode late\n  SceneObject\n", "test/late");
    ASSERT_NE(SceneObject::FindOrNull("late"), nullptr);
    EXPECT_EQ(SceneObject::cacheSceanObject.count("late"), 1u);
}

TEST_F(SceneObjectTest, ACachedObjectThatDiedIsAMissNotADanglingPointer) {
    SceneObject::setキャッシュをする(true);
    load("scene test/twin\nnode twin\n  SceneObject\n", "test/twin");
    ASSERT_NE(SceneObject::FindOrNull("twin"), nullptr);
    engine.scenes().requestUnload("test/twin");
    engine.step();
    // The entry for the unloaded object must not be handed out. After the scene is loaded again
    // the same name has to give the new object, even though the cache knew the old one.
    EXPECT_EQ(SceneObject::FindOrNull("twin"), nullptr);

    load("scene test/twin\nnode twin\n  SceneObject\n", "test/twin");
    SceneObject* again = SceneObject::FindOrNull("twin");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, so("twin"));
}

TEST_F(SceneObjectTest, EveryUseOfAMissedFindIsHarmlessAndTheMissIsLogged) {
    SceneObject::setキャッシュをする(true);
    int taps = 0;
    SceneObject::Find("nothing")->set表示可(false);
    SceneObject::Find("nothing")->setタップ可(false, true);
    SceneObject::Find("nothing")->setアクティブ(false);
    SceneObject::Find("nothing")->setアルファ(0.2f);
    SceneObject::Find("nothing")->onClick([&](SceneObject*) { ++taps; });
    SceneObject::Find("nothing")->onClickCoroutine([](SceneObject*) -> plat::Routine { co_return; });
    SceneObject::Find("nothing")->set画像("Images/none");
    SceneObject::Find("nothing")->setY(40);
    SceneObject::Find("nothing")->recttransform().x = 5;
    bool reported = false;
    // The observer is called inside startRoutine, before a frame has passed, so the result can be
    // checked at once.
    engine.startRoutine(node("Canvas"), SceneObject::Find("nothing")->フェードアウト({nullptr, [&] { reported = true; }}, 1.0f));

    EXPECT_TRUE(reported) << "a fade of a missing object reports at once, so its caller goes on";
    EXPECT_TRUE(SceneObject::Find("nothing")->_表示可) << "the stand-in keeps its defaults";
    EXPECT_TRUE(SceneObject::Find("nothing")->getアクティブ());
    EXPECT_FLOAT_EQ(SceneObject::Find("nothing")->getアルファ(), 1.0f);
    EXPECT_FALSE(SceneObject::Find("nothing")->getOnClick());
    EXPECT_TRUE(SceneObject::Find("nothing") == nullptr);
    EXPECT_FALSE(SceneObject::Find("nothing").found());
    EXPECT_TRUE(SceneObject::cacheSceanObject.empty());
    // One line for each Find above: nine for the setters, handlers and position, one for the fade
    // and six for the checks.
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "SceneObjectが見つかりません name=nothing"), 16u);

    const size_t before = plat::Log::size();
    EXPECT_EQ(SceneObject::FindOrNull("nothing"), nullptr);
    EXPECT_EQ(plat::Log::size(), before) << "the quiet lookup logs nothing";
    // The result of Find converts to a pointer, which is null for a miss, so it can be tested in
    // the condition.
    if (SceneObject* door = SceneObject::Find("door")) EXPECT_EQ(door, so("door"));
    else ADD_FAILURE() << "a hit converts to its object";
}

TEST_F(SceneObjectTest, ShowingDoesNothingWhenTheFlagAlreadyHoldsUnlessForced) {
    so("room")->set表示可(false);
    EXPECT_FALSE(shown("door"));
    EXPECT_TRUE(so("door")->_表示可) << "hiding a parent leaves the children's own flags";

    so("door")->set表示可(true, false);
    EXPECT_FALSE(shown("door")) << "the flag was already true: nothing happens";
    // Forcing applies the value although the flag already holds it. door becomes visible while
    // room is still hidden, as the call doesn't look at the parent.
    so("door")->set表示可(true, true);
    EXPECT_TRUE(shown("door"));
}

TEST_F(SceneObjectTest, ShowingAParentHidesAgainWhatIsHiddenBelowIt) {
    so("room")->set表示可(false);
    for (auto* n : {"room", "door", "lamp", "bulb", "lock", "dial"}) EXPECT_FALSE(shown(n)) << n;
    EXPECT_TRUE(shown("shelf")) << "an inactive sub-tree is skipped";

    // Showing room switches on what is below it and then respects lamp's own false flag, which
    // covers bulb as well. Without that, showing a parent would reveal objects that were hidden on
    // purpose.
    so("room")->set表示可(true);
    for (auto* n : {"room", "door", "lock", "dial"}) EXPECT_TRUE(shown(n)) << n;
    EXPECT_FALSE(shown("lamp"));
    EXPECT_FALSE(shown("bulb"));
    EXPECT_FALSE(so("lamp")->_表示可);

    so("lamp")->set表示可(true);
    EXPECT_TRUE(shown("lamp"));
    EXPECT_TRUE(shown("bulb"));
}

TEST_F(SceneObjectTest, UntappableParentSwitchesOffEveryTapBelowAndBackExceptOwnUntappables) {
    so("room")->setタップ可(false);
    for (auto* n : {"room", "door", "lamp", "lock", "dial"}) EXPECT_FALSE(takesTaps(n)) << n;
    // lamp is left out here because it has no button.
    for (auto* n : {"door", "lock", "dial"}) EXPECT_FALSE(buttonOn(n)) << n;
    EXPECT_TRUE(so("door")->_タップ可);
    EXPECT_EQ(tap("door"), 0);

    // lock keeps its own false flag, so it and dial stay off when room comes back. Setting lock to
    // true is what frees dial.
    so("room")->setタップ可(true);
    EXPECT_TRUE(takesTaps("door"));
    EXPECT_TRUE(buttonOn("door"));
    EXPECT_EQ(tap("door"), 1);
    EXPECT_FALSE(takesTaps("lock"));
    EXPECT_FALSE(buttonOn("lock"));
    EXPECT_FALSE(takesTaps("dial")) << "below an object whose own flag is false";
    EXPECT_FALSE(buttonOn("dial"));
    EXPECT_EQ(tap("dial"), 0);

    so("lock")->setタップ可(true);
    EXPECT_EQ(tap("dial"), 1);
}

TEST_F(SceneObjectTest, SetActiveSkipsWhatIsUnchanged) {
    struct Case {
        const char* what;
        bool visible, tappable;  // before
        bool b;
        bool visibleAfter, tappableAfter;
    };
    // An object counts as active when it is both visible and tappable, and a request that matches
    // the present state is skipped. Visible but untappable is already "not active", so switching
    // it off leaves it visible. Switching it on differs from the present state and sets both
    // flags.
    const Case cases[] = {
        {"visible, untappable, off: not active already, stays visible", true, false, false, true, false},
        {"hidden, tappable, off: stays tappable", false, true, false, false, true},
        {"visible, untappable, on: only tapping switches on", true, false, true, true, true},
        {"active, off", true, true, false, false, false},
        {"inactive, on", false, false, true, true, true},
        {"active, on: nothing", true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* door = so("door");
        // Both setters are forced so that the graphic and the button agree with the flags,
        // whatever the previous row left behind.
        door->set表示可(c.visible, true);
        door->setタップ可(c.tappable, true);
        door->setアクティブ(c.b);
        EXPECT_EQ(door->_表示可, c.visibleAfter);
        EXPECT_EQ(door->_タップ可, c.tappableAfter);
        EXPECT_EQ(shown("door"), c.visibleAfter);
        EXPECT_EQ(buttonOn("door"), c.tappableAfter);
        EXPECT_EQ(door->getアクティブ(), c.visibleAfter && c.tappableAfter);
    }
}

TEST_F(SceneObjectTest, AlphaKeepsColourAndTheSameValueChangesNothing) {
    SceneObject* other = so("other");
    plat::Graphic* g = graphicOf("other");
    // Changed behind the object's back, so that a skipped call shows: the object still holds 0.5,
    // and setting 0.5 must leave this 0.9 alone.
    g->color.a = 0.9f;
    other->setアルファ(0.5f);
    EXPECT_FLOAT_EQ(g->color.a, 0.9f) << "0.5 is what the object holds: nothing happens";

    other->setアルファ(0.25f);
    EXPECT_FLOAT_EQ(other->getアルファ(), 0.25f);
    EXPECT_FLOAT_EQ(g->color.a, 0.25f);
    EXPECT_FLOAT_EQ(g->color.r, 1.0f);
    // The scene gives the colour as ff8000, so green is 0x80, or 128 of 255. Setting alpha must
    // leave the three colour parts as they were.
    EXPECT_NEAR(g->color.g, 128 / 255.0f, 1e-4);
    EXPECT_FLOAT_EQ(g->color.b, 0.0f);
}

TEST_F(SceneObjectTest, FadeEndsOnTheFirstFrameWhenMoreThan99PercentHavePassed) {
    SceneObject* other = so("other");
    plat::TaskRef fade = engine.startRoutine(other, other->フェード(0, 1, 1.0f));
    EXPECT_FLOAT_EQ(other->getアルファ(), 0.0f) << "the first step applies the start value";
    // One second is 24 frames. At frame 23 the share is 23/24, about 0.958, which is below 0.99,
    // so the fade goes on. Frame 24 passes the limit and sets the end value exactly.
    engine.runFrames(23);
    EXPECT_FALSE(fade.done());
    EXPECT_NEAR(other->getアルファ(), 23 / 24.0f, 1e-4);
    engine.step();
    EXPECT_TRUE(fade.done());
    EXPECT_FLOAT_EQ(other->getアルファ(), 1.0f);
    EXPECT_FLOAT_EQ(graphicOf("other")->color.a, 1.0f);
}

TEST_F(SceneObjectTest, FadesThatEndOnTheirFirstStep) {
    struct Case {
        const char* what;
        float start, end, second;
    };
    const Case cases[] = {
        {"start equals end", 0.3f, 0.3f, 2.0f},
        {"no time", 0.0f, 0.8f, 0.0f},
        {"negative time", 1.0f, 0.2f, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* other = so("other");
        // Differs from the end value in each row, so a fade that finished without writing its
        // result would be noticed.
        other->setアルファ(0.6f);
        plat::TaskRef fade = engine.startRoutine(other, other->フェード(c.start, c.end, c.second));
        EXPECT_TRUE(fade.done());
        EXPECT_FLOAT_EQ(other->getアルファ(), c.end);
    }
}

TEST_F(SceneObjectTest, FadeOutReportsOneValueThenCompletionAfterTheFade) {
    SceneObject* other = so("other");
    std::vector<std::string> seen;
    adv::IntObserver observer{[&](int v) { seen.push_back("next " + std::to_string(v)); },
                              [&] { seen.push_back("completed"); }};
    // The fade out starts from full alpha, not from the 0.5 the object had, and needs 24 frames.
    // The observer gets its value and then the completion, in that order.
    plat::TaskRef run = engine.startRoutine(node("Canvas"), other->フェードアウト(observer, 1.0f));
    EXPECT_FLOAT_EQ(other->getアルファ(), 1.0f);
    engine.runFrames(24);
    EXPECT_FLOAT_EQ(other->getアルファ(), 0.0f);
    engine.runFrames(2);
    EXPECT_TRUE(run.done());
    EXPECT_EQ(seen, (std::vector<std::string>{"next 1", "completed"}));
}

TEST_F(SceneObjectTest, AFadeWhoseObjectDiesEndsAndStillReports) {
    SceneObject* other = so("other");
    bool completed = false;
    // Both routines belong to Canvas, so destroying the faded object does not end them by itself.
    // Two seconds would take 48 frames, yet after ten both are done, and the one with an observer
    // has still reported.
    plat::TaskRef run = engine.startRoutine(node("Canvas"), other->フェードイン({nullptr, [&] { completed = true; }}, 2.0f));
    plat::TaskRef bare = engine.startRoutine(node("Canvas"), other->フェード(0, 1, 2.0f));
    engine.runFrames(5);
    engine.destroy(node("other"));
    engine.runFrames(5);
    EXPECT_TRUE(run.done());
    EXPECT_TRUE(completed);
    EXPECT_TRUE(bare.done()) << "a fade run by another owner stops when its object is gone";
}

TEST_F(SceneObjectTest, ALaterHandlerReplacesTheEarlierOne) {
    int first = 0, second = 0;
    SceneObject* seenObject = nullptr;
    so("door")->onClick([&](SceneObject*) { ++first; });
    so("door")->onClick([&](SceneObject* o) {
        ++second;
        seenObject = o;
    });
    // Setting a handler replaces the listener instead of adding one. With two listeners a tap
    // would raise both counters.
    EXPECT_EQ(node("door")->getComponent<plat::Button>()->listenerCount(), 1u);
    EXPECT_EQ(tap("door"), 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(seenObject, so("door"));
    EXPECT_TRUE(so("door")->getOnClick());
}

TEST_F(SceneObjectTest, HandlerOnAnObjectWithoutAButtonAddsOneThatTakesTaps) {
    int taps = 0;
    ASSERT_EQ(node("other")->getComponent<plat::Button>(), nullptr);
    so("other")->onClick([&](SceneObject*) { ++taps; });
    // The object had a picture but no Button, and setting the handler adds one.
    ASSERT_NE(node("other")->getComponent<plat::Button>(), nullptr);
    EXPECT_EQ(tap("other"), 1);
    EXPECT_EQ(taps, 1);
}

TEST_F(SceneObjectTest, StoredValuesArePassedBehindTheObject) {
    std::vector<std::string> calls;
    // Values given after the handler are stored and passed behind the object at each tap. The
    // second handler takes over, so the two taps give "door:2" and "door:7x".
    so("door")->onClick([&](SceneObject* o, const std::string& level) { calls.push_back(o->name() + ":" + level); },
                        std::string("2"));
    tap("door");
    so("door")->onClick([&](SceneObject* o, int a, const char* b) { calls.push_back(o->name() + ":" + std::to_string(a) + b); },
                        7, "x");
    tap("door");
    EXPECT_EQ(calls, (std::vector<std::string>{"door:2", "door:7x"}));
}

TEST_F(SceneObjectTest, EveryTapStartsItsOwnStepSequenceWhoseFirstStepRunsInTheTap) {
    int started = 0, ended = 0;
    // A capturing coroutine lambda: its captures must outlive the tap that started it.
    so("door")->onClickCoroutine([&started, &ended](SceneObject*) -> plat::Routine {
        ++started;
        co_await plat::wait_seconds(1.0);
        ++ended;
    });
    tap("door");
    EXPECT_EQ(started, 1);
    engine.runFrames(6);
    tap("door");
    EXPECT_EQ(started, 2);
    EXPECT_EQ(ended, 0);
    // The first sequence began at frame 0 and is due at frame 24; the second began at frame 6 and
    // is due at frame 30. This run ends at frame 25, where only the first is over, and the next
    // six frames reach the second.
    engine.runFrames(19);
    EXPECT_EQ(ended, 1);
    engine.runFrames(6);
    EXPECT_EQ(ended, 2);

    tap("door");
    // The waiting sequence still has to add to ended through a capture of the handler being
    // replaced, so that handler's captures must stay alive until the sequence finishes.
    so("door")->onClick([](SceneObject*) {});
    engine.runFrames(25);
    EXPECT_EQ(ended, 3) << "a sequence outlives the replacement of the handler that started it";
}

TEST_F(SceneObjectTest, CoroutineHandlersWithStoredValues) {
    std::vector<std::string> calls;
    so("door")->onClickCoroutine(
        [&calls](SceneObject* o, std::string level, int n) -> plat::Routine {
            // The string and the number are taken by value and are therefore still there after the
            // wait.
            co_await plat::wait_frames(1);
            calls.push_back(o->name() + level + std::to_string(n));
        },
        std::string(":"), 3);
    tap("door");
    engine.runFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"door:3"}));
}

TEST_F(SceneObjectTest, AThrowingHandlerIsLoggedAndTheFrameGoesOn) {
    so("door")->onClick([](SceneObject*) { throw std::runtime_error("broken"); });
    // The queued tap is delivered inside step, so the exception is raised in the middle of a
    // frame. It must be caught there and logged once.
    engine.queueTap(centreOf("door"));
    EXPECT_NO_THROW(engine.step());
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "broken"), 1u);
}

TEST_F(SceneObjectTest, PictureByPathKeepsTheSpriteWhenThePathNamesNoPicture) {
    // Makes the path known to the resources without a picture file. The path used further down is
    // not known, so it is logged and the old sprite stays.
    plat::Resources::current().addKnown("Images/hint_2");
    so("other")->set画像("Images/hint_2");
    plat::Image* img = node("other")->getComponent<plat::Image>();
    ASSERT_TRUE(img->sprite.has_value());
    EXPECT_EQ(img->sprite->path, "Images/hint_2");

    so("other")->set画像("Images/no_such_picture");
    EXPECT_EQ(img->sprite->path, "Images/hint_2");
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "Images/no_such_picture"), 1u);

    plat::Sprite s;
    s.path = "given";
    // A sprite handed over directly is not looked up, so its path need not be known.
    so("other")->set画像(s);
    EXPECT_EQ(img->sprite->path, "given");
    so("other")->setColor({0, 0, 1, 1});
    EXPECT_EQ(img->color, (plat::Color{0, 0, 1, 1}));
}

TEST_F(SceneObjectTest, PositionSettersMoveTheAnchoredPosition) {
    SceneObject* door = so("door");
    door->setPosition(10, 20);
    // Setting one coordinate keeps the other: (10, 20) becomes (-5, 20), and setY(7) then gives
    // (-5, 7). recttransform gives the node's own rect, so both views agree.
    door->setX(-5);
    EXPECT_FLOAT_EQ(door->recttransform().x, -5);
    EXPECT_FLOAT_EQ(door->recttransform().y, 20);
    door->setY(7);
    EXPECT_FLOAT_EQ(node("door")->rect.x, -5);
    EXPECT_FLOAT_EQ(node("door")->rect.y, 7);
}

TEST_F(SceneObjectTest, AccessorsAddTheComponentWhenMissing) {
    SceneObject* room = so("room");
    EXPECT_EQ(room->image(), node("room")->getComponent<plat::Image>());
    EXPECT_EQ(room->graphic(), room->image());
    plat::Node* bare = node("Canvas")->addChild("bare");
    auto* b = bare->addComponent<SceneObject>();
    // On a bare node, asking for the graphic adds an Image, and image() then returns that same
    // one. With the Button and the SceneObject that makes three components, so repeated calls add
    // nothing more.
    EXPECT_NE(b->graphic(), nullptr);
    EXPECT_EQ(b->image(), b->graphic());
    EXPECT_NE(b->button(), nullptr);
    EXPECT_EQ(bare->components().size(), 3u);
    b->setName("renamed");
    EXPECT_EQ(bare->name(), "renamed");
}

}  // namespace
