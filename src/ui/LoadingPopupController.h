#pragma once
// The loading overlay ("LoadingPopup", tag POPUP_LOADING): dims or blanks the screen,
// cycles "loading." / ".." / "..." and can load an engine scene behind it. Driven by
// the Loading facade. The back key does nothing while it is the latest popup, and its
// background takes every touch while it is up, so nothing under it answers.
#include <functional>
#include <string>

#include "platform/engine/Object.h"
#include "ui/PopupBaseControllerV2.h"

namespace gui {
class UILabel;
class UIWidget;
}  // namespace gui

class LoadingPopupController : public PopupBaseControllerV2 {
public:
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kDimAlpha = 180.0f / 255.0f;
    // The background's size in UI units, beyond any screen: it takes every touch while
    // the overlay is up.
    static constexpr int kCoverSize = 8192;

    engine::Ref<gui::UILabel> loadingLabel;
    engine::Ref<gui::UIWidget> bgSprite;
    std::function<void()> onLoadComplete;  // runs once the scene has loaded, before activation

    const std::string& getLevelName() const { return levelName; }
    void setLevelName(const std::string& name) { levelName = name; }
    bool getOpaqueBG() const { return opaqueBG; }
    void setOpaqueBG(bool v) { opaqueBG = v; }
    bool getRunFadeInTweening() const { return runFadeInTweening; }
    void setRunFadeInTweening(bool v) { runFadeInTweening = v; }
    bool getRunFadeOutTweening() const { return runFadeOutTweening; }
    void setRunFadeOutTweening(bool v) { runFadeOutTweening = v; }
    bool loadingScene() const { return _loadingScene; }

    // Stops every routine on the overlay and forgets the load (the label keeps its text).
    void reset();
    // Sets the scene and starts the scene-load routine (once per overlay until reset).
    void LoadLevel(const std::string& name);
    void startSceneLoad();

    void init() override;
    void onDespawned() override;
    void showPopUp() override;
    void showComplete() override;
    engine::Routine showWithAnimation() override;
    void closePopUp() override;
    engine::Routine closeWithAnimation() override;
    void onBackBtnClick() override {}

    static void buildTemplate(engine::GameObject* root);

private:
    static engine::Routine textRoutine(engine::Ref<LoadingPopupController> self);
    static engine::Routine sceneLoadRoutine(engine::Ref<LoadingPopupController> self);

    float _targetAlpha = 1;
    bool _loadingScene = false;
    std::string levelName;
    bool opaqueBG = false;
    bool runFadeInTweening = true;
    bool runFadeOutTweening = true;
};
