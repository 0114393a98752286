#pragma once
// The merge screen of the lobby: the player picks the hero to create from the recipes, the
// screen lays out one slot per material hero around the centre, the coin price and the
// stones, and pre-fills the slots whose hero is obvious; every change checks coins, stones
// and slots again and previews the merged hero in the centre (level from the materials'
// experience, feeding from their average, inherited talents). The merge button asks for
// confirmation and sends ActionHeroMerge; on success the combine screen opens on top.
#include <memory>
#include <string>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"
#include "ui/TweenHelper.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIButton;
class UILabel;
class UISprite;
}  // namespace gui
class FXLManager;
class GeneralImagePopupController;
class HeroLevelData;
class HeroMergeData;
class HeroMergeFromSelectorPopupController;
class HeroMergeToSelectorPopupController;
class Item;
class LobbySceneController;
class UI_HeroMergeNode;
class UI_StoneRequireIconNode;
class UIBetterGrid;
class User;
class UserHero;
class UserItem;

class HeroMergeLayer : public Layer, public IPopupCallBack, public ActionCallBack {
public:
    class HeroMergeLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };

    static constexpr int kTipId = 14;

    std::shared_ptr<engine::PoolTemplate> mergeNodeTemplate, requireStoneTemplate, heroCombineLayerTemplate;
    engine::Ref<engine::GameObject> fxContainer, mergeNodeContainer;
    engine::Ref<gui::UILabel> coinLabel, coinValueLabel, requirementLabel, selectLabel, mergeBtnLabel;
    engine::Ref<UIBetterGrid> stoneGrid;
    engine::Ref<gui::UIButton> mergeButton;
    engine::Ref<gui::UIButton> tipsButton;
    engine::Ref<UI_HeroMergeNode> centerHeroMergeNode;
    engine::Ref<UIBetterGrid> talentGrid;
    std::vector<engine::Ref<gui::UISprite>> talentIconList;
    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<User> user;
    std::vector<std::shared_ptr<UserHero>> userHeroList;
    std::vector<std::shared_ptr<UserItem>> userItemList;
    std::vector<std::shared_ptr<Item>> itemList;
    std::vector<std::shared_ptr<HeroLevelData>> heroLevelList;
    std::shared_ptr<HeroMergeData> mergePlan;
    std::vector<engine::Ref<UI_HeroMergeNode>> mergeNodeList;
    std::vector<engine::Ref<UI_StoneRequireIconNode>> requireStones;
    engine::Ref<FXLManager> gfx0082;
    TweenHelper::Color32 redColor{255, 0, 0, 255};
    TweenHelper::Color32 coinValueLabelColor{255, 255, 255, 255};
    std::shared_ptr<HeroMergeLayerInfo> layerInfo;

    GeneralImagePopupController* heroMergePopupController() const { return heroMergePopupController_.get(); }
    HeroMergeToSelectorPopupController* heroMergeToSelector() const { return mergeToSelector_.get(); }
    HeroMergeFromSelectorPopupController* heroMergeFromSelector() const { return mergeFromSelector_.get(); }
    // Whether the coin value and a stone's owned count are flashing.
    bool isCoinFlashing() const;
    bool isStoneFlashing(int itemId) const;

    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> makeTemplate(const std::string& name = "HeroMergeLayer");

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void OnHideDone() override;
    void onDespawned() override;

    void OnSelectMerge(UI_HeroMergeNode* mergeNode);
    void SetMergeData(std::shared_ptr<HeroMergeData> mergeData);
    bool CheckMergeState();
    int findMaxLevel(const UserHero& userHero, int level, int exp) const;
    void findInheritTalent();
    std::vector<std::shared_ptr<UserHero>> GetAllMergeUserHeroes() const;
    std::vector<int32_t> GetAllMergeUserHeroIds() const;
    void OnStartMerge();
    void OnTipsButtonClick();
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void actionSuccess(ActionBase& action) override;
    void reset();

private:
    void takeCopies();
    void clearSlots();
    void clearStones();
    void refreshMergeButton();
    UI_StoneRequireIconNode* stoneCellOf(int itemId) const;

    engine::Ref<HeroMergeToSelectorPopupController> mergeToSelector_;
    engine::Ref<HeroMergeFromSelectorPopupController> mergeFromSelector_;
    engine::Ref<GeneralImagePopupController> heroMergePopupController_;
    bool coinColorSaved_ = false;
};
