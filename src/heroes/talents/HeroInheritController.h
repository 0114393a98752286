#pragma once
// The talent inherit tab: the player chooses a target hero, who keeps everything and receives
// talents, then a source hero, who is consumed. Pairs are built one at a time: an empty opened
// target slot, then a source talent, which the target slot shows as an override. The pairs
// cost stones (option 1) or credit (option 2); on confirmation one request carries the pair
// map, and on success the stored target receives the talents, the source leaves the store,
// the teams holding the target are rebuilt and the other tabs are reset.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "heroes/talents/TalentInheritPrice.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "ui/IPopupCallBack.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIButton;
class UIGrid;
class UILabel;
}  // namespace gui
class ActionTalentInherit;
class FXLManager;
class GeneralPopupController;
class HeroSingleSelectorPopupController;
class HeroTalentLayer;
class Item;
class LobbySceneController;
class UI_HeroTalentButton_v2;
class UI_HeroTalentEditNode_v2;
class UI_StoneRequireIconNode;
class UserHero;
class UserItem;

class HeroInheritController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    static constexpr const char* kArrowEffect = "GFX0228";
    static constexpr const char* kResultEffect = "GFX0209";
    static constexpr const char* kResultChild = "GFX0188_00 (5)";

    // Template parts.
    engine::Ref<UI_HeroTalentEditNode_v2> heroTalentEditNode1;  // source
    engine::Ref<UI_HeroTalentEditNode_v2> heroTalentEditNode2;  // target
    engine::Ref<gui::UILabel> talentDetailLabel, talentDetailLabel2;
    engine::Ref<engine::GameObject> arrowObj;
    engine::Ref<gui::UILabel> okLabel, coinLabel, stoneLabel_inherit;
    engine::Ref<engine::GameObject> changeBtnA, changeBtnB;
    engine::Ref<gui::UILabel> warningLabel;
    engine::Ref<gui::UIButton> clearSelectedSwallowTalentBtn;
    engine::Ref<gui::UIButton> confirmButton;
    engine::Ref<engine::GameObject> blockPanel;
    std::shared_ptr<engine::PoolTemplate> stoneIconNode;
    engine::Ref<gui::UIGrid> stoneGrid;

    // Run-time state.
    bool _is_ui_setup = false;
    int _optionType = 0;  // 0 none yet, 1 stones, 2 credit
    // Source slot number -> target slot number (both 1-based), in the order the pairs were made.
    std::vector<std::pair<int, int>> _overrideTalentPairs;
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> _userHeroList;
    bool clickedPlusBtn = false;
    std::shared_ptr<UserHero> heroInUse_Node1, heroInUse_Node2;
    // A hero to pre-select as target when the tab next becomes active.
    std::shared_ptr<UserHero> inheritUserHero;

    // The requirement.
    TalentInheritPrice price_;
    int _creditCost = 0;
    std::vector<int> _inSufficientStoneIds;
    std::vector<engine::Ref<UI_StoneRequireIconNode>> _requireStones;
    std::vector<std::shared_ptr<Item>> _itemList;
    std::vector<std::shared_ptr<UserItem>> _userItemList;
    engine::Color _redColor{1, 0, 0, 1};

    // How often the screen reset the tab and the set-up finished (the screen's tests read them).
    int resets = 0;
    int setups = 0;

    void init(HeroTalentLayer* screen, LobbySceneController* lobby);
    void reset();
    void onEnable() override;
    void onDisable() override;

    void onSelectHero(UI_HeroTalentEditNode_v2* panel);
    void onSelectTalent(UI_HeroTalentButton_v2* button);
    void onOverrideTalent(UI_HeroTalentButton_v2* button);
    void onClearTalentEditNode(UI_HeroTalentEditNode_v2* panel);
    void clearSelectedSwallowTalent();
    void onInheritTalent();
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void actionSuccess(ActionBase& action) override;
    void PreSelectUserHeroToInherit();
    void calculateInheritCost();

    HeroSingleSelectorPopupController* heroPicker() const { return _heroSingleSelectorPopupController.get(); }
    GeneralPopupController* confirmPopup() const { return _confirmPopupController.get(); }
    FXLManager* arrowEffect() const { return _gfx0228.get(); }
    FXLManager* resultEffect() const { return _gfx0209.get(); }
    const std::shared_ptr<ActionTalentInherit>& lastRequest() const { return _actionTalentInherit; }
    UI_HeroTalentButton_v2* selectedTalentButton() const { return _selectedTalentButton.get(); }
    UI_HeroTalentButton_v2* selectedEmptyTalentButton() const { return _selectedEmptyTalentButton.get(); }

    static void buildPanel(engine::GameObject* panel, HeroInheritController* controller);

private:
    static engine::Routine setupUI(engine::Ref<HeroInheritController> self);
    static engine::Routine playInheritResult(engine::Ref<HeroInheritController> self,
                                             std::vector<std::pair<int, int>> pairs);
    void chooseTarget(const std::shared_ptr<UserHero>& hero);
    void chooseSource(const std::shared_ptr<UserHero>& hero);
    void dimmingPass(int type);
    void enableArrow(bool on);
    // False (logged) when the source slot is already paired or no source talent is chosen.
    bool recordPair(int sourceIndex, int targetIndex);
    void removePair(int targetIndex);
    void dropAllPairs();
    void refreshConfirmButton();
    void releaseStoneIcons();
    void despawnPopups();
    void sendInherit();
    void finishInheritResult();
    bool bothHeroesShown() const;
    std::vector<int> targetGroups() const;
    bool storeHolds(const std::shared_ptr<UserHero>& hero) const;

    engine::Ref<HeroTalentLayer> _heroTalentLayer;
    engine::Ref<LobbySceneController> _lobbySceneController;
    engine::Ref<UI_HeroTalentEditNode_v2> _selectedTalentEditNode;
    engine::Ref<UI_HeroTalentButton_v2> _selectedTalentButton;
    engine::Ref<UI_HeroTalentButton_v2> _selectedEmptyTalentButton;
    engine::Ref<HeroSingleSelectorPopupController> _heroSingleSelectorPopupController;
    engine::Ref<GeneralPopupController> _confirmPopupController;
    std::shared_ptr<ActionTalentInherit> _actionTalentInherit;
    engine::Ref<FXLManager> _gfx0228, _gfx0209;
    bool setupRunning_ = false;
    bool resultRunning_ = false;
    int setupGeneration_ = 0;
};
