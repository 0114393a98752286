#include "platform/engine/Screen.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

namespace {
// The size lives in the class (read inline); the density and the reset hook here.
struct State {
    float dpi = Screen::kDefaultDpi;
    bool installed = false;
};
State& state() {
    static State s;
    if (!s.installed) {
        s.installed = true;
        Engine::addResetHook([] { Screen::resetForTests(); });
    }
    return s;
}
}  // namespace

float Screen::dpi() { return state().dpi; }

void Screen::setResolution(int width, int height) {
    if (width < 1 || height < 1) {
        Log::error("Screen.setResolution: " + std::to_string(width) + "x" + std::to_string(height) +
                   " is not a screen size; kept " + std::to_string(size_.width) + "x" + std::to_string(size_.height));
        return;
    }
    state();  // the reset hook puts the default size back between tests
    size_.width = width;
    size_.height = height;
}

void Screen::setDpi(float dpi) {
    if (!(dpi > 0)) {
        Log::error("Screen.setDpi: " + std::to_string(dpi) + " is not a density; ignored");
        return;
    }
    state().dpi = dpi;
}

void Screen::resetForTests() {
    State& s = state();
    size_ = Size{};
    s.dpi = kDefaultDpi;
}

}  // namespace engine
