/*
 * Drives the scene manager through registering, loading, unloading and looking up scenes, and
 * checks the order of component hooks against a journal. Entries read id.event@frame, with frame 0
 * for what happens before the first step. Requests are queued and applied at the end of a frame,
 * while loadNow acts at once; components wake when their scene is built and start at the beginning
 * of the next frame. Later tests use separate managers over temporary folders, to show when scene
 * files are read and where their errors appear.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core_fixture.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Registers three small scenes before each test without loading them. Each has one Probe whose id
// marks its journal entries, and st0 has no build number.
class SceneRegistry : public CoreTest {
protected:
    void SetUp() override {
        addScene("scene MyGameAsset/Scene/gameenv build=0\nnode env\n  Probe id=env\n", "gameenv.scene");
        addScene("scene MyGameAsset/Scene/title build=1\nnode title\n  Probe id=title\n", "title.scene");
        addScene("scene MyGameAsset/Scene/st0\nnode st0\n  Probe id=st0\n", "st0.scene");
    }
    plat::SceneManager& scenes() { return engine.scenes(); }
};

// A scene answers to its full path or to the last part of it. A partial path such as
// Scene/gameenv, or a mere prefix such as game, finds nothing.
TEST_F(SceneRegistry, KnowsScenesByPathShortNameAndBuildNumber) {
    EXPECT_TRUE(scenes().knows("MyGameAsset/Scene/gameenv"));
    EXPECT_TRUE(scenes().knows("gameenv"));
    EXPECT_FALSE(scenes().knows("Other/Scene/gameenv"));
    EXPECT_FALSE(scenes().knows("Scene/gameenv"));
    EXPECT_FALSE(scenes().knows("game"));
    EXPECT_EQ(scenes().nameOfBuild(1), "MyGameAsset/Scene/title");
    EXPECT_EQ(scenes().nameOfBuild(7), std::nullopt);
    // The list is sorted by path and not by registration: st0 was added last but comes before
    // title.
    EXPECT_THAT(scenes().knownScenes(),
                ElementsAre("MyGameAsset/Scene/gameenv", "MyGameAsset/Scene/st0", "MyGameAsset/Scene/title"));
}

TEST_F(SceneRegistry, PathAndShortNameAreTheSameScene) {
    ASSERT_TRUE(scenes().requestLoad("gameenv", false));
    // The request alone loads nothing; the step applies it at the end of its frame.
    engine.step();
    EXPECT_TRUE(scenes().isLoaded("MyGameAsset/Scene/gameenv"));
    EXPECT_EQ(scenes().loaded("gameenv"), scenes().loaded("MyGameAsset/Scene/gameenv"));
    EXPECT_EQ(scenes().loaded("gameenv")->name(), "gameenv");
    EXPECT_EQ(scenes().loaded("gameenv")->buildIndex(), 0);
}

TEST_F(SceneRegistry, LoadsByBuildNumber) {
    ASSERT_TRUE(scenes().requestLoad(1, false));
    engine.step();
    EXPECT_TRUE(scenes().isLoaded("title"));
    // A number nobody uses is refused at once with false and a log line, so the caller need not
    // wait for the frame to end.
    EXPECT_FALSE(scenes().requestLoad(9, false));
    EXPECT_THAT(logErrors(), ElementsAre("no scene has build number 9"));
}

TEST_F(SceneRegistry, UnknownNamesAreLoggedAndChangeNothing) {
    EXPECT_FALSE(scenes().requestLoad("nowhere", false));
    // title is registered but not loaded, and unloading goes by what is loaded.
    EXPECT_FALSE(scenes().requestUnload("title"));
    // The last part matches a known short name, but a name with a slash has to match the full
    // path.
    EXPECT_EQ(scenes().loadNow("Other/gameenv", true), nullptr);
    EXPECT_FALSE(scenes().hasPending());
    EXPECT_THAT(logErrors(), ElementsAre("scene not found: nowhere", "scene to unload is not loaded: title",
                                         "scene not found: Other/gameenv"));
}

// Short names and build numbers are keys across scenes with different paths, so a clash is refused
// and the error names the present owner.
TEST_F(SceneRegistry, RefusesASecondSceneWithTheSameShortNameOrBuildNumber) {
    EXPECT_THAT(scenes().addSceneText("scene Other/gameenv\n", "other.scene"),
                ElementsAre("other.scene:1: scene name 'gameenv' is already used by MyGameAsset/Scene/gameenv"));
    EXPECT_THAT(scenes().addSceneText("scene Other/boot build=1\n", "boot.scene"),
                ElementsAre("boot.scene:1: build number 1 is already used by MyGameAsset/Scene/title"));
    // A refused scene leaves nothing behind, not even its own unused short name.
    EXPECT_FALSE(scenes().knows("boot"));
    // The same path again replaces the description (a reloaded file).
    EXPECT_THAT(scenes().addSceneText("scene MyGameAsset/Scene/st0\nnode again\n", "st0.scene"), IsEmpty());
    scenes().loadNow("st0", false);
    EXPECT_NE(node("again"), nullptr);
}

TEST_F(SceneRegistry, SingleLoadReplacesAdditiveLoadAddsUnloadRemoves) {
    scenes().loadNow("gameenv", false);
    scenes().requestLoad("title", false);
    engine.step();
    EXPECT_FALSE(scenes().isLoaded("gameenv"));
    EXPECT_TRUE(scenes().isLoaded("title"));
    // env wakes at frame 0 through loadNow, starts in frame 1, and is destroyed at the end of that
    // same frame when the single load of title is applied.
    EXPECT_THAT(journalOf("env"), ElementsAre("env.awake@0", "env.start@1", "env.destroy@1"));

    scenes().requestLoad("st0", true);
    engine.step();
    EXPECT_TRUE(scenes().isLoaded("title"));
    EXPECT_TRUE(scenes().isLoaded("st0"));

    scenes().requestUnload("title");
    engine.step();
    EXPECT_FALSE(scenes().isLoaded("title"));
    EXPECT_TRUE(scenes().isLoaded("st0"));
    // title arrived at the end of frame 1, so it starts in frame 2. The additive load in that
    // frame leaves it alone, and the unload takes it at the end of frame 3.
    EXPECT_THAT(journalOf("title"), ElementsAre("title.awake@1", "title.start@2", "title.destroy@3"));
}

TEST_F(SceneRegistry, PersistentNodesSurviveASingleLoad) {
    addScene("scene keep\nnode holder\n  Probe id=holder\n  node keeper\n    Probe id=keeper\nnode other\n  Probe id=other\n",
             "keep.scene");
    scenes().loadNow("keep", false);
    plat::Node* keeper = node("keeper");
    // Marking a child keeps its whole root.
    scenes().dontDestroyOnLoad(keeper);
    // Weak handles are needed because the load destroys some of these nodes, and a raw pointer
    // couldn't tell which ones are gone.
    plat::Weak<plat::Node> held(keeper);
    plat::Weak<plat::Node> other(node("other"));

    scenes().requestLoad("title", false);
    // The first frame applies the load at its end; the second shows that the kept components run
    // on without starting again.
    engine.runFrames(2);
    ASSERT_TRUE(held);
    EXPECT_FALSE(other);
    EXPECT_FALSE(scenes().isLoaded("keep"));
    // The node keeps its identity and only changes scene, so the same pointer is found under the
    // persistent scene.
    EXPECT_EQ(held->scene(), &scenes().persistentScene());
    EXPECT_EQ(scenes().findActive("keeper"), held.get());
    // Moving over causes no second awake or start and no destroy, unlike the unmarked root beside
    // it.
    EXPECT_THAT(journalOf("keeper"), ElementsAre("keeper.awake@0", "keeper.start@1"));
    EXPECT_THAT(journalOf("other"), ElementsAre("other.awake@0", "other.start@1", "other.destroy@1"));

    // And another single load after that.
    scenes().requestLoad("st0", false);
    engine.step();
    EXPECT_TRUE(held);
}

TEST_F(SceneRegistry, RequestsApplyAtTheEndOfTheFrameAndStartsAtTheBeginningOfTheNext) {
    scenes().loadNow("gameenv", false);
    auto* hook = node("env")->addComponent<Hook>();
    // Begins as true so that the check below fails if the hook never reaches frame 2.
    bool loadedDuringUpdate = true;
    hook->onUpdate = [&] {
        note("hook", "update");
        if (engine.frameCount() == 2) {
            scenes().requestLoad("title", true);
            loadedDuringUpdate = scenes().isLoaded("title");
        }
    };
    engine.runFrames(3);
    EXPECT_FALSE(loadedDuringUpdate);
    // The request made during the update of frame 2 wakes title at the end of that frame. Its
    // start then runs in frame 3 ahead of the updates, so title.start@3 precedes hook.update@3.
    EXPECT_THAT(journal(), ElementsAre("env.awake@0", "env.start@1", "hook.update@1", "hook.update@2",
                                       "title.awake@2", "title.start@3", "hook.update@3"));
}

// Look-ups by name go through an index of each scene that follows every change of its nodes.
TEST_F(SceneRegistry, NodesAreFoundByNameAfterEveryChangeOfTheTree) {
    // Three nodes share the name x: an inactive one first under a, one below y, and one under b.
    // Each change below shifts which of them a look-up should return.
    addScene("scene names\nnode a\n  node x inactive\n  node y\n    node x\nnode b\n  node x\n", "names.scene");
    plat::Scene* s = scenes().loadNow("names", false);
    ASSERT_NE(s, nullptr);
    plat::Node* a = s->findRoot("a");
    plat::Node* b = s->findRoot("b");
    plat::Node* hidden = a->children()[0].get();
    plat::Node* underY = a->children()[1]->children()[0].get();
    // The first in pre-order whose ancestors are all active; inactive ones count for findAny.
    EXPECT_EQ(scenes().findActive("x"), underY);
    EXPECT_EQ(scenes().findAny("x"), hidden);
    // The x below y is still switched on itself, but its parent isn't, so the search passes on to
    // the one under b.
    a->children()[1]->setActive(false);
    EXPECT_EQ(scenes().findActive("x"), b->children()[0].get());
    hidden->setActive(true);
    EXPECT_EQ(scenes().findActive("x"), hidden);

    hidden->setName("zz");
    EXPECT_EQ(scenes().findActive("zz"), hidden);
    // The renamed node has left the entries for x, and the one below y is still hidden by its
    // parent, which leaves b's child.
    EXPECT_EQ(scenes().findActive("x"), b->children()[0].get());
    plat::Node* added = b->addChild("late");
    EXPECT_EQ(scenes().findActive("late"), added);
    // detachChild hands over ownership, so the reset destroys the node immediately. The index must
    // drop it then, or the next look-up would return a dangling pointer.
    b->detachChild(added).reset();
    EXPECT_EQ(scenes().findActive("late"), nullptr);
    // Moving a root to the persistent scene must take its name out of one index and into the
    // other: a look-up over the scenes finds b, one within s no longer does.
    scenes().dontDestroyOnLoad(b);
    EXPECT_EQ(scenes().findActive("b"), b);
    EXPECT_EQ(s->findRoot("b"), nullptr);
    EXPECT_THAT(s->named("b"), IsEmpty());
    EXPECT_EQ(scenes().findActive("nowhere"), nullptr);
}

// A kept scene's types are looked up once, yet a type or role added later counts at the next load.
TEST_F(SceneRegistry, AKeptSceneIsBuiltAgainByWhatTheRegistryKnowsNow) {
    addScene("scene kept\nnode screen\n  rect stretch\n  node zone\n    LateProbe id=late\n  node panel\n    LateView\n",
             "kept.scene");
    auto& registry = plat::ComponentRegistry::instance();
    // Clears the log first, so each attempt is judged by its own messages. The load is not
    // additive, so a successful build replaces the previous copy.
    auto build = [&] {
        plat::Log::clear();
        return scenes().loadNow("kept", false);
    };
    auto zone = [](plat::Scene* s) { return s->findRoot("screen")->children()[0].get(); };
    auto panel = [](plat::Scene* s) { return s->findRoot("screen")->children()[1].get(); };
    // The first build has to fail, which relies on LateProbe not having been registered under that
    // name before.
    EXPECT_EQ(build(), nullptr);
    EXPECT_THAT(logErrors(), ::testing::Contains(::testing::HasSubstr("unknown component type 'LateProbe'")));

    registry.add<Probe>("LateProbe");
    registry.add<View>("LateView");
    // The scene text was not added again. The failed attempt must not have fixed the type as
    // unknown, or this build would fail too.
    plat::Scene* s = build();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(zone(s)->getComponent<Probe>(), nullptr);
    EXPECT_EQ(zone(s)->getComponent<Probe>()->id, "late");
    EXPECT_THAT(logErrors(), IsEmpty());
    // Without a layout role the panel, which has no rect line of its own, comes out stretched.
    // This is the state the role changes below.
    EXPECT_TRUE(panel(s)->rect.stretch);

    // Now a view: it waits off screen.
    registry.setLayoutRole("LateView", plat::ComponentRegistry::LayoutRole::View);
    s = build();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(panel(s)->rect.stretch);
    EXPECT_GE(panel(s)->rect.x, 2000.f);
}

// Components that die before their start hook leave the ones beside them to start in order,
// whether they die between frames or in another's start hook.
TEST_F(SceneRegistry, AComponentThatDiesBeforeItStartsIsLeftOut) {
    addScene("scene waiting\nnode a\n  Probe id=a\nnode b\n  Probe id=b\n  node b2\n    Probe id=b2\nnode c\n  Probe id=c\n",
             "waiting.scene");
    plat::Scene* s = scenes().loadNow("waiting", false);
    ASSERT_NE(s, nullptr);
    // Gone at once, not at the end of a frame.
    s->detachRoot(node("b")).reset();
    // Destroys another node from inside its own start hook, while the list of waiting starts is
    // being worked through.
    class KillsOnStart : public plat::Component {
    public:
        plat::Node* victim = nullptr;
        void start() override {
            note("killer", "start");
            // Only a node that still has a parent is removed, as the parent is what gives up
            // ownership.
            if (plat::Node* p = victim->parent()) p->detachChild(victim).reset();
        }
    };
    auto* killer = node("c")->addComponent<KillsOnStart>();
    // Built by hand so that its id is set before attach, which wakes the component and writes the
    // id to the journal.
    auto later = std::make_unique<Probe>();
    later->id = "later";
    killer->victim = node("a")->addChild("later");
    killer->victim->attach(std::move(later));
    engine.runFrames(2);
    // Starts follow the order of waking, not the tree: later sits under a but woke last, so it
    // would start after killer. It is destroyed in that hook and leaves no later.start, while a
    // and c start as usual.
    EXPECT_THAT(journal(), ElementsAre("a.awake@0", "b.awake@0", "b2.awake@0", "c.awake@0", "b2.destroy@0",
                                       "b.destroy@0", "later.awake@0", "a.start@1", "c.start@1", "killer.start@1",
                                       "later.destroy@1"));
}

TEST_F(SceneRegistry, RequestsFromAStepSequenceApplyInTheSameFrame) {
    scenes().loadNow("gameenv", false);
    // The manager comes in as a parameter and not as a capture, because captures live in the
    // lambda object and not in the coroutine's own frame.
    auto seq = [](plat::SceneManager& s) -> plat::Routine {
        co_await plat::wait_frames(2);
        note("seq", "request");
        s.requestLoad("title", true);
    };
    engine.startRoutine(node("env"), seq(scenes()));
    engine.runFrames(3);
    // Started before frame 1, the routine waits two frames and resumes in frame 2. Its request
    // still makes the end of that frame, so title wakes at 2 and starts at 3.
    EXPECT_THAT(journal(), ElementsAre("env.awake@0", "env.start@1", "seq.request@2", "title.awake@2", "title.start@3"));
}

TEST_F(SceneRegistry, RequestsFromCreationHooksWaitForTheNextFrame) {
    // Asks for a further scene while its own is still being created, that is, while the manager is
    // applying requests.
    class LoadsOnAwake : public plat::Component {
    public:
        void awake() override {
            note("chain", "awake");
            plat::Engine::current()->scenes().requestLoad("st0", true);
        }
    };
    plat::ComponentRegistry::instance().add<LoadsOnAwake>("LoadsOnAwake");
    addScene("scene chain\nnode c\n  LoadsOnAwake\n", "chain.scene");
    scenes().requestLoad("chain", true);
    engine.step();
    EXPECT_TRUE(scenes().isLoaded("chain"));
    EXPECT_FALSE(scenes().isLoaded("st0"));
    // The new request stays queued and is not taken up in the same pass. Otherwise a scene that
    // asks for itself could keep a single frame going without end.
    EXPECT_TRUE(scenes().hasPending());
    engine.step();
    EXPECT_TRUE(scenes().isLoaded("st0"));
    EXPECT_THAT(journal(), ElementsAre("chain.awake@1", "st0.awake@2"));
}

// Scene data whose components each add their own scene as they wake: one more copy a frame,
// not one per component and copy.
TEST_F(SceneRegistry, TheSameLoadAskedForTwiceBeforeTheFrameEndsLoadsOnce) {
    // Each instance asks for one more copy of the scene it belongs to, so a copy makes three
    // identical requests as it wakes.
    class AddsItsScene : public plat::Component {
    public:
        void awake() override { plat::Engine::current()->scenes().requestLoad("echo", true); }
    };
    plat::ComponentRegistry::instance().add<AddsItsScene>("AddsItsScene");
    addScene("scene echo\nnode a\n  AddsItsScene\nnode b\n  AddsItsScene\n  AddsItsScene\n", "echo.scene");
    scenes().loadNow("echo", true);
    engine.runFrames(6);
    size_t copies = 0;
    for (const auto& s : scenes().scenes()) copies += s->name() == "echo" ? 1 : 0;
    // One copy from loadNow plus one for each of six frames gives 7. If the three requests of each
    // copy counted separately, the total would be 1 + 3 + 9 + ... + 729 = 1093.
    EXPECT_EQ(copies, 7u);
}

// What comes between two requests for a scene decides whether the second one still counts.
TEST_F(SceneRegistry, ALoadAskedForAgainAfterWhatUndoesItLoadsAgain) {
    struct Case {
        const char* between;
        bool titleAddedTwice;
    };
    // Only an unload of title or a single load undoes the first request, so the second must then
    // load again. With nothing in between, or just an additive load of another scene, the second
    // one is dropped.
    const Case cases[] = {{"", false}, {"unload title", true}, {"replace with st0", true}, {"add st0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.between);
        const std::string between = c.between;
        // A single load at the top of each round clears away what the previous round left loaded.
        scenes().loadNow("gameenv", false);
        if (between == "unload title") scenes().loadNow("title", true);
        // The unload case has already woken a title by hand, and that entry must not be counted.
        journal().clear();
        scenes().requestLoad("title", true);
        if (between == "unload title") scenes().requestUnload("title");
        if (between == "replace with st0") scenes().requestLoad("st0", false);
        if (between == "add st0") scenes().requestLoad("st0", true);
        scenes().requestLoad("title", true);
        engine.step();
        // Counts wakings and not loaded scenes: in the undo cases the first copy is created and
        // then removed within the same step, so only the journal shows both.
        const auto titles = std::count_if(journal().begin(), journal().end(),
                                          [](const std::string& line) { return line.starts_with("title.awake@"); });
        EXPECT_EQ(titles, c.titleAddedTwice ? 2 : 1);
    }
}

// A copy that puts itself away on creation: nothing after it on its node, and none of its
// children, is created, started or destroyed as if it had lived.
TEST_F(SceneRegistry, ANodeSwitchedOffWhileItIsCreatedKeepsTheRestOfItAsleep) {
    // Switches its node off and asks for its destruction from its own awake hook, before the
    // siblings and children behind it have woken.
    class SwitchesOff : public plat::Component {
    public:
        void awake() override {
            note("copy", "awake");
            node().setActive(false);
            plat::Engine::current()->destroy(&node());
        }
    };
    plat::ComponentRegistry::instance().add<SwitchesOff>("SwitchesOff");
    addScene("scene twice\nnode copy\n  SwitchesOff\n  Probe id=sibling\n  node child\n    Probe id=child\n"
             "node beside\n  Probe id=beside\n",
             "twice.scene");
    scenes().requestLoad("twice", true);
    engine.runFrames(2);
    // Neither sibling nor child appears, not even with a destroy, since they never woke. The root
    // beside them wakes and starts normally.
    EXPECT_THAT(journal(), ElementsAre("copy.awake@1", "beside.awake@1", "beside.start@2"));
    EXPECT_EQ(node("copy"), nullptr);
}

TEST_F(SceneRegistry, DestroyRequestsRemoveNodesAtTheEndOfTheFrame) {
    scenes().loadNow("gameenv", false);
    engine.step();
    plat::Weak<plat::Node> env(node("env"));
    engine.destroy(env.get());
    EXPECT_TRUE(env);
    // The request only marks the node. It stays valid and reachable for the rest of the frame, and
    // the next step removes it.
    EXPECT_TRUE(env->destroyed());
    engine.step();
    EXPECT_FALSE(env);
    EXPECT_THAT(journalOf("env"), ElementsAre("env.awake@0", "env.start@1", "env.destroy@2"));
}

TEST_F(SceneRegistry, InactiveNodesAwakeWhenFirstActivated) {
    addScene("scene lazy\nnode a\n  node b inactive\n    Probe id=b\n", "lazy.scene");
    scenes().loadNow("lazy", false);
    engine.step();
    EXPECT_THAT(journalOf("b"), IsEmpty());
    EXPECT_EQ(scenes().findActive("b"), nullptr);
    // The node helper finds b although it is inactive, while findActive doesn't. Switching it on
    // wakes the Probe right away, still at frame 1, and the start follows in frame 2.
    node("b")->setActive(true);
    EXPECT_EQ(scenes().findActive("b"), node("b"));
    engine.step();
    EXPECT_THAT(journalOf("b"), ElementsAre("b.awake@1", "b.start@2"));
}

TEST_F(SceneRegistry, ReadsEverySceneFileOfAFolder) {
    // The process id keeps test processes that run side by side out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("plat_core_scenes_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "sub");
    // Each temporary stream closes at the end of its statement, so the text is on disk before the
    // folder is read.
    std::ofstream(dir / "a.scene") << "scene Folder/alpha\nnode x\n";
    std::ofstream(dir / "sub" / "b.scene") << "scene Folder/beta\nnode y\n  rect 1\n";
    std::ofstream(dir / "notes.txt") << "not a scene";
    // A manager of its own, so the scenes registered by the fixture don't mix in.
    plat::SceneManager local;
    auto errors = local.addSceneDir(dir.string());
    EXPECT_TRUE(local.knows("alpha"));
    EXPECT_FALSE(local.knows("beta"));
    // Subfolders are read and notes.txt is skipped, as only the bad rect is reported. One bad file
    // does not keep alpha from being registered.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], (dir / "sub" / "b.scene").string() + ":3: rect takes x y w h, or stretch");
    std::filesystem::remove_all(dir);
    EXPECT_THAT(local.addSceneDir(dir.string()), ElementsAre(dir.string() + ":0: cannot read the scene folder"));
}

// A folder of scene files of its own, removed with the test.
class SceneFolder : public SceneRegistry {
protected:
    // The folder is made in the constructor and removed in the destructor, so it also goes away
    // when a failed assertion ends the test early.
    SceneFolder() : dir(std::filesystem::temp_directory_path() / ("plat_core_index_" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir);
    }
    ~SceneFolder() override { std::filesystem::remove_all(dir); }
    // Opening the file truncates it, so writing the same name again replaces its text. Tests rely
    // on this to see which version was read.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

TEST_F(SceneFolder, AFileIsKnownByItsSceneLineAndParsedAtItsFirstLoadOnly) {
    write("a.scene", "# the room\nscene Folder/alpha build=4\nnode before\n");
    plat::SceneManager local;
    // Indexing takes in only the text up to the scene line, which is enough for the path, the
    // short name and the build number.
    EXPECT_THAT(local.indexSceneDir(dir.string()), IsEmpty());
    EXPECT_TRUE(local.knows("alpha"));
    EXPECT_EQ(local.nameOfBuild(4), "Folder/alpha");
    // Read at the first load, not when the folder was indexed...
    write("a.scene", "scene Folder/alpha build=4\nnode first\n");
    plat::Scene* s = local.loadNow("alpha", false);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->findRoot("first"), nullptr);
    // ...and kept: a later load builds what that one parsed.
    write("a.scene", "scene Folder/alpha build=4\nnode second\n");
    // The pointer is fetched anew, because this single load replaces the scene that the old one
    // referred to.
    s = local.loadNow("alpha", false);
    ASSERT_NE(s, nullptr);
    // The file now says second, yet first is built: the parsed description was kept from the first
    // load.
    EXPECT_NE(s->findRoot("first"), nullptr);
    EXPECT_THAT(local.loadErrors(), IsEmpty());
}

TEST_F(SceneFolder, AFileWhoseNodesDoNotParseIsReportedWhenItsSceneLoads) {
    write("good.scene", "scene Folder/good\nnode g\n");
    write("bad.scene", "scene Folder/bad\nnode y\n  rect 1\n");
    plat::SceneManager local;
    // The bad rect comes after the scene line, so indexing both files reports nothing.
    EXPECT_THAT(local.indexSceneDir(dir.string()), IsEmpty());
    ASSERT_NE(local.loadNow("good", false), nullptr);
    // Asks for a single load, which would normally unload good. The file has to be parsed before
    // anything is removed, or this failure would leave no scene at all.
    EXPECT_EQ(local.loadNow("bad", false), nullptr);
    EXPECT_THAT(logErrors(), ElementsAre(file("bad.scene") + ":3: rect takes x y w h, or stretch",
                                         "scene not loaded: Folder/bad"));
    // Nothing was unloaded for it.
    EXPECT_TRUE(local.isLoaded("good"));
    EXPECT_THAT(local.loadErrors(), ElementsAre(file("bad.scene") + ":3: rect takes x y w h, or stretch"));
    // Asked for again, it says so again without reading the file twice.
    EXPECT_EQ(local.loadNow("bad", true), nullptr);
    // Still one entry: a repeated attempt logs the failure again but does not add the same error
    // to the list twice.
    EXPECT_THAT(local.loadErrors(), ElementsAre(file("bad.scene") + ":3: rect takes x y w h, or stretch"));
    EXPECT_EQ(logErrors().back(), "scene not loaded: Folder/bad");
}

TEST_F(SceneFolder, ErrorsUpToTheSceneLineAreReportedWhenTheFolderIsIndexed) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"node first\nscene Folder/late\n", ":1: the file must begin with 'scene PATH'"},
        {"# only a comment\n", ":1: the file must begin with 'scene PATH'"},
        {"scene\n", ":1: 'scene' needs the scene's path"},
        {"\n  scene Folder/indented\n", ":2: 'scene' must be the first statement, once, unindented"},
        {"scene Folder/x build=one\n", ":1: build must be a whole number"},
        {"scene Folder/x\tlayout=1,2\n", ":1: layout must be x,y,w,h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Empties the folder for each case, so that the one expected error can only come from the
        // current text.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        write("x.scene", c.text);
        plat::SceneManager local;
        EXPECT_THAT(local.indexSceneDir(dir.string()), ElementsAre(file("x.scene") + c.error));
        EXPECT_THAT(local.knownScenes(), IsEmpty());
    }
}

}  // namespace
}  // namespace coretest
