#include <gtest/gtest.h>

#include <string>

#include "stages/st4/tables.h"
#include "tests/support/scene_nodes.h"

// What stage 4's own valve and its replay need of the scene, beyond what the tables tell the
// common scene check.
namespace {

using porumea::test::Loaded;
using porumea::test::SceneNodes;

class St4Scene : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = SceneNodes::load(std::string(PORUMEA_SOURCE_DIR) + "/scenes/st4.scene");
        ASSERT_TRUE(scene_.errors.empty()) << scene_.errors.front();
    }
    const Loaded& at(const std::string& name) {
        const Loaded* l = scene_.at(name);
        if (!l) ADD_FAILURE() << "no " << name;
        static const Loaded none;
        return l ? *l : none;
    }
    SceneNodes scene_;
};

// The valve's close-up, its two turn zones in it, its five positions there; the pipe's pictures.
TEST_F(St4Scene, TheValveIsThere) {
    const auto& v = st4tables::valve();
    EXPECT_TRUE(at(v.view).view);
    for (const char* z : {v.down, v.up}) {
        EXPECT_TRUE(at(z).button) << z;
        EXPECT_EQ(at(z).parentView, v.view) << z;
    }
    EXPECT_EQ(at(v.opener).parentView, "up_14_room_pipe");
    for (const char* p : v.positions) EXPECT_EQ(at(p).parentView, v.view) << p;
    EXPECT_TRUE(at("14_room_pipe_cl").shown);
    for (const char* p : {"14_room_pipe_ani00", "14_room_pipe_ani01", "14_room_pipe_ani02", "14_room_pipe_ani03"}) {
        EXPECT_EQ(at(p).parentView, "up_14_room_pipe") << p;
        EXPECT_FALSE(at(p).shown) << p;
    }
}

// After a reload the opened spot inside the car shows with the closed one still shown beneath.
TEST_F(St4Scene, TheOpenedSpotLiesOverTheClosedOne) {
    const Loaded& open = at("15_room_car_up_ani06");
    const Loaded& closed = at("15_room_car_up_cl");
    EXPECT_GT(open.order, closed.order);
    ASSERT_TRUE(open.rect && closed.rect);
    EXPECT_EQ(open.rect->x, closed.rect->x);
    EXPECT_EQ(open.rect->y, closed.rect->y);
}

}  // namespace
