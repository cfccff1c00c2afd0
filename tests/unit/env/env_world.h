#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/codec/config.h"
#include "platform/core/audio.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/fake_http.h"
#include "platform/io/preferences.h"
#include "tests/support/temp_dir.h"

// An engine with the services the environment reaches: a memory preferences store, a scripted
// HTTP client, recording audio and a configuration with the cipher's key and IV.
struct EnvWorld {
    static constexpr const char* kKey = "0123456789abcdefghijklmnopqrstuv";
    static constexpr const char* kIv = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    static constexpr const char* kServer = "http://127.0.0.1:8931";

    plat::Engine engine;
    std::shared_ptr<plat::MemoryPreferences> prefs = std::make_shared<plat::MemoryPreferences>();
    std::shared_ptr<plat::FakeHttp> http = std::make_shared<plat::FakeHttp>();
    std::shared_ptr<plat::RecordingAudio> audio = std::make_shared<plat::RecordingAudio>();
    std::shared_ptr<plat::Config> config = std::make_shared<plat::Config>();

    EnvWorld() {
        plat::Log::setEcho(false);
        plat::Log::clear();
        config->set("server", kServer);
        config->set("cipher_key", kKey);
        config->set("cipher_iv", kIv);
        engine.setService<plat::Preferences>(prefs);
        engine.setService<plat::Http>(http);
        engine.setService<plat::Audio>(audio);
        engine.setService<plat::Config>(config);
    }

    // Registers the scene text and loads it at once.
    plat::Scene* load(const std::string& text, bool additive = false) {
        auto errors = engine.scenes().addSceneText(text, "test.scene");
        if (!errors.empty()) return nullptr;
        std::string path = text.substr(6, text.find_first_of(" \n", 6) - 6);
        return engine.scenes().loadNow(path, additive);
    }

    bool logged(const std::string& text) const {
        for (const auto& l : plat::Log::lines())
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }

    bool errorLogged(const std::string& text) const {
        for (const auto& l : plat::Log::lines())
            if (l.level == plat::LogLevel::Error && l.text.find(text) != std::string::npos) return true;
        return false;
    }
};

// A fresh folder for one environment test, removed with everything in it.
class EnvTempDir : public porumea::test::TempDir {
public:
    EnvTempDir() : porumea::test::TempDir("porumea-env") {}
};
