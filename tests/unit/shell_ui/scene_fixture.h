/*
 * Prepares what tests with scene text share. Registration runs in the constructor, ahead of a
 * derived SetUp, because a component must be known by the time a scene text names it.
 */
#pragma once
#include <string_view>

#include "env/register_env.h"
#include "framework/register.h"
#include "framework/register_ui.h"
#include "framework/scene_object.h"
#include "platform/core/ui.h"
#include "shell/register_ui.h"
#include "tests/support/engine_fixture.h"

// An engine with the shell's components registered and one scene built from text.
class SceneFixture : public porumea::test::EngineFixture {
protected:
    SceneFixture() {
        plat::registerUiComponents();
        com::quorbel::adv::registerFrameworkComponents();
        com::quorbel::adv::registerFrameworkUiComponents();
        com::quorbel::adv::registerEnvComponents();
        registerShellUiComponents();
        // The cache belongs to the class, not to this engine, so it is emptied before a new test
        // looks up objects.
        com::quorbel::adv::SceneObject::キャッシュリセット();
    }

    static size_t errorsContaining(std::string_view text) { return linesContaining(plat::LogLevel::Error, text); }
};
