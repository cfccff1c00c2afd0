/*
 * Turns the picture supplied by screenReader into a PNG file and turns such a file back into a
 * picture of a wanted size. The two capture routines wait a frame and share captureTo, which
 * scales if asked, encodes and writes. The LoadScreenShot forms end in _ReadTexture, which reads,
 * decodes and scales. Both directions use the same path unless the caller names one, so each
 * capture replaces the file of the one before.
 */
#include "env/screen_shot.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "env/env_config.h"
#include "env/game_env.h"
#include "platform/core/log.h"
#include "platform/io/preferences.h"

namespace com::quorbel::adv {

std::function<std::optional<RgbPicture>()> ScreenShot::screenReader;

namespace {

constexpr const char* kPathLog = "ScreenshotPath---->";

// Each side falls back on its own, to 640 or 1136, while there is no environment object or its
// value is not positive.
void screenSize(int& w, int& h) {
    GameEnv* env = GameEnv::instance();
    w = env && env->実際の画面width > 0 ? env->実際の画面width : 640;
    h = env && env->実際の画面height > 0 ? env->実際の画面height : 1136;
}

}  // namespace

RgbPicture RgbPicture::blank(int width, int height) {
    RgbPicture p;
    p.width = std::max(width, 0);
    p.height = std::max(height, 0);
    // Widened to size_t before multiplying, so a large picture does not overflow int. A 2 by 2
    // picture takes 12 zero bytes, which is black.
    p.rgb.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3, 0);
    return p;
}

RgbPicture RgbPicture::scaled(int w, int h) const {
    RgbPicture out = blank(w, h);
    out.name = name;
    // An empty source or target ends here with a black picture; going on would divide by zero or
    // read pixels that do not exist.
    if (width <= 0 || height <= 0 || out.rgb.empty()) return out;
    const float sx = static_cast<float>(width) / static_cast<float>(out.width);
    const float sy = static_cast<float>(height) / static_cast<float>(out.height);
    auto at = [&](int x, int y, int c) {
        return static_cast<float>(rgb[(static_cast<size_t>(y) * width + x) * 3 + c]);
    };
    for (int y = 0; y < out.height; ++y) {
        // Maps pixel centre to pixel centre. Halving 4 rows to 2 gives sy = 2, so row 0 lands at
        // 0.5, midway between source rows 0 and 1. Doubling 2 rows to 4 gives -0.25 for row 0,
        // which the clamp lifts to 0.
        const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.f, static_cast<float>(height - 1));
        // On the last row y1 equals y0, so the blend never reads past the picture.
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, height - 1);
        const float ty = fy - y0;
        for (int x = 0; x < out.width; ++x) {
            const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.f, static_cast<float>(width - 1));
            const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, width - 1);
            const float tx = fx - x0;
            for (int c = 0; c < 3; ++c) {
                const float top = at(x0, y0, c) * (1 - tx) + at(x1, y0, c) * tx;
                const float bottom = at(x0, y1, c) * (1 - tx) + at(x1, y1, c) * tx;
                out.rgb[(static_cast<size_t>(y) * out.width + x) * 3 + c] =
                    static_cast<uint8_t>(std::lround(top * (1 - ty) + bottom * ty));
            }
        }
    }
    return out;
}

std::string ScreenShot::FilePath() {
    return EnvConfig::get("data_dir", plat::defaultDataDir()) + "/" + FileName();
}

int ScreenShot::widthForHeight(int height, int screenWidth, int screenHeight) {
    if (screenHeight <= 0) return 0;
    // Divides as double first, since the integer 500 / 1136 would be 0. For a screen of 640 by
    // 1136, height 500 gives 281.69, cut to 281.
    return static_cast<int>(static_cast<double>(height) / screenHeight * screenWidth);
}

