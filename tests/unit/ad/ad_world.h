/*
 * Gives ad tests a running engine with one ad manager in a loaded scene, and short ways to write
 * the settings it reads. The constructor prepares the class-wide state before the scene loads,
 * then hands the manager a draw source the test controls. A test nests the free functions (param
 * in asp in waku in doc), passes the result to table, and creates ads through the manager.
 * Outcomes are read from the log and the ad network's overlays.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "ad/ad.h"
#include "env/game_env.h"
#include "platform/ads/network.h"
#include "platform/codec/config.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace ad = com::quorbel::ad;

// An engine with an ad manager in a loaded scene, the attachments' class-wide state back at
// program start, and a draw source that gives the r of the next draw.
class AdWorld : public ::testing::Test {
protected:
    AdWorld() {
        plat::Log::setEcho(false);
        plat::Log::clear();
        ad::registerAdComponents();
        ad::resetAdClassState();
        engine.setService<plat::Config>(config);
        auto errors = engine.scenes().addSceneText("scene adtest\nnode 広告\n  Ad\n", "adtest.scene");
        for (const auto& e : errors) ADD_FAILURE() << e;
        engine.scenes().loadNow("adtest", false);
        manager = ad::Ad::instance();
        // The manager keeps a pointer to the member, so a later drawR takes effect without setting
        // the source again.
        if (!manager) ADD_FAILURE() << "no ad manager";
        else manager->setRandom(&draw);
    }
    ~AdWorld() override { ad::resetAdClassState(); }

    // The r (0 to 99) of every following draw.
    void drawR(int r) { draw = plat::SequenceRandom({(r + 0.5) / 100.0}); }

public:
    static std::unique_ptr<pugi::xml_document> parse(const std::string& xml) {
        auto doc = std::make_unique<pugi::xml_document>();
        EXPECT_TRUE(doc->load_string(xml.c_str())) << xml;
        return doc;
    }
    static bool logged(std::string_view text, size_t from = 0) { return plat::Log::contains(text, from); }
    static size_t count(std::string_view text, size_t from = 0) { return plat::Log::countContaining(text, from); }

protected:
    // Builds the manager's slot table through the settings step's hook.
    void table(const std::string& xml) {
        // A failed assertion leaves this helper, not the test that called it.
        ASSERT_TRUE(com::quorbel::GameEnv::adSlotTableBuilder);
        auto doc = parse(xml);
        // The document is destroyed on return, so the table must not refer into it.
        com::quorbel::GameEnv::adSlotTableBuilder(*doc);
    }

    // The environment, for the screen size.
    com::quorbel::GameEnv* environment(int w, int h) {
        com::quorbel::GameEnv::setScreenSize(w, h);
        auto* n = engine.scenes().persistentScene().addRoot(std::make_unique<plat::Node>("gameenv"));
        return n->addComponent<com::quorbel::GameEnv>();
    }

    plat::Node* child(std::string_view name) const {
        return manager ? manager->node().findDescendant(name) : nullptr;
    }

    plat::ads::Network& net() { return plat::ads::Network::current(); }

    plat::Engine engine;
    std::shared_ptr<plat::Config> config = std::make_shared<plat::Config>();
    // Starts at r = 0. drawR(80) makes it 0.805, the middle of the step, so rounding cannot turn
    // 80 into 79.
    plat::SequenceRandom draw{{0.0}};
    // Owned by its scene: after an unload it dangles and must be fetched again with
    // Ad::instance().
    ad::Ad* manager = nullptr;
};

// One slot in the document's form.
inline std::string waku(const std::string& name, const std::string& type, const std::string& asps,
                        const std::string& anchor = "bottom", const std::string& margin = "") {
    // An empty margin leaves the attribute out altogether, which is how a test gets the default
    // margin of 0.
    std::string m = margin.empty() ? "" : " margin=\"" + margin + "\"";
    return "<waku name=\"" + name + "\" type=\"" + type + "\" anchor=\"" + anchor + "\"" + m + ">" + asps + "</waku>";
}

inline std::string asp(const std::string& name, const std::string& rate, const std::string& params) {
    return "<asp name=\"" + name + "\" rate=\"" + rate + "\">" + params + "</asp>";
}

// The value is inserted as it is, so it must not hold characters that need escaping in an XML
// attribute.
inline std::string param(const std::string& name, const std::string& value) {
    return "<param name=\"" + name + "\" value=\"" + value + "\"/>";
}

inline std::string nendParams(const std::string& spot = "3174") {
    return param("apikey", "k" + spot) + param("spotid", spot);
}

inline std::string doc(const std::string& body) { return "<settings>" + body + "</settings>"; }
