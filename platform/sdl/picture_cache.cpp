/*
 * Loads PNG files into SDL textures on first request and hands the same texture back on later
 * ones. Failures are remembered too, so a bad file is read and logged once and gives null from
 * then on. The cache owns the textures, so callers must not destroy them.
 */
#include "platform/sdl/picture_cache.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <png.h>

#include <vector>

#include "platform/core/log.h"

namespace plat::sdl {
namespace {

SDL_Texture* readPng(SDL_Renderer* renderer, const std::string& file, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        error = image.message;
        return nullptr;
    }
    // Set before the size is computed: at 4 bytes a pixel, a 100 by 50 picture takes 20000 bytes
    // in rows of 400.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       static_cast<int>(image.width), static_cast<int>(image.height));
    if (!t) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, pixels.data(), static_cast<int>(PNG_IMAGE_ROW_STRIDE(image)));
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

}  // namespace

// Textures belong to the renderer that made them, so this has to run while it still exists.
PictureCache::~PictureCache() {
    for (auto& [file, t] : textures_) SDL_DestroyTexture(t);
}

SDL_Texture* PictureCache::get(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end()) return it->second;
    if (failed_.count(file)) return nullptr;
    std::string error;
    SDL_Texture* t = readPng(renderer_, file, error);
    if (!t) {
        failed_.insert(file);
        Log::error("window: cannot show " + file + " (" + error + "); drawn as a placeholder");
        return nullptr;
    }
    textures_[file] = t;
    return t;
}

}  // namespace plat::sdl
