#pragma once
// The talent removal tab: the player picks a hero holding a talent, picks one of its slots
// and removes the talent in it for credit, priced by the talent's rate. After a removal the
// stored hero lacks the slot's talent, the teams holding it are rebuilt, an effect plays on
// the emptied slot and the other tabs are reset.
#include <memory>
#include <string>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "ui/IPopupCallBack.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIButton;
class UILabel;
}  // namespace gui
class ActionTalentRemove;
class GeneralPopupController;
class HeroSingleSelectorPopupController;
class HeroTalentLayer;
class LobbySceneController;
class UI_HeroTalentButton_v2;
class UI_HeroTalentEditNode_v3;
class UserHero;

class HeroRemoveTalentController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    // Shown where a rate has no removal price.
    static constexpr const char* kNoPrice = "---";

    engine::Ref<UI_HeroTalentEditNode_v3> heroTalentEditNode3;
    engine::Ref<gui::UILabel> talentDetailLabel2, creditValueLabel, stoneLabel, okLabel, changeLabel;
    engine::Ref<engine::GameObject> changeBtn;
    engine::Ref<gui::UIButton> confirmButton;
    engine::Ref<engine::GameObject> blockPanel;

    bool _is_ui_setup = false;
    int _creditCost = 0;
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> _userHeroList;
    int _removeTalentSlot = 0;
    engine::Color _redColor{1, 0, 0, 1};

    void init(HeroTalentLayer* screen, LobbySceneController* lobby);
    void reset();
    void onEnable() override;
    void onDisable() override;

    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void onSelectRemoveHero(UI_HeroTalentEditNode_v3* panel);
    void onSelectRemoveTalent(UI_HeroTalentButton_v2* button);
    void onClearRemoveTalentEditNode(UI_HeroTalentEditNode_v3* panel);
    void showConfirmRemovePopup();
    void selectHero(std::shared_ptr<UserHero> hero, UI_HeroTalentButton_v2* button);
    void calculateRemoveCost();
    void postRemoveTalentAPI();
    void updateRemoveConfirmButton();
    static std::string getTalentDetailFromButton(const UI_HeroTalentButton_v2* button);
    static std::string getTalentDetailWithColorFromButton(const UI_HeroTalentButton_v2* button);
    static std::vector<int> FindUserHeroIdsInTeam();

    UI_HeroTalentButton_v2* selectedRemoveTalentButton() const { return selectedRemoveTalentButton_.get(); }
    HeroSingleSelectorPopupController* heroPicker() const { return _heroSingleSelectorPopupController.get(); }
    GeneralPopupController* confirmPopup() const { return _confirmRemovePopupController.get(); }
    const std::shared_ptr<ActionTalentRemove>& lastRequest() const { return _actionTalentRemove; }
    // False while the chosen talent's rate has no price (nothing can be sent).
    bool priceKnown() const { return priceKnown_; }

    static void buildPanel(engine::GameObject* panel, HeroRemoveTalentController* controller);

private:
    static engine::Routine setupUI(engine::Ref<HeroRemoveTalentController> self);
    static engine::Routine playRemoveResult(engine::Ref<HeroRemoveTalentController> self);
    void despawnPopups();
    void showNoTalent();

    engine::Ref<HeroTalentLayer> _heroTalentLayer;
    engine::Ref<LobbySceneController> _lobbySceneController;
    engine::Ref<UI_HeroTalentEditNode_v3> _selectedTalentEditNode;
    engine::Ref<HeroSingleSelectorPopupController> _heroSingleSelectorPopupController;
    engine::Ref<GeneralPopupController> _confirmRemovePopupController;
    std::shared_ptr<ActionTalentRemove> _actionTalentRemove;
    engine::Ref<UI_HeroTalentButton_v2> selectedRemoveTalentButton_;
    bool priceKnown_ = false;
    bool setupRunning_ = false;
    int setupGeneration_ = 0;
    int removedRate_ = 0;
};
