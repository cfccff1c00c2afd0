/*
 * Checks a notification registry that passes a named post to the components registered for that
 * name. The scene holds components whose handlers append a line to a shared list, and the tests
 * register them, post, and compare that list. The component types must be known before the scene
 * text is loaded, and the registry is fetched after the load so that its object is created in that
 * scene. Other tests remove, destroy or add observers between posts, or during one.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "fixture.h"
#include "framework/notification_center.h"
#include "platform/core/component_registry.h"

namespace {

using adv::NotificationCenter;

// Shared by the hearers, which the scene creates and the tests don't hold directly. The fixture
// clears it before each test.
std::vector<std::string> g_heard;

// Notes every "ping" it hears as "object:kind:sender[:data]".
template <char Kind>
class Hearer : public plat::Component, public NotificationCenter::Receiver {
public:
    // The handler is registered in the constructor but reads node() only when a post arrives, by
    // which time the component sits on its node.
    Hearer() {
        addNotificationHandler("ping", [this](const NotificationCenter::Notification& n) {
            std::string line = node().name() + ":" + Kind + ":" + (n.sender ? n.sender->node().name() : "none");
            // The value under "n" must be an int, because any_cast throws for another type. With 7
            // sent by c, HearerA on node a writes "a:A:c:7".
            if (n.data && n.data->contains("n")) line += ":" + std::to_string(std::any_cast<int>(n.data->at("n")));
            g_heard.push_back(line);
            // Runs after the line is recorded, so a test can change the observer list in the
            // middle of a post.
            if (onHear) onHear();
        });
    }
    std::function<void()> onHear;
};

// Has no handlers. It can still be registered or named as a sender, and a post to it leaves no
// line.
class Silent : public plat::Component {};

const char* kObservers = R"(scene Test/observers
node a
  HearerA
  HearerB
node b
  HearerA
node c
  Silent
)";

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

class NotificationTest : public ItemsFixture {
protected:
    NotificationTest() {
        auto& r = plat::ComponentRegistry::instance();
        r.add<Hearer<'A'>>("HearerA");
        r.add<Hearer<'B'>>("HearerB");
        r.add<Silent>("Silent");
        g_heard.clear();
    }
    void SetUp() override {
        load(kObservers, "Test/observers");
        center = NotificationCenter::instance();
        ASSERT_NE(center, nullptr);
    }
    // Takes the first component on the node. For a that is one of two hearers, yet registering it
    // makes both of them hear a post.
    plat::Component* observer(std::string_view name) { return node(name)->components().front().get(); }
    size_t infos(std::string_view text) { return linesContaining(plat::LogLevel::Info, text); }

    NotificationCenter* center = nullptr;
};

TEST_F(NotificationTest, TheFirstUseCreatesTheRegistryObjectAndLaterUsesShareIt) {
    plat::Node* made = engine.scenes().findActive("Quorbel Notification Center");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getComponent<NotificationCenter>(), center);
    EXPECT_EQ(made->scene(), engine.scenes().loaded("Test/observers"));
    EXPECT_EQ(NotificationCenter::instance(), center);

    // Its object went with its scene: the next use makes a new one in the scene now loaded.
    ASSERT_TRUE(engine.scenes().addSceneText("scene Test/next\nnode x\n", "next.scene").empty());
    // The new registry is told from the old by its scene; its pointer would prove nothing, since a
    // freed address can be used again.
    engine.scenes().loadNow("Test/next", false);
    NotificationCenter* again = NotificationCenter::instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->node().scene(), engine.scenes().loaded("Test/next"));
    EXPECT_TRUE(again->notifications.empty());
}

// Uses the plain fixture because the other one's SetUp asks for the registry and would create one
// before this scene is loaded.
TEST_F(ItemsFixture, ARegistryPlacedByTheSceneIsTheSharedOne) {
    load("scene Test/placed\nnode 通知\n  NotificationCenter\n", "Test/placed");
    NotificationCenter* placed = node("通知")->getComponent<NotificationCenter>();
    EXPECT_EQ(NotificationCenter::instance(), placed);
    EXPECT_EQ(engine.scenes().findActive("Quorbel Notification Center"), nullptr);
}

TEST_F(NotificationTest, APostReachesEveryHandlerOfEachObserverOnce) {
    center->AddObserver(observer("a"), "ping");
    center->AddObserver(observer("a"), "ping");
    // The third argument does not limit whom b listens to: b also hears the later post that has no
    // sender.
    center->AddObserver(observer("b"), "ping", observer("c"));
    center->AddObserver(observer("c"), "ping");
    center->PostNotification(observer("c"), "ping", NotificationCenter::Table{{"n", 7}});
    EXPECT_EQ(joined(g_heard), "a:A:c:7 a:B:c:7 b:A:c:7");
    g_heard.clear();
    center->PostNotification(nullptr, "ping");
    EXPECT_EQ(joined(g_heard), "a:A:none a:B:none b:A:none");
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, ""), 0u);
}

TEST_F(NotificationTest, RemovingTheLastObserverRemovesTheName) {
    center->AddObserver(observer("a"), "ping");
    center->AddObserver(observer("b"), "ping");
    center->RemoveObserver(observer("a"), "ping");
    // Removing an observer a second time, or from a name that has no list, changes nothing for b.
    center->RemoveObserver(observer("a"), "ping");
    center->RemoveObserver(observer("a"), "pong");
    center->PostNotification(nullptr, "ping");
    EXPECT_EQ(joined(g_heard), "b:A:none");
    center->RemoveObserver(observer("b"), "ping");
    // Removing the last observer erases the name itself, so the next post finds no list and logs
    // that.
    EXPECT_FALSE(center->notifications.contains("ping"));
    center->PostNotification(nullptr, "ping");
    EXPECT_EQ(infos("Notify list not found in PostNotification: ping"), 1u);
    EXPECT_EQ(joined(g_heard), "b:A:none");
}

TEST_F(NotificationTest, AnObserverThatDiedIsDroppedAtThePost) {
    center->AddObserver(observer("a"), "ping");
    center->AddObserver(observer("b"), "ping");
    engine.scenes().requestDestroy(node("a"));
    engine.scenes().applyPending();
    center->PostNotification(nullptr, "ping");
    EXPECT_EQ(joined(g_heard), "b:A:none");
    // A dead observer stays listed until a post comes across it. This post drops a and leaves b.
    EXPECT_EQ(center->notifications.at("ping").size(), 1u);

    // Emptied by a post, the list stays.
    engine.scenes().requestDestroy(node("b"));
    engine.scenes().applyPending();
    center->PostNotification(nullptr, "ping");
    ASSERT_TRUE(center->notifications.contains("ping"));
    EXPECT_TRUE(center->notifications.at("ping").empty());
    EXPECT_EQ(infos("Notify list not found"), 0u);
}

TEST_F(NotificationTest, AHandlerMayChangeTheListWhileThePostRuns) {
    auto* first = node("a")->getComponent<Hearer<'A'>>();
    // Runs inside the first handler of a. The two removals empty the list and the add starts it
    // again with c, all while the post is under way. c hears nothing from this post but is the one
    // entry left.
    first->onHear = [&] {
        center->RemoveObserver(observer("a"), "ping");
        center->RemoveObserver(observer("b"), "ping");
        center->AddObserver(observer("c"), "ping");
    };
    center->AddObserver(observer("a"), "ping");
    center->AddObserver(observer("b"), "ping");
    center->PostNotification(nullptr, "ping");
    // The post goes to the observers it began with; b's handler ran though b left meanwhile.
    EXPECT_EQ(joined(g_heard), "a:A:none a:B:none b:A:none");
    ASSERT_TRUE(center->notifications.contains("ping"));
    EXPECT_EQ(center->notifications.at("ping").size(), 1u);
}

TEST_F(NotificationTest, EmptyNamesAreRefusedWithTheirLines) {
    center->AddObserver(observer("a"), "");
    center->AddObserver(nullptr, "ping");
    center->PostNotification(nullptr, "");
    center->PostNotification(NotificationCenter::Notification(observer("a"), ""));
    EXPECT_EQ(infos("Null name specified for notification in AddObserver."), 1u);
    // A null observer is turned away before a list is made, which is why notifications is still
    // empty at the end.
    EXPECT_EQ(infos("Null observer specified for notification in AddObserver."), 1u);
    // Both forms of PostNotification make the same check, so the line appears twice.
    EXPECT_EQ(infos("Null name sent to PostNotification."), 2u);
    EXPECT_TRUE(center->notifications.empty());
    EXPECT_TRUE(g_heard.empty());
}

}  // namespace
