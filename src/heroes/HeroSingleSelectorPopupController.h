#pragma once
// Asks the player for one hero out of the opener's list: a tap on an allowed hero picks it,
// closes the popup and answers RIGHT with selectedHero. Heroes the opener names in
// heroesInUse, and (with enableLock) locked heroes, are marked and cannot be picked. The
// back button and the device back key answer LEFT and leave selectedHero as preset.
// Made once per opener from the template "HeroSingleSelectorPopup".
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

class HeroSingleSelectorPopupController : public SelectorPopupBaseController {
public:
    engine::Ref<gui::UILabel> titleLabel, filterLabel, filterTypeLabel, filterBtnLabel;
    int maxSelection = 1;
    std::vector<engine::Ref<UI_HeroIconNode>> _heroIconNodes;
    // The same list under the name the growth screens and their tests read.
    std::vector<engine::Ref<UI_HeroIconNode>>& heroIconNodes = _heroIconNodes;
    std::vector<engine::Ref<UI_HeroIconNode>> _selectedIconNodes;
    engine::Ref<gui::UIButton> backBtn;
    std::shared_ptr<UserHero> selectedHero;
    std::shared_ptr<UserHeroList> userHeroList;
    std::vector<int32_t> heroesInUse;
    bool enableLock = false;

    void init() override;
    void onDespawned() override;
    void showPopUp() override;
    void onBackBtnClick() override;
    void createTable() override;
    void rebuild() override;

    void OnHeroSelected(UI_HeroIconNode* iconNode);
    void updateSelection();
    void OnCloseHeroDetail(std::shared_ptr<UserHero> hero);

    static constexpr const char* kTemplateName = "HeroSingleSelectorPopup";
    static void buildTemplate(engine::GameObject* root);
    static void registerTemplate();

private:
    void releaseIcons();
    std::vector<engine::EventToken> _tapTokens;  // one per icon of _heroIconNodes
};
