/*
 * Declares the component that turns hero, talent and level choices into one paid upgrade request.
 * Control comes in through two callback interfaces besides the engine's own hooks: popup clicks
 * arrive in onPopupBtnClick and the server's answer in actionSuccess. The chosen talent sets
 * current_level and target_level; each step of the target refreshes the price, the stone icons,
 * the arrow and the confirm button, so these members have to change together. A request goes out
 * only after showConfirmUpgradePopup has opened its popup and the right button was clicked.
 */
#pragma once
// The talent upgrade tab: the player picks a hero and one of its talents, steps a target
// level up or down (at most 99), sees the stones the step costs and confirms. The step is
// paid in stones (option 1) or, when any stone is short, wholly in credit (option 2). On
// success the stored hero gets the new level, the teams holding it are rebuilt, a result
// effect plays and the other tabs are reset.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "heroes/talents/TalentUpgradePrice.h"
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
// Forward declarations are enough here because these types appear only behind Ref, shared_ptr or
// plain pointers. Code that dereferences what a getter returns must include the type's own header.
class ActionTalentUpgrade;
class FXLManager;
class GeneralPopupController;
class HeroSingleSelectorPopupController;
class HeroTalentLayer;
class Item;
class LobbySceneController;
class UI_HeroTalentButton_v2;
class UI_HeroTalentEditNode_v3;
class UI_KeepPressingButton;
class UI_StoneRequireIconNode;
class UserHero;
class UserItem;

