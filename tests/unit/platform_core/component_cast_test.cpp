#include <gtest/gtest.h>

#include "core_fixture.h"

namespace coretest {
namespace {

// A side the engine knows nothing of, at another place in each class that has it.
struct Tappable {
    virtual ~Tappable() = default;
    virtual int taps() const = 0;
    int counted = 0;
};

class Plain : public plat::Component {};
class Door : public plat::Component, public Tappable {
public:
    int taps() const override { return 1; }
};
class Bell : public Tappable, public plat::Component {
public:
    int taps() const override { return 2; }
};
class LoudProbe : public Probe {};

class ComponentCast : public CoreTest {};

// What a class was found to be is remembered; every later look-up must give what a cast gives.
TEST_F(ComponentCast, AsFindsTheSamePartACastFindsForEveryClassAgainAndAgain) {
    load("scene casts\nnode holder\n");
    plat::Node* n = engine.scenes().findAny("holder");
    ASSERT_NE(n, nullptr);
    std::vector<plat::Component*> all = {n->addComponent<Plain>(), n->addComponent<Door>(), n->addComponent<Bell>(),
                                         n->addComponent<Probe>(), n->addComponent<LoudProbe>(),
                                         n->addComponent<Door>(), n->addComponent<Bell>()};
    for (int round = 0; round < 3; ++round)
        for (plat::Component* c : all) {
            SCOPED_TRACE(typeid(*c).name());
            const Tappable* t = c->as<Tappable>();
            EXPECT_EQ(t, dynamic_cast<const Tappable*>(c));
            if (t) {
                EXPECT_EQ(t->taps(), dynamic_cast<const Tappable*>(c)->taps());
            }
            EXPECT_EQ(c->as<Probe>(), dynamic_cast<Probe*>(c));
            EXPECT_EQ(c->as<LoudProbe>(), dynamic_cast<LoudProbe*>(c));
        }
    EXPECT_EQ(n->getComponent<Tappable>(), dynamic_cast<Tappable*>(all[1]));
}

}  // namespace
}  // namespace coretest
