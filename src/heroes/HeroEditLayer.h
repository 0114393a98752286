#pragma once
// The hero management screen of the lobby, with four tabs: teams (0), hero box (1), sell (2,
// open once "hero_sell" is unlocked) and dictionary (3). At each showing it loads the lists
// the tabs share (the store's own hero and product lists, a copy of the teams), builds one
// hero icon per owned hero into the shared table and turns on the tab it was asked for. It
// keeps the other tabs in step when one of them changed heroes or teams, and it hides only
// after pending team edits were saved; a save that fails keeps the player on the screen.
#include <memory>
#include <string>
#include <vector>

#include "net/ShopProduct.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

namespace engine {
class BoxCollider;
class Component;
class GameObject;
}  // namespace engine
namespace gui {
class UILabel;
class UITable;
class UIToggle;
}  // namespace gui
class BotBarController;
class GeneralPopupController;
class HeroDictionaryController;
class HeroSellController;
class HeroTableViewController;
class HeroWarehouseController;
class LobbySceneController;
class TeamEditController;
class UI_HeroIconNode;

class HeroEditLayer : public Layer {
public:
    static constexpr int kTabCount = 4;

    class HeroEditLayerInfo : public LobbyScreenInfo {
    public:
        HeroEditLayerInfo() = default;
        explicit HeroEditLayerInfo(LobbySceneController* lobby);
        engine::Ref<BotBarController> botBarController;
        int tabIdx = 0;  // negative: no tab is turned on
    };

    std::vector<engine::Ref<gui::UIToggle>> tabs;  // tab 0 is the teams tab
    engine::Ref<TeamEditController> teamEditController;
    engine::Ref<HeroWarehouseController> wareHouseController;
    engine::Ref<HeroSellController> heroSellController;
    engine::Ref<HeroDictionaryController> heroDictionaryController;
    std::shared_ptr<engine::PoolTemplate> heroIconNodeTemplate;
    engine::Ref<HeroTableViewController> tableViewController;
    engine::Ref<gui::UITable> heroSelectTable;
    engine::Ref<engine::GameObject> heroSellLock;
    engine::Ref<engine::BoxCollider> heroSellTabCollider;
    engine::Ref<gui::UILabel> tabTeamLabel, tabWarehouseLabel, tabSellLabel, tabDictionaryLabel;
    engine::Ref<gui::UILabel> heroSellLockLabel;
    int tabIdx = 0;
    engine::Ref<LobbySceneController> lobbySceneController;
    engine::Ref<BotBarController> botBarController;
    engine::Ref<GeneralPopupController> _lockedSpecialMissionPopupController;
    std::shared_ptr<ModelList<ShopProduct>> shopProductList;
    std::shared_ptr<UserHeroList> userHeroList;
    std::shared_ptr<UserHeroTeamList> userHeroTeamList;
    std::vector<engine::Ref<UI_HeroIconNode>> heroIconNodes;  // position i shows userHeroList[i]
    std::shared_ptr<HeroEditLayerInfo> layerInfo;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void OnHideDone() override;
    void onDespawned() override;

    // A tab changed heroes, teams or the hero limit: the other tabs rebuild when shown next
    // (none: all of them).
    void onDataUpdated(engine::Component* caller);
    void onUserHeroUpdated(engine::Component* caller, const std::shared_ptr<UserHero>& userHero);
    void onHeroSellLockClick();
    void showFeatureLockedPopup(const std::string& feature);
    void despawnAllPopups();
    // The team save did not go through: a leave that waited for it is called off and the
    // screen stays current.
    void cancelPendingHide();
    bool waitingForTeamSave() const { return waitingForTeamSave_; }

    // The screen's tabs, panels, controllers and widgets under root.
    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> makeTemplate(const std::string& name = "HeroEditLayer");

private:
    static engine::Routine setUpRoutine(engine::Ref<HeroEditLayer> self);
    static engine::Routine WaitTeamEditFinish(engine::Ref<HeroEditLayer> self);
    void wireTabs();
    void resetScreen();
    void buildIcons();
    bool tabsWired_ = false;
    bool waitingForTeamSave_ = false;
};
