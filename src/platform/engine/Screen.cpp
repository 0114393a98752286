#include "platform/engine/Screen.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

namespace {
struct State {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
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

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
float Screen::dpi() { return state().dpi; }

void Screen::setResolution(int width, int height) {
    if (width < 1 || height < 1) {
        Log::error("Screen.setResolution: " + std::to_string(width) + "x" + std::to_string(height) +
                   " is not a screen size; kept " + std::to_string(state().width) + "x" + std::to_string(state().height));
        return;
    }
    state().width = width;
    state().height = height;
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
    s.width = kDefaultWidth;
    s.height = kDefaultHeight;
    s.dpi = kDefaultDpi;
}

}  // namespace engine
