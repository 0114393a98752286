/*
 * Declares a component that is also the callback for network actions and for popups: the answer to
 * a request arrives in actionSuccess and a popup's button press in onPopupBtnClick. The target,
 * the chosen icons and the cost are kept as fields, so these separate entry points work on the
 * same state. Set-up and the swallow animation are routines that run over several frames, with
 * flags beside them that callers can read through isUiSetup and animating.
 */
#pragma once
// The former swallow tab, a variant of the swallow tab that nothing opens: materials are
// chosen freely (at most 10, and never more than there are slots) from the heroes the target
// accepts, each costs coins the player must have, and the panel previews the sum of their
// supplements. A refused request hides the block panel and shows the error, as the current
// tab does.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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
class UIWidget;
}  // namespace gui
class HeroMultipleSelectorPopupController;
class HeroSingleSelectorPopupController;
class HeroUpgradeLayer;
class LobbySceneController;
class SkillData;
class UI_HeroIconNode;
class UI_HeroSwallowContainer;
class User;
class UserHero;

class HeroSwallowController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    static constexpr int kTipId = 3;

    std::shared_ptr<engine::PoolTemplate> heroIconTemplate;
    engine::Ref<UI_HeroSwallowContainer> heroSwallowContainer;
    engine::Ref<gui::UIButton> swallowButton, tipsButton;
    engine::Ref<gui::UILabel> coinLabel, coinHintLabel, coinValueLabel, sallowBtnLabel, greatSuccessLabel, materialLabel,
        heroNameLabel, selectLabel;
    std::vector<engine::Ref<gui::UIWidget>> materialNodes;
    engine::Ref<engine::GameObject> fxContainer, blockPanel;

    std::shared_ptr<User> user;
    std::shared_ptr<UserHero> userHero;
    std::shared_ptr<SkillData> userHeroActiveSkillData;
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> userHeroList;
    std::shared_ptr<std::vector<std::shared_ptr<SkillData>>> skillDataList;
    // An ordered map: walking it visits the keys in ascending order, and a key holds at most one
    // icon, so storing under a taken key replaces the icon.
    std::map<int, engine::Ref<UI_HeroIconNode>> swallowHeroesDict;
    int swallowCost = 0;
    // Colours are byte channels with alpha last, so both start fully opaque: pure red here, white
    // for coinValueLabelColor.
    TweenHelper::Color32 redColor{255, 0, 0, 255};
    TweenHelper::Color32 coinValueLabelColor{255, 255, 255, 255};

    bool isUiSetup() const { return _is_ui_setup; }
    bool animating() const { return animating_; }
    // Both selector getters hand out a plain pointer taken from a Ref that starts empty, so
    // callers must test it for null and should not keep it.
    HeroSingleSelectorPopupController* heroSingleSelector() const { return singleSelector_.get(); }
    HeroMultipleSelectorPopupController* heroMultipleSelector() const { return multipleSelector_.get(); }
    // The chosen materials in slot order.
    std::vector<std::shared_ptr<UserHero>> chosenMaterials() const;

    void init(HeroUpgradeLayer* layer, LobbySceneController* lobby);
    void reset();
    void onEnable() override;
    void onDisable() override;

    void OnSelectHero(std::shared_ptr<UserHero> hero);
    void OnSelectMaterial();
    void OnHeroSelected(UI_HeroIconNode* icon);
    void OnClickSwallow();
    void OnTipsButtonClick();
    void onUserHeroUpdated(std::shared_ptr<UserHero> hero);
    void SelectHero(std::shared_ptr<UserHero> hero);
    void ShowMaterialSelectorPopup();
    void ClearMaterials();
    void CalculateSwallowResult();
    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void refreshSwallowButton();

    static void buildPanel(engine::GameObject* panel, HeroSwallowController* controller, int slotCount = 10);

protected:
    // The routines are static and take the controller as a Ref by value: the coroutine frame keeps
    // its own copy, which can be tested again after each wait.
    static engine::Routine setupUI(engine::Ref<HeroSwallowController> self);
    static engine::Routine PlaySwallowAnimation(engine::Ref<HeroSwallowController> self, bool greatSuccess);
    static engine::Routine MoveAndDestoryIconNode(engine::Ref<HeroSwallowController> self, engine::Ref<UI_HeroIconNode> icon,
                                                  float delay);

private:
    // Empty means that there is no group, which is not the same as a group numbered 0, so test for
    // presence and not for a non-zero value.
    std::optional<int> skillGroupOf(const UserHero& hero) const;
    void showBlock(bool on);
    void despawnPopup();

    engine::Ref<HeroUpgradeLayer> heroUpgradeLayer_;
    engine::Ref<LobbySceneController> lobbySceneController_;
    engine::Ref<HeroSingleSelectorPopupController> singleSelector_;
    engine::Ref<HeroMultipleSelectorPopupController> multipleSelector_;
    bool _is_ui_setup = false;
    // Separate from _is_ui_setup, so that a set-up still under way can be told from one not yet
    // started.
    bool setupRunning_ = false;
    bool animating_ = false;
    int setupGeneration_ = 0;
};
