#include <gtest/gtest.h>

#include <set>
#include <string>

#include "stages/st5/tables.h"
#include "tests/support/scene_nodes.h"

namespace {

using porumea::test::Loaded;
using porumea::test::SceneNodes;

bool samePlace(const plat::Box& a, const plat::Box& b) {
    return a.left == b.left && a.bottom == b.bottom && a.width == b.width && a.height == b.height;
}

// A guard's marker is a picture the uses show or hide, so in one of its states the room would
// show nothing of the guard: a player could not tell a watched spot from a safe one before the
// tap. In the scene the marker lies over a picture of its own place that says what is there
// while it is gone, in the room of the spots it decides.
TEST(St5Scene, EachGuardsPlaceSaysWhatIsThereInBothStatesOfItsMarker) {
    const SceneNodes scene = SceneNodes::load(std::string(PORUMEA_SOURCE_DIR) + "/scenes/st5.scene");
    ASSERT_TRUE(scene.errors.empty()) << scene.errors.front();
    std::set<std::string> markers;
    for (const st5tables::Guard& g : st5tables::guards()) {
        const Loaded* marker = scene.at(g.marker);
        const Loaded* spot = scene.at(g.zone);
        ASSERT_TRUE(marker && spot) << g.marker << " or " << g.zone << " is not in the scene";
        EXPECT_EQ(marker->parentView, spot->parentView) << g.marker << " does not stand in the room of " << g.zone;
        if (!markers.insert(g.marker).second) continue;
        EXPECT_TRUE(marker->picture && !marker->shown) << g.marker << " is expected to load as a hidden picture";
        EXPECT_FALSE(marker->caption.empty()) << g.marker << " says nothing";
        const std::string* under = nullptr;
        for (const auto& [name, l] : scene.nodes)
            if (l.picture && l.shown && !l.caption.empty() && l.parentView == marker->parentView &&
                l.order < marker->order && samePlace(l.box, marker->box))
                under = &name;
        if (!under) {
            ADD_FAILURE() << "nothing in the place of " << g.marker << " says what is there while it is hidden";
            continue;
        }
        EXPECT_NE(scene.at(*under)->caption, marker->caption) << *under << " reads as " << g.marker;
    }
    EXPECT_EQ(markers.size(), 4u);
}

}  // namespace
