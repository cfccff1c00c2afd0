#pragma once
#include <map>
#include <set>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

namespace plat::sdl {

// Pictures' art files as textures, read once. A file that cannot be read is logged once and
// then drawn as a placeholder.
class PictureCache {
public:
    explicit PictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Null when the file cannot be shown.
    SDL_Texture* get(const std::string& file);

private:
    SDL_Renderer* renderer_;
    std::map<std::string, SDL_Texture*> textures_;
    std::set<std::string> failed_;
};

}  // namespace plat::sdl
