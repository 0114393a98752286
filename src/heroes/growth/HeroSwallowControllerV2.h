#pragma once
// The swallow tab of the hero growth screen. The player picks a target and feeds it the
// heroes its next swallow row asks for: the row becomes requirement nodes in fixed material
// slots, some filled at once, the rest through the material picker; with every node met the
// swallow button sends one request, and on success the icons fly into the hero panel and
// the requirement of the following swallow is built.
#include <cstdint>
#include <memory>
#include <vector>

#include "net/ActionCallBack.h"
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
class UILabel;
class UIWidget;
}  // namespace gui
class HeroData;
class HeroMultipleSelectorPopupController;
class HeroSingleSelectorPopupController;
class HeroSwallowData;
class HeroUpgradeLayer;
class LobbySceneController;
class SkillData;
class UI_HeroSwallowContainerV2;
class UI_HeroSwallowIconNode;
class User;
class UserHero;

class HeroSwallowControllerV2 : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    static constexpr int kTipId = 3;
    static constexpr float kIconFlight = 0.8f;  // seconds
    static constexpr float kIconGap = 0.2f;     // seconds between two icons' starts

    std::shared_ptr<engine::PoolTemplate> swallowIconTemplate;
    engine::Ref<UI_HeroSwallowContainerV2> heroSwallowContainer;
    engine::Ref<gui::UIButton> swallowButton, tipsButton;
    engine::Ref<gui::UILabel> materialLabel, heroNameLabel, swallowBtnLabel, selectLabel;
    std::vector<engine::Ref<gui::UIWidget>> materialNodes;  // the slots, in display order
    engine::Ref<engine::GameObject> fxContainer;
    engine::Ref<engine::GameObject> blockPanel;

    std::shared_ptr<User> _user;
    std::shared_ptr<std::vector<std::shared_ptr<SkillData>>> _skillDataList;
    std::shared_ptr<std::vector<std::shared_ptr<HeroSwallowData>>> _heroSwallowDataList;
    std::shared_ptr<UserHero> _selectedHero;
    std::shared_ptr<SkillData> _userHeroActiveSkillData;
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> _userHeroList;
    std::vector<engine::Ref<UI_HeroSwallowIconNode>> _swallowIconList;
    engine::Ref<UI_HeroSwallowIconNode> _selectedSwallowIcon;
    // False when the target's row cannot be met (a malformed requirement or a required hero
    // without its row): the button stays off and nothing is sent.
    bool requirementFeedable = true;

    bool isUiSetup() const { return _is_ui_setup; }
    bool animating() const { return animating_; }
    HeroSingleSelectorPopupController* heroSingleSelector() const { return _heroSingleSelectorPopupController.get(); }
    HeroMultipleSelectorPopupController* heroMultipleSelector() const {
        return _heroMultipleSelectorPopupController.get();
    }

    void init(HeroUpgradeLayer* layer, LobbySceneController* lobby);
    void reset();
    void onEnable() override;
    void onDisable() override;

    void onClickSwallow();
    void onTipsButtonClick();
    void onSelectMaterial(gui::UIButton*) {}
    void onSelectHero(std::shared_ptr<UserHero> hero);
    void onIconSelected(UI_HeroSwallowIconNode* node);
    void onUserHeroUpdated(std::shared_ptr<UserHero> hero);
    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    void setMaterials();
    void clearMaterials();
    UI_HeroSwallowIconNode* createSwallowIconNode(engine::GameObject* slot, std::shared_ptr<HeroData> heroData, int qty,
                                                  bool useSwallowGroup);
    void ShowMaterialSelectorPopup();
    void calculateSwallowResult() {}
    // Enabled exactly with a target, a node, every node met and a requirement that can be met.
    void refreshSwallowButton();

    static void buildPanel(engine::GameObject* panel, HeroSwallowControllerV2* controller, int slotCount = 5);

protected:
    static engine::Routine setupUI(engine::Ref<HeroSwallowControllerV2> self);
    static engine::Routine PlaySwallowAnimation(engine::Ref<HeroSwallowControllerV2> self, bool greatSuccess);
    static engine::Routine MoveAndDestoryIconNode(engine::Ref<HeroSwallowControllerV2> self,
                                                  engine::Ref<UI_HeroSwallowIconNode> iconNode, float delay);

private:
    void despawnGFX();
    void despawnPopup();
    void showBlock(bool on);

    engine::Ref<HeroUpgradeLayer> heroUpgradeLayer_;
    engine::Ref<LobbySceneController> lobbySceneController_;
    engine::Ref<HeroSingleSelectorPopupController> _heroSingleSelectorPopupController;
    engine::Ref<HeroMultipleSelectorPopupController> _heroMultipleSelectorPopupController;
    bool _is_ui_setup = false;
    bool setupRunning_ = false;
    bool animating_ = false;
    int setupGeneration_ = 0;
};
