#pragma once
// Stand-in of the screen framework's loading overlay: a recorded flag, and scene loads
// recorded by name (the load action, when given, runs at once). Reset with the engine.
#include <functional>
#include <string>
#include <vector>

class Loading {
public:
    struct SceneLoad {
        std::string sceneName;
        bool opaque = false;
        bool fadeIn = false;
        bool fadeOut = false;
    };

    static void Show(bool opaque = false, bool fadeIn = true, bool fadeOut = true);
    static void Hide();
    static bool IsActive();
    static void LoadScene(const std::string& sceneName, bool opaque, bool fadeIn, bool fadeOut,
                          std::function<void()> onLoaded = nullptr);

    static int showCount();
    static int hideCount();
    static std::vector<SceneLoad> sceneLoads();
    static void resetForTests();
};
