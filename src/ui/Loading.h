#pragma once
// The loading overlay's class-wide facade: Show while a request runs, Hide when its
// reply is in, LoadScene to change scene behind the overlay, IsActive to ask whether it
// is up. The overlay is created on first use and made again when its object died with
// a scene.
#include <functional>
#include <string>
#include <vector>

class LoadingPopupController;

class Loading {
public:
    struct SceneLoad {
        std::string sceneName;
        bool opaque = false;
        bool fadeIn = false;
        bool fadeOut = false;
    };

    static bool IsActive();
    static void Show(bool opaqueBG = false, bool runFadeInTweening = true, bool runFadeOutTweening = true);
    static void Hide();
    // A scene load always shows its overlay, even while popups are switched off:
    // otherwise the load, which starts when the overlay has shown, would never run.
    static void LoadScene(const std::string& levelName, bool opaqueBG, bool runFadeInTweening, bool runFadeOutTweening,
                          std::function<void()> onLoadComplete);

    // The overlay, or none.
    static LoadingPopupController* overlay();
    // Every LoadScene call since the last reset, in order (the list itself: a headless
    // battle reads it after every frame; a later LoadScene may move it).
    static const std::vector<SceneLoad>& sceneLoads();
    static void resetForTests();

private:
    static LoadingPopupController* ensureOverlay();
};
