#pragma once
#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <memory>

#include "platform/sdl/font_finder.h"
#include "platform/sdl/text_cache.h"

namespace windowtest {

// The window's text code on a software renderer drawing into a 640 x 1136 picture, with the
// fonts the game finds; no display is needed.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(surface) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(renderer) << SDL_GetError();
        const auto font = plat::sdl::findJapaneseFont();
        const auto emoji = plat::sdl::findEmojiFont();
        ASSERT_TRUE(font && emoji) << "no Japanese or no emoji font: scripts/install-deps installs them";
        texts = std::make_unique<plat::sdl::TextCache>(
            renderer, plat::sdl::TextCache::Fonts{*font, plat::sdl::findLabelFont().value_or(""), *emoji,
                                                  plat::sdl::fallbackFonts()});
        ASSERT_TRUE(texts->usable());
    }
    void TearDown() override {
        texts.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    // The colour at a point of the picture, as 0..1 brightness.
    float brightness(int x, int y) const {
        Uint8 r = 0, g = 0, b = 0;
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b);
        return (0.299f * r + 0.587f * g + 0.114f * b) / 255.f;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<plat::sdl::TextCache> texts;
};

}  // namespace windowtest
