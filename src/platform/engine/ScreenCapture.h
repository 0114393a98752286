#pragma once
// Read-back of what the screen shows into an image in memory. Nothing is drawn in this
// headless engine, so the pixels are black; the size and format are what a device gives.
// A read-back belongs at the end of a frame (after a routine's WaitForEndOfFrame), when the
// frame is complete; one asked for elsewhere is logged as a warning and still made.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

enum class TextureFormat { RGB24, RGBA32 };

// An image in memory: width × height pixels, rows from the bottom, bytes per pixel by format.
struct Texture2D {
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::RGB24;
    std::vector<uint8_t> pixels;

    static int bytesPerPixel(TextureFormat f) { return f == TextureFormat::RGB24 ? 3 : 4; }
};

class ScreenCapture {
public:
    // The rectangle (x, y, width, height, in screen pixels from the bottom left) of the
    // screen, clipped to it, as a new image of that format. None, logged, for an empty rect.
    static std::shared_ptr<Texture2D> readPixels(int x, int y, int width, int height,
                                                 TextureFormat format = TextureFormat::RGB24);
    // The whole screen as 24-bit RGB.
    static std::shared_ptr<Texture2D> readScreen();
    // How many read-backs ran (for tests).
    static int readCount();
};

}  // namespace engine
