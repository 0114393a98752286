#pragma once
// The chip summon tab (tab 3) of the summon screen. It lists one node per chip offer whose
// chips the player holds, shows the selected offer's hero at level 1 (stats, icon, model)
// and summons it for chips and coins: the host's hero-box check, a confirmation, the coin
// check, the summon request, then the chips deducted in the stored item list and the hero
// presented by the chip result screen.
//
// Set-up (each activation while the list is not built) copies the stored item list on a
// worker while the routine waits frame by frame; hiding the tab stops the routine, and a
// reset or a later set-up makes a copy that comes late write nothing. The default
// selection is the first node the stored filter shows, so a hidden offer is never chosen.
#include <memory>
#include <vector>

#include "foundation/HeroData.h"
#include "foundation/SummonChipData.h"
#include "net/ActionCallBack.h"
#include "net/UserItem.h"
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
class UIProgressBar;
class UIScrollView;
class UITexture;
}  // namespace gui
class GeneralPopupController;
class HeroSummonChipFilterController;
class HeroSummonLayer;
class HeroTableViewController;
class LobbySceneController;
class UI_HeroChipNode;
class UI_PlaySkeletonAnim;
class UI_ShowDetail;
class UI_TeamHeroNode;

class HeroSummonChipController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    std::shared_ptr<engine::PoolTemplate> heroChipNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> teamHeroNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> chipSummonLayerTemplate;
    engine::Ref<HeroTableViewController> tableViewController;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<HeroSummonChipFilterController> filter;
    engine::Ref<gui::UILabel> heroNameLabel, hpLabel, attackLabel, criticalLabel, typeLabel, criticalChanceLabel;
    engine::Ref<gui::UIProgressBar> criticalChanceBar;
    engine::Ref<gui::UITexture> heroIconTexture;
    engine::Ref<engine::GameObject> heroModelContainer;
    engine::Ref<UI_PlaySkeletonAnim> playSkeletonAnim;
    engine::Ref<UI_ShowDetail> showDetail;
    engine::Ref<gui::UIButton> summonButton;
    engine::Ref<gui::UILabel> summonButtonLabel, requiredChipLabel, requiredCountLabel;
    engine::Ref<engine::GameObject> emptyContainer;
    engine::Ref<gui::UILabel> emptyLabel;

    engine::Ref<HeroSummonLayer> heroSummonLayer;
    engine::Ref<LobbySceneController> lobbySceneController;
    std::vector<std::shared_ptr<HeroData>> heroDataList;
    std::shared_ptr<std::vector<std::shared_ptr<SummonChipData>>> summonChipList;
    std::shared_ptr<std::vector<std::shared_ptr<UserItem>>> userItemList;
    std::vector<engine::Ref<UI_HeroChipNode>> summonChipNodeList;
    engine::Ref<UI_HeroChipNode> _selectedChipNode;
    engine::Ref<UI_TeamHeroNode> _teamHeroNode;
    bool setDefaultHero = false;
    engine::Ref<GeneralPopupController> _heroChipSummonPopupController;
    engine::Ref<GeneralPopupController> _noCoinPopupController;
    bool _is_ui_setup = false;

    void init(HeroSummonLayer* host, LobbySceneController* lobby);
    void reset();
    void OnHeroSelected(UI_HeroChipNode* node);
    void OnHeroChipSummon();
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void actionSuccess(ActionBase& action) override;

    void onEnable() override;
    void onDisable() override;

    // Set-ups started, for tests that hide the tab mid-copy.
    int setupStarts() const { return setupStarts_; }

    // Builds the tab's widgets under root (the tab's content object) and wires the button.
    static void buildContent(engine::GameObject* root, HeroSummonChipController* c);

private:
    void updateSummonHeroDetail();
    void clearSummonHeroDetail();
    void checkSummonBtn();
    void showHeroChipSummonPopup();
    void showNoCoinPopup();
    void despawnPopup();
    void placeNodes();
    void releaseTeamHeroNode();
    static engine::Routine setupRoutine(engine::Ref<HeroSummonChipController> self);

    std::vector<int> nodeTokens_;  // heroSelectedCallback tokens, beside summonChipNodeList
    int generation_ = 0;           // bumped by reset and each set-up: late copies are dropped
    int setupStarts_ = 0;
};
