#pragma once
// The teams tab of the hero management screen: one page per team in a horizontal row,
// starting at the player's default team, with page dots, arrows and the team number. Edits
// are applied to the pages and team objects at once, kept per page, and saved together in
// one team request when the player taps another tab (through the tab blockers that cover
// the tabs while edits wait) or leaves the screen. The team edited last becomes the
// default team.
//
// A save the server refuses, cannot be reached for, or answers with another count of
// teams than were sent ends the wait (callingUpdateApi false, a pending leave cancelled)
// and keeps the edits and the blockers, so the next tap or leave sends them again.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "heroes/HeroTeamRules.h"
#include "heroes/TabBlocker.h"
#include "net/ActionCallBack.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace engine {
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace gui {
class TweenAlpha;
class UILabel;
class UIScrollView;
class UISprite;
class UISpriteMask;
}  // namespace gui
class ActionBase;
class BotBarController;
class HeroEditLayer;
class HeroSelectorPopupController;
class HeroTeamSelectorPopupController;
class ITeamEditCallBack;
class UIBetterCenterOnChild;
class UIBetterGrid;
class UI_PageControl;
class UI_TeamEditNode;

class TeamEditController : public engine::MonoBehaviour, public ActionCallBack {
public:
    std::shared_ptr<engine::PoolTemplate> teamEditNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> pageControlTemplate;
    engine::Ref<gui::UILabel> teamLabel;
    engine::Ref<gui::UILabel> multiSelectLabel;
    engine::Ref<gui::UISprite> teamNumberSprite;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> uiGrid;
    engine::Ref<UIBetterCenterOnChild> centerOnChild;
    engine::Ref<gui::TweenAlpha> leftArrow, rightArrow;  // each blinks while shown
    engine::Ref<engine::GameObject> pageControlContainer;
    engine::Ref<gui::UISpriteMask> spriteMask;
    std::vector<std::shared_ptr<TabBlocker>> tabBlockers;
    engine::Ref<HeroEditLayer> heroEditLayer;
    engine::Ref<BotBarController> botBarController;
    std::shared_ptr<UserHeroTeamList> userHeroTeamList;
    // The edited teams (entries of userHeroTeamList) by page index, the team edited last and
    // whether a save is out.
    HeroTeamRules::SaveBook saveBook;
    engine::Ref<UI_PageControl> pageControl;
    bool autoScrolling = false;
    std::shared_ptr<TabBlocker> tappedBlocker;
    std::vector<engine::Ref<UI_TeamEditNode>> teamEditNodeList;
    engine::Ref<HeroSelectorPopupController> _heroSelectorPopupController;
    engine::Ref<HeroTeamSelectorPopupController> _heroTeamSelectorPopupController;
    bool _is_ui_setup = false;

    void init(HeroEditLayer* layer, BotBarController* botBar);
    void onEnable() override;
    void reset();
    bool RequireUpdate() const { return saveBook.pending(); }
    bool callingUpdateApi() const { return saveBook.saving; }
    void PostUpdateTeamRequest();
    void OnTeamEdited(int pageIndex, std::shared_ptr<UserHeroTeam> team);
    void OnShowHeroSelector(std::shared_ptr<UserHeroTeam> team, UserHeroTeam::JobRoll jobRoll, int32_t userHeroId,
                            ITeamEditCallBack* callBack);
    void OnMultipleSelectorClicked();
    void OnUpdateTeam(const std::shared_ptr<UserHeroTeam>& team,
                      const std::map<UserHeroTeam::JobRoll, std::shared_ptr<UserHero>>& heroes);
    void onUserHeroUpdated(std::shared_ptr<UserHero> hero);
    void onLeftArrowClick();
    void onRightArrowClick();
    void OnTabBlockerClicked(const std::shared_ptr<TabBlocker>& blocker);
    void actionSuccess(ActionBase& action) override;

    void setupUI();
    void UpdateArrows();
    void OnScrollViewDragStarted();
    void OnCenterCallback(engine::GameObject* centred);

    // The tab's widgets under root (the tab's content object, which carries this component);
    // blockers lie over the given tab toggles.
    static void buildPanel(engine::GameObject* root, TeamEditController* c);

private:
    void CreateTeamEditNodes();
    // A save that did not go through: the edits stay, the screen stays shown.
    void saveFailed(ActionBase& action, const std::string& message);
    void showArrow(const engine::Ref<gui::TweenAlpha>& arrow, bool shown);
    engine::EventToken dragToken_ = 0;
};