std::optional<std::vector<uint8_t>> ScreenShot::encodePng(const RgbPicture& p) {
    // libpng takes the buffer's length from width and height alone, so a mismatched rgb would make
    // it read out of bounds.
    if (p.width <= 0 || p.height <= 0 || p.rgb.size() != static_cast<size_t>(p.width) * p.height * 3)
        return std::nullopt;
    png_image image;
    // libpng's simplified interface requires a zeroed structure with its version set before the
    // first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.width);
    image.height = static_cast<png_uint_32>(p.height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // Without a buffer this call only reports the size needed; the second call writes the data and
    // sets size to the bytes used.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, p.rgb.data(), 0, nullptr)) return std::nullopt;
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, p.rgb.data(), 0, nullptr)) return std::nullopt;
    out.resize(size);
    return out;
}

std::optional<RgbPicture> ScreenShot::decodePng(const std::vector<uint8_t>& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    // Set between begin and finish, this makes libpng convert whatever the file holds to three
    // bytes a pixel, the layout blank has allocated.
    image.format = PNG_FORMAT_RGB;
    RgbPicture p = RgbPicture::blank(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return p;
}

bool ScreenShot::writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a late write error shows in the stream state tested
    // next. A folder that could not be created shows there too, as a failed open.
    f.close();
    return static_cast<bool>(f);
}

namespace {

// Shared by both capture routines; without a height the picture keeps its size. Each failure is
// logged here, and the routines go on to run their action whatever the result.
bool captureTo(const std::string& path, std::optional<int> height) {
    if (!ScreenShot::screenReader) {
        plat::Log::error("ScreenShot: this frontend cannot read the screen");
        return false;
    }
    std::optional<RgbPicture> screen = ScreenShot::screenReader();
    if (!screen) {
        plat::Log::error("ScreenShot: the screen could not be read");
        return false;
    }
    RgbPicture shot = height ? screen->scaled(ScreenShot::widthForHeight(*height, screen->width, screen->height), *height)
                             : std::move(*screen);
    auto png = ScreenShot::encodePng(shot);
    if (!png || !ScreenShot::writeFile(path, *png)) {
        plat::Log::error("ScreenShot: could not write " + path);
        return false;
    }
    return true;
}

}  // namespace

plat::Routine ScreenShot::ICaptureScreenshot(std::function<void()> action) {
    co_await plat::wait_frames(1);
    captureTo(FilePath(), std::nullopt);
    plat::Log::info(kPathLog + FilePath());
    if (action) action();
}

plat::Routine ScreenShot::ITakeScreenShot(std::function<void()> action) {
    co_await plat::wait_frames(1);
    captureTo(FilePath(), 500);
    plat::Log::info(kPathLog + FilePath());
    if (action) action();
}

RgbPicture ScreenShot::LoadScreenShot() { return LoadScreenShot(FilePath()); }

RgbPicture ScreenShot::LoadScreenShot(const std::string& path) {
    int w = 0, h = 0;
    screenSize(w, h);
    return _ReadTexture(path, widthForHeight(580, w, h), 580);
}

RgbPicture ScreenShot::LoadScreenShot(int width, int height) { return _ReadTexture(FilePath(), width, height); }

RgbPicture ScreenShot::LoadScreenShot(const std::string& path, int width, int height) {
    return _ReadTexture(path, width, height);
}

RgbPicture ScreenShot::_ReadTexture(const std::string& path, int width, int height) {
    // A file that cannot be read or decoded leaves this black picture, so the caller still gets
    // the size it asked for.
    RgbPicture p = RgbPicture::blank(width, height);
    if (auto bytes = ReadPngFile(path))
        if (auto decoded = decodePng(*bytes)) p = decoded->scaled(width, height);
    // Set after scaling, because scaled returns a new picture whose two flags are off.
    p.name = "スクショ";
    p.bilinear = true;
    p.clampEdges = true;
    return p;
}

std::optional<std::vector<uint8_t>> ScreenShot::ReadPngFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (f) bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    // A file that fails to open ends here. An empty file passes as an empty vector, which
    // decodePng then rejects.
    if (!f && !f.eof()) {
        plat::Log::error(kPathLog + path);
        plat::Log::error("the file could not be read: " + path);
        return std::nullopt;
    }
    plat::Log::info(kPathLog + path);
    return bytes;
}

}  // namespace com::quorbel::adv
