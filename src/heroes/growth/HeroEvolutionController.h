#pragma once
// The evolution tab of the hero growth screen. The player picks an owned hero whose kind
// can evolve; the tab shows it beside a preview of what it evolves into, with the stones
// required; a kind with several paths offers them in the options popup. With the coins and
// every stone the evolve button sends ActionHeroEvolution; on success the combine screen
// plays the evolution and the other tabs are reset.
#include <cstdint>
#include <memory>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "ui/IPopupCallBack.h"
#include "ui/TweenHelper.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIButton;
class UILabel;
}  // namespace gui
class EvolutionOptionsPopupController;
class HeroData;
class HeroEvolveData;
class HeroSingleSelectorPopupController;
class HeroUpgradeLayer;
class Item;
class LobbySceneController;
class UI_HeroEvolveContainer;
class UI_StoneRequireIconNode;
class UIBetterGrid;
class User;
class UserHero;
class UserItem;

class HeroEvolutionController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    static constexpr int kTipId = 9;

    std::vector<std::shared_ptr<HeroEvolveData>> evolveDataList;
    std::vector<int> evolveIDList;
    std::vector<std::shared_ptr<HeroEvolveData>> newEvolutionDataList;
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> evolveHeroList;
    std::vector<std::shared_ptr<Item>> itemList;
    std::vector<std::shared_ptr<UserItem>> userItemList;
    std::shared_ptr<User> user;
    std::shared_ptr<UserHero> userHero;
    int evolution_id = 0;
    std::shared_ptr<HeroEvolveData> heroEvolveData;
    std::shared_ptr<HeroData> evoluteIntoHeroData;
    int32_t evolveUserHeroId = 0;  // the hero the level-up tab sends here to evolve
    // One entry per required item of the chosen row, in the row's order; an empty one for an
    // item that is no stone.
    std::vector<engine::Ref<UI_StoneRequireIconNode>> requireStones;
    TweenHelper::Color32 redColor{255, 0, 0, 255};

    std::shared_ptr<engine::PoolTemplate> stoneCellTemplate, teamHeroNodeTemplate, heroCombineLayerTemplate;
    engine::Ref<UI_HeroEvolveContainer> fromHeroContainer, toHeroContainer;
    engine::Ref<gui::UILabel> heroNameLabel, evolveBtnLabel, fromSelectLabel, toSelectLabel, requirementLabel;
    engine::Ref<gui::UIButton> evolveButton;
    engine::Ref<gui::UIButton> tipsButton;
    engine::Ref<UIBetterGrid> stoneGrid;

    bool isUiSetup() const { return _is_ui_setup; }
    HeroSingleSelectorPopupController* heroPicker() const { return heroPicker_.get(); }
    EvolutionOptionsPopupController* optionsPopup() const { return optionsPopup_.get(); }
    LobbySceneController* lobby() const { return lobbySceneController_.get(); }
    // Whether the count label of the stone cell at a position is flashing.
    bool isStoneFlashing(size_t position) const;

    void init(HeroUpgradeLayer* layer, LobbySceneController* lobby);
    void onEnable() override;
    void onDisable() override;

    void PreSelectUserHeroToEvolve();
    void SelectHero(std::shared_ptr<UserHero> newHero, int evolutionId);
    bool CheckEvolution(const std::shared_ptr<HeroEvolveData>& row);
    void OnClickEvolution();
    void showEvolutionOptionsPopup(std::shared_ptr<UserHero> hero);
    void setEvoluIntoEventTrigger(bool on);
    void OnSelectHero(std::shared_ptr<UserHero> hero);
    void onUserHeroUpdated(std::shared_ptr<UserHero> hero);
    void OnTipsButtonClick();
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void actionSuccess(ActionBase& action) override;
    void reset();

    // The plain rules. The distinct evolve_from ids in table order.
    static std::vector<int> distinctSources(const std::vector<std::shared_ptr<HeroEvolveData>>& rows);
    // With evolutionId 0 the first row of the kind, else the row with that id; none without.
    static std::shared_ptr<HeroEvolveData> rowFor(const std::vector<std::shared_ptr<HeroEvolveData>>& rows, int heroId,
                                                  int evolutionId);
    // Every required item the player holds fewer of than required, in the row's order.
    static std::vector<int> missingItems(const HeroEvolveData& row, const std::vector<std::shared_ptr<UserItem>>& owned);
    // The item ids an evolution along the row consumes, in the row's order.
    static std::vector<int> consumedStones(const HeroEvolveData& row);

    // Builds the tab's panels, labels, buttons and stone grid under the tab's panel.
    static void buildPanel(engine::GameObject* panel, HeroEvolutionController* controller);

protected:
    static engine::Routine setupUI(engine::Ref<HeroEvolutionController> self);

private:
    void clearStones(size_t keep);
    void despawnPopups();

    engine::Ref<HeroUpgradeLayer> heroUpgradeLayer_;
    engine::Ref<LobbySceneController> lobbySceneController_;
    engine::Ref<HeroSingleSelectorPopupController> heroPicker_;
    engine::Ref<EvolutionOptionsPopupController> optionsPopup_;
    bool _is_ui_setup = false;
    bool setupRunning_ = false;
    int setupGeneration_ = 0;
};
