#include "platform/engine/Application.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Settings.h"

namespace engine {

namespace {
int frameRate = 60;
int quality = 1;
RuntimePlatform currentPlatform = RuntimePlatform::LinuxPlayer;
}  // namespace

int Application::targetFrameRate() { return frameRate; }
void Application::setTargetFrameRate(int fps) { frameRate = fps; }
int Application::qualityLevel() { return quality; }
void Application::setQualityLevel(int level) { quality = level; }
RuntimePlatform Application::platform() { return currentPlatform; }
void Application::setPlatform(RuntimePlatform p) { currentPlatform = p; }
std::string Application::version() { return Settings::get("QB_APP_VERSION", "1.0.0"); }

std::shared_ptr<AsyncOperation> Application::unloadUnusedAssets() { return SceneManager::completeLater(); }

void Application::resetForTests() {
    frameRate = 60;
    quality = 1;
    currentPlatform = RuntimePlatform::LinuxPlayer;
}

}  // namespace engine
