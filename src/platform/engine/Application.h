#pragma once
// Application-wide settings and queries of the running client.
#include <memory>
#include <string>

#include "platform/engine/Event.h"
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

    // The application's focus, pause and quit notices, raised by the platform (the client
    // executable, or a test) on the main thread. An engine reset drops every handler.
    static Event<bool>& focusChanged();  // true: the application has the focus
    static Event<bool>& pauseChanged();  // true: the application went to the background
    static Event<>& quitting();
    static bool isFocused();
    static bool isPaused();
    static void notifyFocus(bool focused);
    static void notifyPause(bool paused);
    static void notifyQuit();

    static void resetForTests();
};

}  // namespace engine
