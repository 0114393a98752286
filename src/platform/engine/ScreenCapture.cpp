/*
 * Makes a zero-filled image the size of the requested rectangle once it is clipped to the current
 * Screen size. The whole-screen read goes through the same path, and a counter shared by all
 * threads records the images made.
 */
#include "platform/engine/ScreenCapture.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"

namespace engine {

namespace {
std::atomic<int> screenCaptureReads{0};
}  // namespace

std::shared_ptr<Texture2D> ScreenCapture::readPixels(int x, int y, int width, int height, TextureFormat format) {
    // For example, x = -10 with width 30 covers columns 0 to 20, so the image is 20 wide. A
    // negative width counts as zero and ends in the error below.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(Screen::width(), x + std::max(0, width));
    const int y1 = std::min(Screen::height(), y + std::max(0, height));
    if (x1 <= x0 || y1 <= y0) {
        Log::error("ScreenCapture: nothing of the screen in the rectangle (" + std::to_string(x) + ", " +
                   std::to_string(y) + ", " + std::to_string(width) + ", " + std::to_string(height) + ")");
        return nullptr;
    }
    if (!Engine::inStep()) Log::warning("ScreenCapture: a read-back outside a frame reads an unfinished screen");
    auto image = std::make_shared<Texture2D>();
    image->width = x1 - x0;
    image->height = y1 - y0;
    image->format = format;
    // A full 1280 × 720 screen in RGB24 takes 2,764,800 bytes.
    image->pixels.assign(static_cast<size_t>(image->width) * image->height * Texture2D::bytesPerPixel(format), 0);
    // Refused rectangles return earlier and are not counted.
    ++screenCaptureReads;
    return image;
}

std::shared_ptr<Texture2D> ScreenCapture::readScreen() {
    return readPixels(0, 0, Screen::width(), Screen::height(), TextureFormat::RGB24);
}

int ScreenCapture::readCount() { return screenCaptureReads.load(); }

}  // namespace engine
