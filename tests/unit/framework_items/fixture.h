#pragma once
#include <string_view>

#include "framework/register_ui.h"
#include "platform/core/ui.h"
#include "tests/support/engine_fixture.h"

namespace adv = com::quorbel::adv;

// An engine with the framework's item, animation and notification components registered, and
// scenes built from text.
class ItemsFixture : public porumea::test::EngineFixture {
protected:
    ItemsFixture() {
        plat::registerUiComponents();
        adv::registerFrameworkUiComponents();
    }

    // Any node of that name, inactive ones included; a missing one fails the test.
    plat::Node* node(std::string_view name) { return requireNode(name); }
};
