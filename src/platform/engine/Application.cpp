/*
 * Keeps the client's settings and its focus and pause flags in file-level variables, with one
 * event for each platform notice. The notify functions update the flag and then call the handlers,
 * while the getters read the variables directly. No lock guards any of this, so it relies on being
 * used from one thread.
 */
#include "platform/engine/Application.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Settings.h"

namespace engine {

namespace {
// resetForTests repeats these starting values, so change both places together.
int frameRate = 60;
int quality = 1;
RuntimePlatform currentPlatform = RuntimePlatform::LinuxPlayer;
bool focused = true;
bool paused = false;

// Never destroyed: handlers may unsubscribe from destructors that run at exit.
Event<bool>& focusEvent() {
    static auto* e = new Event<bool>();
    return *e;
}
Event<bool>& pauseEvent() {
    static auto* e = new Event<bool>();
    return *e;
}
Event<>& quitEvent() {
    static auto* e = new Event<>();
    return *e;
}
}  // namespace

int Application::targetFrameRate() { return frameRate; }
void Application::setTargetFrameRate(int fps) { frameRate = fps; }
int Application::qualityLevel() { return quality; }
void Application::setQualityLevel(int level) { quality = level; }
RuntimePlatform Application::platform() { return currentPlatform; }
void Application::setPlatform(RuntimePlatform p) { currentPlatform = p; }
std::string Application::version() { return Settings::get("QB_APP_VERSION", "1.0.0"); }

std::shared_ptr<AsyncOperation> Application::unloadUnusedAssets() { return SceneManager::completeLater(); }

Event<bool>& Application::focusChanged() { return focusEvent(); }
Event<bool>& Application::pauseChanged() { return pauseEvent(); }
Event<>& Application::quitting() { return quitEvent(); }
bool Application::isFocused() { return focused; }
bool Application::isPaused() { return paused; }

void Application::notifyFocus(bool hasFocus) {
    // The flag changes before the event is raised, so a handler that asks isFocused already gets
    // the new value. notifyPause keeps the same order.
    focused = hasFocus;
    focusEvent().invoke(hasFocus);
}

void Application::notifyPause(bool isPausedNow) {
    paused = isPausedNow;
    pauseEvent().invoke(isPausedNow);
}

void Application::notifyQuit() { quitEvent().invoke(); }

void Application::resetForTests() {
    // Only the handlers go; the event objects stay, so references obtained earlier remain valid.
    focusEvent().clear();
    pauseEvent().clear();
    quitEvent().clear();
    focused = true;
    paused = false;
    frameRate = 60;
    quality = 1;
    currentPlatform = RuntimePlatform::LinuxPlayer;
}

}  // namespace engine