class HeroTalentController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    // At this target the label reads "MAX" instead of "Lv.99" and the increase button is hidden.
    static constexpr int kMaxLevel = 99;
    // Id of the effect shown while there is a step to buy; arrowEffect() is null when target and
    // current level are equal.
    static constexpr const char* kArrowEffect = "GFX0228";

    std::shared_ptr<engine::PoolTemplate> stoneIconNode;
    engine::Ref<UI_HeroTalentEditNode_v3> heroTalentEditNode3;
    engine::Ref<gui::UILabel> talentDetailLabel2;
    engine::Ref<gui::UILabel> talentOriginalDetailLabel;
    engine::Ref<gui::UILabel> coinLabel, stoneLabel, okLabel, changeLabel, stoneLabel_inherit;
    engine::Ref<engine::GameObject> changeBtn;
    engine::Ref<gui::UIButton> confirmUpgradeButton;
    engine::Ref<engine::GameObject> blockPanel;
    engine::Ref<gui::UILabel> targetLvText;
    engine::Ref<gui::UIButton> increaseLvBtn, decreaseLvBtn;
    engine::Ref<UI_KeepPressingButton> continueLvUpBtnScript, continueLvDownBtnScript;
    engine::Ref<gui::UIGrid> upgradeStoneGrid;
    engine::Ref<engine::GameObject> arrowObj;

    bool _is_ui_setup = false;
    std::vector<std::shared_ptr<Item>> _itemList;
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> _userHeroList;
    std::vector<std::shared_ptr<UserItem>> _userItemList;
    int _upgradeTalentSlot = 0;
    // Stays between current_level and kMaxLevel. Choosing a talent at level 5 starts it at 6,
    // while a talent already at 99 starts it at 99, which means no step.
    int target_level = 0;
    int current_level = 0;
    int _upgradeOptionType = 1;
    int upgradeHeroType = 0;
    int upgradeTalent_rate = 0;
    // Credit price of the whole step, filled in even when the stones suffice: 5 to 8 shows 210
    // here although the player pays in stones.
    int _upgradeCreditCost = 0;
    // Item ids that the player cannot cover. An id without a stone row is listed too, though it
    // gets no icon, so this can hold ids that _upgradeRequireStones lacks.
    std::vector<int> _inSufficientUpgradeStoneIds;
    std::vector<engine::Ref<UI_StoneRequireIconNode>> _upgradeRequireStones;
    engine::Color _redColor{1, 0, 0, 1};
    // Keeps the highlight tag [00FF00FF], which recolourDetail looks for when the pulse changes
    // colour.
    std::string _cachedTalentDetailText;

    void init(HeroTalentLayer* screen, LobbySceneController* lobby);
    void reset();
    void onEnable() override;
    void onDisable() override;

    void onSelectUpgradeHero(UI_HeroTalentEditNode_v3* panel);
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void selectHero(std::shared_ptr<UserHero> hero, UI_HeroTalentButton_v2* preSelected);
    void PreSelectHero(std::shared_ptr<UserHero> hero);
    void onSelectUpgradeTalent(UI_HeroTalentButton_v2* button);
    void onClearUpgradeTalentEditNode(UI_HeroTalentEditNode_v3* panel);
    // Does nothing at kMaxLevel, so calling it past the hidden button is harmless.
    void lvUp();
    // Stops at current_level. Reaching it clears the icons and the arrow and disables confirming.
    void lvDown();
    void resetLv();
    void calculateUpgradeCost();
    void showConfirmUpgradePopup();
    void postUpgradeTalentAPI();
    // The reply counts only if the store still holds the same hero object. If the heroes were
    // stored anew in the meantime, the tab resets and the new object keeps its level, even under
    // the same id.
    void actionSuccess(ActionBase& action) override;
    void enableArrow(bool on);
    static std::string getTalentDetailFromButton(const UI_HeroTalentButton_v2* button);
    static std::string getTalentDetailWithColorFromButton(const UI_HeroTalentButton_v2* button);
    // The coloured detail text with its highlight written in the colour (the caption pulse).
    static std::string recolourDetail(const std::string& text, const engine::Color& colour);

    // The raw pointers from these getters are borrowed from the Ref members and may be null; do
    // not keep them across a step that can despawn the object.
    UI_HeroTalentButton_v2* selectedUpgradeTalentButton() const { return selectedUpgradeTalentButton_.get(); }
    HeroSingleSelectorPopupController* heroPicker() const { return _heroSingleSelectorPopupController.get(); }
    GeneralPopupController* confirmPopup() const { return _confirmUpgradePopupController.get(); }
    FXLManager* arrowEffect() const { return _gfx0228.get(); }
    const std::shared_ptr<ActionTalentUpgrade>& lastRequest() const { return _actionTalentUpgrade; }
    bool targetPulseOn() const;
    bool captionPulseRunning() const;
    const TalentUpgradePrice& price() const { return price_; }

    static void buildPanel(engine::GameObject* panel, HeroTalentController* controller);

private:
    // The routines are static and take a Ref, so they have no this pointer and reach the
    // controller through the handle alone.
    static engine::Routine setupUI(engine::Ref<HeroTalentController> self);
    static engine::Routine waitToTween(engine::Ref<HeroTalentController> self);
    static engine::Routine playUpgradeResult(engine::Ref<HeroTalentController> self);
    void tweeningLVvalue();
    void showTarget(bool raised);
    void releaseStoneIcons();
    void despawnPopups();
    gui::UILabel* levelCaption() const;
    UI_HeroTalentEditNode_v3* panel() const;

    engine::Ref<HeroTalentLayer> _heroTalentLayer;
    engine::Ref<LobbySceneController> _lobbySceneController;
    engine::Ref<UI_HeroTalentEditNode_v3> _selectedTalentEditNode;
    engine::Ref<HeroSingleSelectorPopupController> _heroSingleSelectorPopupController;
    engine::Ref<GeneralPopupController> _confirmUpgradePopupController;
    std::shared_ptr<ActionTalentUpgrade> _actionTalentUpgrade;
    engine::Ref<UI_HeroTalentButton_v2> selectedUpgradeTalentButton_;
    engine::Ref<FXLManager> _gfx0228;
    TalentUpgradePrice price_;
    std::string plainDetail_, colouredDetail_;  // the chosen talent's texts
    bool setupRunning_ = false;
    int setupGeneration_ = 0;
};
