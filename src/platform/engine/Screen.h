#pragma once
// The screen: its size in pixels and its density. Headless, so tests and the client
// set them; the defaults are a landscape phone screen.
namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    static constexpr float kDefaultDpi = 320.0f;

    // Read inline: every camera conversion of every frame asks for them.
    static int width() { return size_.width; }
    static int height() { return size_.height; }
    static float dpi();
    // Sizes below one pixel are refused with a logged error.
    static void setResolution(int width, int height);
    static void setDpi(float dpi);
    static void resetForTests();

private:
    struct Size {
        int width = kDefaultWidth;
        int height = kDefaultHeight;
    };
    static Size size_;
};

inline Screen::Size Screen::size_;

}  // namespace engine
