#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/routine.h"

namespace com::quorbel::adv {

// An RGB picture, three bytes a pixel, rows from the top.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    std::string name;
    bool bilinear = false;
    bool clampEdges = false;

    static RgbPicture blank(int width, int height);
    // Bilinear scaling to the given size.
    RgbPicture scaled(int width, int height) const;
};

// Captures the screen into one PNG file in the data folder and reads it back.
class ScreenShot {
public:
    // The whole screen as it was last drawn; set by a frontend that draws. Without it
    // nothing is captured.
    static std::function<std::optional<RgbPicture>()> screenReader;

    static std::string FilePath();
    static std::string FileName() { return "Screenshot.png"; }

    // Both write the screen to FilePath(); the second one scaled to a height of 500.
    static plat::Routine ICaptureScreenshot(std::function<void()> action);
    static plat::Routine ITakeScreenShot(std::function<void()> action);

    // Read at a height of 580 (width in the screen's proportion) or at the size given; a
    // blank picture when the file does not decode.
    static RgbPicture LoadScreenShot();
    static RgbPicture LoadScreenShot(const std::string& path);
    static RgbPicture LoadScreenShot(int width, int height);
    static RgbPicture LoadScreenShot(const std::string& path, int width, int height);
    static RgbPicture _ReadTexture(const std::string& path, int width, int height);
    static std::optional<std::vector<uint8_t>> ReadPngFile(const std::string& path);

    // Width of a picture of the given height in the screen's proportion, cut to a whole number.
    static int widthForHeight(int height, int screenWidth, int screenHeight);
    static std::optional<std::vector<uint8_t>> encodePng(const RgbPicture& p);
    static std::optional<RgbPicture> decodePng(const std::vector<uint8_t>& bytes);
    static bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
};

}  // namespace com::quorbel::adv
