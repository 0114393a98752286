#pragma once
// The team-slot selector: picks the hero of one position of a team from the opener's hero
// list. A member position's list starts with an empty entry (picking it empties the
// position); the heroes standing in the team's other positions are marked in use and
// refused; the hero now in the position shows its selection frame. A pick is reported
// through teamEditCallBack and closes the popup as its right button does. Made once per
// opener from the template "HeroSelectorPopup".
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "heroes/ITeamEditCallBack.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "ui/SelectorPopupBaseController.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
}
class UI_HeroIconNode;
class UI_HeroMultipleSelectorTableCell;

// The icon table both team selectors share: one section, one icon per offered hero, each
// tap and detail close routed to the popup.
namespace heroteampicker {

using IconList = std::vector<engine::Ref<UI_HeroIconNode>>;
using TapTokens = std::vector<engine::EventToken>;  // one per icon of the list

// Adds the table's one section; none (logged) without a table, a section or a template.
UI_HeroMultipleSelectorTableCell* addSection(SelectorPopupBaseController* popup, const char* logName);
// An icon for hero (none: the empty entry) in the section, its taps sent to onTap and its
// detail closes to onDetailClosed. False when the template gives no icon.
bool addIcon(SelectorPopupBaseController* popup, UI_HeroMultipleSelectorTableCell* cell, IconList& icons, TapTokens& tokens,
             std::shared_ptr<UserHero> hero, std::function<void(UI_HeroIconNode*)> onTap,
             std::function<void(std::shared_ptr<UserHero>)> onDetailClosed);
// Sorts and filters the icons by the kept setting of the team editing group.
void applyKeptFilter(SelectorPopupBaseController* popup);
// Unhooks every icon and returns it to the UI pool.
void releaseIcons(IconList& icons, TapTokens& tokens);
// The table with its scroll view, the filter with its sort button and the icon template.
void buildTableAndFilter(SelectorPopupBaseController* popup, engine::GameObject* root, engine::GameObject* sortBtn,
                         const engine::Ref<gui::UILabel>& sortModeLabel);

}  // namespace heroteampicker

class HeroSelectorPopupController : public SelectorPopupBaseController {
public:
    // The user hero id of an empty position.
    static constexpr int32_t kNoHero = INT32_MIN;

    engine::Ref<gui::UILabel> titleLabel, sortLabel, filterLabel, filterTypeLabel, filterBtnLabel;
    std::vector<engine::Ref<UI_HeroIconNode>> _heroIconNodes;  // the empty entry first when there is one
    std::vector<engine::Ref<UI_HeroIconNode>> _selectedIconNodes;
    std::vector<int32_t> _heroesInUse;
    std::shared_ptr<UserHeroList> userHeroList;
    int32_t selectedUserHeroId = kNoHero;
    std::shared_ptr<UserHeroTeam> team;
    ITeamEditCallBack* teamEditCallBack = nullptr;  // the opener, which outlives the popup's use
    UserHeroTeam::JobRoll targetJobRoll = UserHeroTeam::JobRoll::Leader;

    void init() override;
    void onDespawned() override;
    void showPopUp() override;
    void createTable() override;
    void rebuild() override;

    void OnHeroSelected(UI_HeroIconNode* iconNode);
    // Keeps only the shown icons selected and numbers them.
    void updateSelection();
    void OnCloseHeroDetail(std::shared_ptr<UserHero> hero);

    static constexpr const char* kTemplateName = "HeroSelectorPopup";
    static void buildTemplate(engine::GameObject* root);
    static void registerTemplate();

private:
    void releaseIcons();
    heroteampicker::TapTokens tapTokens_;
};
