#pragma once
// What the single and the multiple hero selector popups share: the captions, one icon per
// offered hero in one table section, the in-use and lock marks, the pick-order selection with
// its recount, the detail popup's lock change and the template's table and filter.
#include <cstdint>
#include <memory>
#include <vector>

// Kept for the screens that include the selector headers for the popup manager, the pool and
// the icon.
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
class UI_HeroMultipleSelectorTableCell;

class HeroSelectorPopupBaseController : public SelectorPopupBaseController {
public:
    engine::Ref<gui::UILabel> titleLabel, filterLabel, filterTypeLabel, filterBtnLabel;
    int maxSelection;
    std::vector<engine::Ref<UI_HeroIconNode>> _heroIconNodes;
    // The same list under the name the growth screens and their tests read.
    std::vector<engine::Ref<UI_HeroIconNode>>& heroIconNodes = _heroIconNodes;
    // In pick order.
    std::vector<engine::Ref<UI_HeroIconNode>> _selectedIconNodes;
    std::vector<int32_t> heroesInUse;
    std::shared_ptr<UserHeroList> userHeroList;
    bool enableLock = false;

    void init() override;
    void onDespawned() override;
    void showPopUp() override;
    void createTable() override;
    void rebuild() override;

    virtual void OnHeroSelected(UI_HeroIconNode* iconNode);
    // Drops from the selection what is no longer shown and numbers the rest in pick order.
    virtual void updateSelection();
    void OnCloseHeroDetail(std::shared_ptr<UserHero> hero);

protected:
    // logName heads the error lines; refusalSound (or none) plays when a refused hero loses a
    // mark left from before; dropsLocked also drops locked heroes at the recount.
    HeroSelectorPopupBaseController(const char* logName, int maxSelection, const char* refusalSound, bool dropsLocked);

    // Fills the table; the section, or none when the list stays empty.
    UI_HeroMultipleSelectorTableCell* fillTable();
    // Toggles a tapped hero; false when the tap was refused or ignored.
    bool toggleSelection(UI_HeroIconNode* iconNode);
    // Called by showPopUp after the marks, before the recount.
    virtual void preselectIcons() {}
    // The table, the filter with its sort button, and the icon template of a built popup.
    static void buildTableAndFilter(HeroSelectorPopupBaseController* p, engine::GameObject* root,
                                    engine::GameObject* sortBtn);

private:
    void releaseIcons();
    const char* _logName;
    const char* _refusalSound;
    bool _dropsLocked;
    std::vector<engine::EventToken> _tapTokens;  // one per icon of _heroIconNodes
};
