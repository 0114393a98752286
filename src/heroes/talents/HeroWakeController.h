#pragma once
// The talent awake tab: the player picks a hero and tries, for coins, to open its next talent
// slot (at most five). The chance is a base chance from the settings by rarity and slot, a
// failure bonus the server keeps and a paid bonus bought in units of shop product 11. The tab
// shows the three parts and their sum, the prices of the attempt and of three boost options,
// the hero with its next slot marked and a list of its opened slots; after an attempt an
// effect plays on the slot concerned.
#include <memory>
#include <string>
#include <vector>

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
class UIPanel;
class UIToggle;
}  // namespace gui
class ActionBuyProduct;
class ActionGetTalentAwakeBonus;
class ActionTalentAwake;
class GeneralCheckBoxPopupController;
class HeroSingleSelectorPopupController;
class HeroTalentLayer;
class LobbySceneController;
class ShopProduct;
class UI_HeroTalentDetailNode;
class UI_HeroTalentEditNode;
class UserHero;

class HeroWakeController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    static constexpr const char* kAwakeSuccessChanceTag = "hero_awake_success_chance";
    static constexpr int kBoostProductId = 11;
    static constexpr int kMaxSlots = 5;

    // Template parts.
    std::shared_ptr<engine::PoolTemplate> talentLineTemplate;
    engine::Ref<UI_HeroTalentEditNode> heroTalentEditNode;
    engine::Ref<gui::UIGrid> talentGrid;
    engine::Ref<gui::UILabel> wakeTip1Label, coinValueLabel, creditValueLabel;
    engine::Ref<gui::UILabel> startRateValueLabel, failRateValueLabel, totalRateValueLabel, totalRatePercentLabel;
    engine::Ref<gui::UIButton> awakeButton, enhanceButton;
    engine::Ref<engine::GameObject> blockPanel;
    engine::Ref<gui::UIToggle> enhanceToggle;
    engine::Ref<gui::UIPanel> enhanceOptionContainer;
    std::vector<engine::Ref<gui::UIButton>> enhanceOptionList;
    std::vector<engine::Ref<gui::UILabel>> enhanceCostValueLabel;
    engine::Ref<gui::UIGrid> enhanceGrid;

    // State.
    int _awakeCost = -1;
    int _enhanceCost = -1;
    float _startRate = 0;
    int _creditBonus = 0;
    float _failureRate = 0;
    int _enhance_idx = 0;
    bool _is_ui_setup = false;
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> _userHeroList;
    std::shared_ptr<UserHero> _selectedUserHero;
    std::shared_ptr<ShopProduct> _enhanceSuccessProduct;
    bool _callingApi = false;
    // A hero to put on the panel when the tab next becomes active.
    std::shared_ptr<UserHero> wakeUserHero;

    engine::Color defaultTopColor = engine::Color(195 / 255.0f, 55 / 255.0f, 0, 1);
    engine::Color defaultBottomColor = engine::Color(1, 252 / 255.0f, 167 / 255.0f, 1);
    engine::Color paidTopColor = engine::Color(1, 246 / 255.0f, 167 / 255.0f, 1);
    engine::Color paidBottomColor = engine::Color(118 / 255.0f, 92 / 255.0f, 47 / 255.0f, 1);

    // How often the screen reset the tab and the set-up finished (the screen's tests read them).
    int resets = 0;
    int setups = 0;

    void init(HeroTalentLayer* screen, LobbySceneController* lobby);
    void reset();
    void onEnable() override;
    void onDisable() override;

    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void onSelectHero(UI_HeroTalentEditNode* panel);
    void onClickAwake();
    void onShowEnhanceOptions();
    void onSelectEnhanceOption(gui::UIButton* button);
    void onEnhanceSuccessChance();

    float finalSuccessRate() const;
    int enhanceCount() const;
    void updateAwakeRate();
    void updateButtonLabel();
    void updateButtonState();
    void PreSelectUserHeroToWake();
    void showTalentDetail();
    void resetTalentDetail();
    void getTalentAwakeBonus();
    void enhanceSuccessChance();

    HeroSingleSelectorPopupController* heroPicker() const { return _heroSingleSelectorPopupController.get(); }
    GeneralCheckBoxPopupController* boostPopup() const { return _enhanceSuccessChancPopupController.get(); }
    const std::vector<engine::Ref<UI_HeroTalentDetailNode>>& talentLines() const { return _talentLines; }
    // A bonus request is sent and neither answered nor failed yet.
    bool bonusPending() const { return bonusPending_; }

    static void buildPanel(engine::GameObject* panel, HeroWakeController* controller);

private:
    static engine::Routine setupUI(engine::Ref<HeroWakeController> self);
    static engine::Routine playAwakeResult(engine::Ref<HeroWakeController> self, bool success);
    void selectWakeHero(const std::shared_ptr<UserHero>& hero);
    void showEnhanceSuccessChancePopup(int price);
    void refreshAll();
    void takeBonuses(float failureBonus, float creditBonus);
    void despawnPopups();
    void markNextSlot();

    engine::Ref<HeroTalentLayer> _heroTalentLayer;
    engine::Ref<LobbySceneController> _lobbySceneController;
    engine::Ref<HeroSingleSelectorPopupController> _heroSingleSelectorPopupController;
    engine::Ref<GeneralCheckBoxPopupController> _enhanceSuccessChancPopupController;
    std::shared_ptr<ActionTalentAwake> _actionTalentAwake;
    std::shared_ptr<ActionGetTalentAwakeBonus> _actionGetTalentAwakeBonus;
    std::shared_ptr<ActionBuyProduct> _actionBuyProduct;
    std::vector<engine::Ref<UI_HeroTalentDetailNode>> _talentLines;
    bool setupRunning_ = false;
    bool hiding_ = false;
    bool bonusPending_ = false;
    int setupGeneration_ = 0;
};
