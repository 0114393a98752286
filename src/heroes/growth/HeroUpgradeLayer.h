#pragma once
// The hero growth screen of the lobby, with four tabs, each a panel with its controller:
// level-up with coins (0), evolution (1), swallowing heroes (2, open once "hero_swallow" is
// unlocked) and the stone inventory (3). It opens on the tab it is asked for (a later show
// without a request opens tab 0), guards the locked swallow tab, resets the other tabs when
// one of them changed the player's heroes or items, and does not hide while level-up
// requests are outstanding.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

namespace gui {
class UILabel;
class UIToggle;
}  // namespace gui
namespace engine {
class BoxCollider;
class Component;
class GameObject;
}  // namespace engine
class GeneralPopupController;
class HeroEvolutionController;
class HeroSwallowControllerV2;
class HeroUpgradeController;
class LobbySceneController;
class StoneInventoryController;
class UserHero;

class HeroUpgradeLayer : public Layer {
public:
    static constexpr int kTabCount = 4;

    class HeroUpgradeLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
        int tabIdx = 0;  // 0 level-up, 1 evolution, 2 swallow, 3 stones
    };

    std::vector<engine::Ref<gui::UIToggle>> tabs;  // in tab order
    std::vector<engine::Ref<gui::UILabel>> tabLabels;
    int tabIdx = 0;
    engine::Ref<HeroUpgradeController> heroUpgradeController;
    engine::Ref<HeroEvolutionController> heroEvolutionController;
    engine::Ref<HeroSwallowControllerV2> heroSwallowControllerV2;
    engine::Ref<StoneInventoryController> stoneInventoryController;
    engine::Ref<engine::GameObject> heroSwallowLock;
    engine::Ref<engine::BoxCollider> heroSwallowTabCollider;
    engine::Ref<gui::UILabel> heroSwallowLockLabel;
    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<HeroUpgradeLayerInfo> layerInfo;

    // Builds the screen's tabs, panels, controllers and widgets under root.
    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> makeTemplate(const std::string& name = "HeroUpgradeLayer");

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void OnHideDone() override;

    void onUserHeroUpdated(engine::Component* controller, const std::shared_ptr<UserHero>& userHero);
    void onDataUpdated(engine::Component* controller);
    void onHeroSwallowLockClick();
    void showFeatureLockedPopup(const std::string& feature);
    void despawnAllPopups();
    GeneralPopupController* featureLockedPopup() const { return featureLockedPopup_.get(); }

private:
    static engine::Routine WaitAPICallFinish(engine::Ref<HeroUpgradeLayer> self);
    void wireTabs();

    engine::Ref<GeneralPopupController> featureLockedPopup_;
    bool tabsWired_ = false;
};
