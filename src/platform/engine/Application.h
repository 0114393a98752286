#pragma once
// Application-wide settings and queries of the running client.
#include <memory>
#include <string>

#include "platform/engine/SceneManager.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

class Application {
public:
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static int qualityLevel();
    static void setQualityLevel(int level);
    static RuntimePlatform platform();
    static void setPlatform(RuntimePlatform p);
    static bool isAndroid() { return platform() == RuntimePlatform::Android; }
    static std::string version();  // the application version text ("QB_APP_VERSION" setting)
    // Releases unused assets. Headless there is nothing to release, but the operation
    // still completes on a later frame, as callers wait on it.
    static std::shared_ptr<AsyncOperation> unloadUnusedAssets();
    static void resetForTests();
};

}  // namespace engine
