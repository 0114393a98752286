#pragma once
// The hero talent screen: four tabs, each a panel with its controller: upgrade (index 0,
// offered only while the setting "ui_toggle_talent_upgrade" is 1), inherit, awake and
// remove. It opens on the first offered tab, shows the talent tips once per player and,
// when one tab has changed a hero, resets the other three so that they read fresh data.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine
namespace gui {
class UIGrid;
class UILabel;
class UIToggle;
}  // namespace gui
class HeroInheritController;
class HeroRemoveTalentController;
class HeroTalentController;
class HeroWakeController;
class LobbySceneController;

class HeroTalentLayer : public Layer, public IPopupCallBack {
public:
    static constexpr int kTabCount = 4;
    static constexpr int kTipId = 15;
    static constexpr const char* kTipsTag = "tips_15";

    class HeroTalentLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
        int tabIdx = 0;  // nothing sets or reads it
    };

    engine::Ref<gui::UIGrid> tabGrid;
    bool upgradeTabOn = false;
    std::vector<engine::Ref<gui::UIToggle>> tabs;  // 0 upgrade, 1 inherit, 2 awake, 3 remove
    int tabIdx = 0;
    engine::Ref<HeroTalentController> heroTalentController;
    engine::Ref<HeroInheritController> heroInheritController;
    engine::Ref<HeroWakeController> heroWakeController;
    engine::Ref<HeroRemoveTalentController> heroRemoveTalentController;
    engine::Ref<gui::UILabel> tabTalentLabel, tabInheritLabel, tabRemoveTalentLabel, tabWakeLabel;
    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<HeroTalentLayerInfo> layerInfo;

    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> makeTemplate(const std::string& name = "HeroTalentLayer");

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void OnHideDone() override;
    void onDespawned() override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    void setupUI();
    void updateTabs();
    void OnTipsButtonClick();
    void goToTab(int index);
    // Resets every tab but the one given (all four without one).
    void onDataUpdated(engine::Component* controller);
    void reset();
    // The toggle that is on, -1 for none.
    int activeTab() const;

private:
    void wireTabs();
    bool tabsWired_ = false;
};
