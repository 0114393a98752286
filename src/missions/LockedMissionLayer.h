#pragma once
// The mission selection screen of the locked themes (Special_Locked, TimeLimit_Locked): the
// islands stand locked with their price in silver or gold theme keys until the player pays
// it through the unlock request; the server answers with the end of the opening, and until
// then the island behaves like one of the main screen (maps, routes, gift boxes, the way to
// the friend choice). Unlocked islands stand first on the strip. Everything not listed here
// is MissionLayerBase's, as on the main screen.
#include <functional>
#include <memory>

#include "battle/MissionThemeType.h"
#include "missions/MissionLayerBase.h"

class ActionUnlockTheme;
class GeneralPopupController;
class Theme;
namespace engine {
class BoxCollider;
}

class LockedMissionLayer : public MissionLayerBase {
public:
    class LockedMissionLayerInfo : public MissionScreenInfo {
    public:
        using MissionScreenInfo::MissionScreenInfo;
        // selectedLobbyTheme and mapID are stored, never read: no next-theme step on this screen.
        std::shared_ptr<Theme> selectedLobbyTheme;  // never read here
    };
    using MapDifficulty = MissionLayerBase::MapDifficulty;

    static constexpr float kUnlockInputLock = 1.5f;  // seconds of game time without input after an unlock
    static constexpr int kUnlockEffectSortingOrder = 11;

    std::shared_ptr<LockedMissionLayerInfo> layerInfo;
    engine::Ref<gui::UIPanel> keyPanel;
    engine::Ref<gui::UILabel> goldKeyValueLabel, silverKeyValueLabel;
    engine::Ref<engine::BoxCollider> touchPanelCollider;
    engine::Ref<UI_ThemeNode> displayThemeNode;
    int silverKeyOnHand = 0;
    int goldKeyOnHand = 0;
    std::shared_ptr<ActionUnlockTheme> actionUnlockTheme;
    engine::Ref<GeneralPopupController> _unlockPopupController;
    engine::Ref<GeneralPopupController> _cannotUnlockPopupController;
    // The lobby tour's one-shot hooks.
    std::function<void()> tuto_onThemeListLoad;
    std::function<void()> tuto_onMapNodeShow;

    LockedMissionLayer();

    // The screen's template: the main screen's layout with the key panel and the touch area.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void UpdateViewBeforeShowDone() override;
    void reset() override;

    void ReloadThemeNodes() override;
    void LoadThemeNodesByMissionType(MissionThemeType type) override;
    void updateThemeKeysCount();
    void onThemeNodeBtnClick(UI_ThemeNode* node) override;
    void zoomIsland(UI_ThemeNode* node);
    void onTopBarBackBtnClick() override;
    void onDetectThemeNodeClick();
    void showPopupToUnlock(UI_ThemeNode* node);
    void showPopUpCannotUnlock();
    void deductKey(UI_ThemeNode* node);
    void enableInput(bool enable);

    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

protected:
    std::optional<ThemeList> listForKind(MissionThemeType type) override;
    void afterMapNodesRemoved() override;
    void afterMapNodesShown(int themeId) override;
    int islandDifficulty() const override { return static_cast<int>(MapDifficulty::Normal); }
    int friendGameId(const Map&) const override { return 0; }

private:
    bool keysSuffice(const UI_ThemeNode& node) const;
    void offerUnlock(UI_ThemeNode* node);
    void despawnUnlockPopups();
    bool inputLocked_ = false;  // the unlock's wait has input off
    static engine::Routine playUnlockGFX(engine::Ref<LockedMissionLayer> self, engine::Ref<UI_ThemeNode> node);
};
