#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "stages/st5/tables.h"
#include "tests/support/scene_nodes.h"

namespace {

using porumea::test::Loaded;
using porumea::test::SceneNodes;

bool samePlace(const plat::Box& a, const plat::Box& b) {
    return a.left == b.left && a.bottom == b.bottom && a.width == b.width && a.height == b.height;
}

// The last shown picture with a caption that is drawn under `thing`, in its place; none: nullptr.
const std::string* shownUnder(const SceneNodes& scene, const Loaded& thing) {
    const std::string* under = nullptr;
    for (const auto& [name, l] : scene.nodes)
        if (l.picture && l.shown && !l.caption.empty() && l.parentView == thing.parentView && l.order < thing.order &&
            samePlace(l.box, thing.box))
            under = &name;
    return under;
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
        const std::string* under = shownUnder(scene, *marker);
        if (!under) {
            ADD_FAILURE() << "nothing in the place of " << g.marker << " says what is there while it is hidden";
            continue;
        }
        EXPECT_NE(scene.at(*under)->caption, marker->caption) << *under << " reads as " << g.marker;
    }
    EXPECT_EQ(markers.size(), 4u);
}

// While a fork's choice plays out both ways are off, and after the frisbee the lawns are off for
// good: a tile that empties then reads as a layout that jumps, or as things gone without trace.
// Each such zone, and the picture every press shows, lies over a picture of its own place that
// says what is there meanwhile.
TEST(St5Scene, WhatGoesOffLeavesItsPlaceSayingWhatIsThere) {
    const SceneNodes scene = SceneNodes::load(std::string(PORUMEA_SOURCE_DIR) + "/scenes/st5.scene");
    ASSERT_TRUE(scene.errors.empty()) << scene.errors.front();
    std::vector<std::string> names;
    for (const escape::ArrowLock& lock : st5tables::tables().arrowLocks) {
        names.insert(names.end(), lock.buttons.begin(), lock.buttons.end());
        names.push_back(lock.pressPicture);
    }
    for (const escape::ItemUse& use : st5tables::tables().itemUses)
        if (std::string(use.item) == "z_itm_frisbee") names.push_back(use.zone);
    ASSERT_EQ(names.size(), 5u);
    for (const std::string& name : names) {
        const Loaded* thing = scene.at(name);
        ASSERT_TRUE(thing) << name << " is not in the scene";
        const std::string* under = shownUnder(scene, *thing);
        if (!under) {
            ADD_FAILURE() << "nothing in the place of " << name << " says what is there while it is off";
            continue;
        }
        EXPECT_NE(scene.at(*under)->caption, thing->caption) << *under << " reads as " << name;
    }
}

}  // namespace
