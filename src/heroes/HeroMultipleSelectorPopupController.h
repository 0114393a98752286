#pragma once
// Asks the player for up to maxSelection heroes out of the opener's list. Taps add and
// remove heroes; the badges number them in pick order and the count label shows the
// count against the maximum. The confirm button answers RIGHT with selectedHeroList in pick
// order, the cancel button LEFT (the list as given). Heroes the opener names in
// heroesInUse, and (with enableLock) locked heroes, are marked and cannot be picked; a
// hero locked in its detail popup leaves the selection.
// Made once per opener from the template "HeroMultipleSelectorPopup".
#include <cstdint>
#include <memory>
#include <vector>

// Kept for the screens that include this header for the popup manager, the pool and the icon.
#include "foundation/PoolHelper.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/UI_HeroIconNode.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIPanel.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "net/UserHero.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "ui/SelectorPopupBaseController.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIButton;
class UILabel;
}  // namespace gui
class UI_HeroIconNode;

class HeroMultipleSelectorPopupController : public SelectorPopupBaseController {
public:
    engine::Ref<gui::UILabel> titleLabel, filterLabel, filterTypeLabel, filterBtnLabel, okBtnLabel, cancelBtnLabel;
    engine::Ref<gui::UILabel> selectedValueLabel;
    int maxSelection = 10;
    std::vector<engine::Ref<UI_HeroIconNode>> _heroIconNodes;
    // The same list under the name the growth screens and their tests read.
    std::vector<engine::Ref<UI_HeroIconNode>>& heroIconNodes = _heroIconNodes;
    // In pick order; a preselected hero that is not offered leaves an empty place until the
    // recount drops it.
    std::vector<engine::Ref<UI_HeroIconNode>> _selectedIconNodes;
    // In: the preselected heroes (the opener's copy); out, after RIGHT: the picked heroes.
    UserHeroList selectedHeroList;
    std::vector<int32_t> heroesInUse;
    std::shared_ptr<UserHeroList> userHeroList;
    bool enableLock = false;

    void init() override;
    void onDespawned() override;
    void showPopUp() override;
    void onLeftBtnClick() override;
    void onRightBtnClick() override;
    // The confirm button.
    void onConfirm() { onRightBtnClick(); }
    void createTable() override;
    void rebuild() override;

    void OnHeroSelected(UI_HeroIconNode* iconNode);
    void updateSelection();
    void OnCloseHeroDetail(std::shared_ptr<UserHero> hero);

    static constexpr const char* kTemplateName = "HeroMultipleSelectorPopup";
    static void buildTemplate(engine::GameObject* root);
    static void registerTemplate();

private:
    void releaseIcons();
    std::vector<engine::EventToken> _tapTokens;  // one per icon of _heroIconNodes
};
