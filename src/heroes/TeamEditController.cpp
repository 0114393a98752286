/*
 * Runs the teams tab: one page per hero team in a sideways scroll view, with arrows and page dots.
 * buildPanel() creates the widgets, init() sets the owners, and the first onEnable() builds the
 * pages, which stay until reset() gives them back to the pool. An edit goes from its page through
 * OnTeamEdited() into saveBook and raises the tab blockers. A tap on a blocker leads to
 * PostUpdateTeamRequest(), which ends either in actionSuccess(), where the tapped tab is switched
 * on, or in saveFailed(), where the edits are kept.
 */
#include "heroes/TeamEditController.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "heroes/HeroEditLayer.h"
#include "heroes/HeroSelectorPopupController.h"
#include "heroes/HeroTeamSelectorPopupController.h"
#include "heroes/UI_TeamEditNode.h"
#include "net/ActionManageTeam.h"
#include "net/ErrorType.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/TweenAlpha.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UISpriteMask.h"
#include "shell/BotBarController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/UIBetterCenterOnChild.h"
#include "ui/UIBetterGrid.h"
#include "ui/UI_PageControl.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

constexpr float kTeamEditCellWidth = 1080;

// Page indexes start at 0 and the sprite names at 1: page 0 shows "TitleTeamType_1".
std::string teamTabNumberSprite(int pageIndex) { return "TitleTeamType_" + std::to_string(pageIndex + 1); }

}  // namespace

// Clearing the flag makes the next onEnable() build the pages with the new owners.
void TeamEditController::init(HeroEditLayer* layer, BotBarController* botBar) {
    heroEditLayer = engine::Ref<HeroEditLayer>(layer);
    botBarController = engine::Ref<BotBarController>(botBar);
    _is_ui_setup = false;
}

// Pages are built once and later calls refresh their heroes. If setupUI() gave up for want of a
// team list, the flag is still false and the next enable tries again.
void TeamEditController::onEnable() {
    DebugHelper::Log("TeamEditController OnEnable");
    if (!_is_ui_setup) {
        setupUI();
        return;
    }
    for (const auto& page : teamEditNodeList)
        if (UI_TeamEditNode* p = page.get()) p->refreshHeroes();
}

void TeamEditController::showArrow(const engine::Ref<gui::TweenAlpha>& arrow, bool shown) { WidgetSet::setActive(arrow.get(), shown); }

void TeamEditController::setupUI() {
    autoScrolling = false;
    saveBook.editedTeams.clear();
    teamEditNodeList.clear();
    // Title, number and arrows are hidden first and shown again only after the pages exist, so the
    // early return below leaves an empty tab without stray widgets.
    WidgetSet::setActive(teamLabel.get(), false);
    WidgetSet::setActive(teamNumberSprite.get(), false);
    showArrow(leftArrow, false);
    showArrow(rightArrow, false);
    WidgetSet::setLocalizedText(teamLabel, "[[common_team]]");
    WidgetSet::setLocalizedText(multiSelectLabel, "[[common_multiple_select]]");
    HeroEditLayer* layer = heroEditLayer.get();
    userHeroTeamList = layer ? layer->userHeroTeamList : nullptr;
    if (!userHeroTeamList) {
        if (layer) DebugHelper::LogWarning("TeamEditController: no team list; the teams tab stays empty");
        return;
    }
    CreateTeamEditNodes();
    engine::Ref<TeamEditController> self(this);
    for (const auto& blocker : tabBlockers) {
        if (!blocker) continue;
        // The action is stored in the blocker's trigger. A shared pointer in it would keep the
        // blocker alive for as long as the trigger holds the action; with a weak one a late tap
        // simply does nothing.
        std::weak_ptr<TabBlocker> weak = blocker;
        blocker->setTapAction([self, weak] {
            if (auto b = weak.lock(); self && b) self->OnTabBlockerClicked(b);
        });
        blocker->hide();
    }
    WidgetSet::setActive(teamLabel.get(), true);
    WidgetSet::setActive(teamNumberSprite.get(), true);
    UpdateArrows();
    // Set last, so that the early return above does not count as a finished setup.
    _is_ui_setup = true;
}

// Finds the default team's page, moves the scroll view there, spawns the pages and then connects
// dragging, dots and centring. Needs a non-null userHeroTeamList, which setupUI() checks before
// the call.
void TeamEditController::CreateTeamEditNodes() {
    int defaultIndex = -1;
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    for (size_t i = 0; i < userHeroTeamList->size(); ++i) {
        const auto& t = (*userHeroTeamList)[i];
        if (user && t && t->team_id == user->defaultHeroTeamId) {
            defaultIndex = static_cast<int>(i);
            break;
        }
    }
    // No team carries the default id (none stored yet, or the team is gone): the first page.
    if (defaultIndex < 0) defaultIndex = 0;
    if (gui::UISprite* s = teamNumberSprite.get()) s->setSpriteName(teamTabNumberSprite(defaultIndex));
    UIBetterGrid* grid = uiGrid.get();
    const float cell = grid ? grid->cellWidth : kTeamEditCellWidth;
    if (gui::UIScrollView* sv = scrollView.get()) {
        sv->resetPosition();
        // The first move cancels the offset that is left, so the second counts from x = 0. With a
        // cell of 1080 and default index 2 the view ends at -2160, where the third page is in
        // sight.
        sv->moveRelative(engine::Vector3(-sv->transform()->localPosition().x, 0, 0));
        sv->moveRelative(engine::Vector3(-static_cast<float>(defaultIndex) * cell, 0, 0));
    }
    // The callbacks below can fire after this controller is gone, so they hold a reference and
    // test it before use instead of capturing a bare this.
    engine::Ref<TeamEditController> self(this);
    for (size_t i = 0; i < userHeroTeamList->size(); ++i) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, teamEditNodeTemplate);
        auto* page = t ? t->gameObject()->getComponent<UI_TeamEditNode>() : nullptr;
        if (!page) {
            DebugHelper::LogError("TeamEditController: the team page template has no UI_TeamEditNode");
            // An instance without the page component is not added to the list, so it goes back to
            // the pool right here.
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            continue;
        }
        if (grid) WidgetHelper::AddChild(grid->gameObject(), t->gameObject());
        page->init(this, static_cast<int>(i), (*userHeroTeamList)[i]);
        page->teamEditCallBack = [self](int index, std::shared_ptr<UserHeroTeam> team) {
            if (self) self->OnTeamEdited(index, std::move(team));
        };
        teamEditNodeList.emplace_back(page);
        // Page i stands i cells from the start, for instance page 2 at 2 * 1080 = 2160, which
        // matches the distance the scroll view was moved above.
        t->setLocalPosition(engine::Vector3(static_cast<float>(i) * cell, 0, 0));
    }
    if (grid) {
        // The mask is refreshed after the pages hang under the grid and have been put in place.
        grid->Reposition();
        if (gui::UISpriteMask* mask = spriteMask.get()) mask->refresh(grid->transform());
    }
    if (gui::UIScrollView* sv = scrollView.get()) {
        // The old subscription goes first; otherwise building the pages again would have one drag
        // call the handler twice.
        if (dragToken_) sv->onDragStarted.unsubscribe(dragToken_);
        dragToken_ = sv->onDragStarted.subscribe([self] {
            if (self) self->OnScrollViewDragStarted();
        });
    }
    if (engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, pageControlTemplate)) {
        if (engine::GameObject* c = pageControlContainer.get()) WidgetHelper::AddChild(c, t->gameObject());
        if (auto* dots = t->gameObject()->getComponent<UI_PageControl>()) {
            pageControl = engine::Ref<UI_PageControl>(dots);
            dots->setTotalPage(static_cast<int>(teamEditNodeList.size()));
            dots->SetCurrentPage(defaultIndex);
        }
    }
    if (UIBetterCenterOnChild* centre = centerOnChild.get()) {
        // Set before CenterOn() below, so that the first centring is reported to
        // OnCenterCallback() as well.
        centre->onCenter = [self](engine::GameObject* centred) {
            if (self) self->OnCenterCallback(centred);
        };
        // With no pages the default index is 0 and the list size is 0, so nothing is centred.
        if (static_cast<size_t>(defaultIndex) < teamEditNodeList.size())
            if (UI_TeamEditNode* page = teamEditNodeList[static_cast<size_t>(defaultIndex)].get())
                centre->CenterOn(page->transform(), true);
    }
    UpdateArrows();
}

// Takes the current page from the dots. With three pages, page 0 shows the right arrow, page 1
// both and page 2 the left one. With fewer than two pages, or without dots, both stay hidden.
void TeamEditController::UpdateArrows() {
    UI_PageControl* dots = pageControl.get();
    const int pages = dots ? dots->TotalPage() : 0;
    const int current = dots ? dots->CurrentPage() : 0;
    if (pages < 2) {
        showArrow(leftArrow, false);
        showArrow(rightArrow, false);
    } else if (current <= 0) {
        showArrow(leftArrow, false);
        showArrow(rightArrow, true);
    } else if (current >= pages - 1) {
        showArrow(leftArrow, true);
        showArrow(rightArrow, false);
    } else {
        showArrow(leftArrow, true);
        showArrow(rightArrow, true);
        // Both blink in step.
        if (gui::TweenAlpha* l = leftArrow.get())
            if (gui::TweenAlpha* r = rightArrow.get()) l->setValue(r->value());
    }
}

// Hides the arrows while the page moves under the finger; OnCenterCallback() brings back the
// fitting ones once a page is centred.
void TeamEditController::OnScrollViewDragStarted() {
    showArrow(leftArrow, false);
    showArrow(rightArrow, false);
}

void TeamEditController::OnCenterCallback(engine::GameObject* centred) {
    if (!centred) return;
    // Released before the lookups below, so the arrows respond again even when the centred object
    // turns out not to be in the grid.
    autoScrolling = false;
    UIBetterGrid* grid = uiGrid.get();
    if (!grid) return;
    const int index = grid->GetIndex(centred->transform());
    if (index < 0) return;
    // The page number, the dots and the arrows follow the grid index here, so a drag and an arrow
    // press end in the same state.
    if (gui::UISprite* s = teamNumberSprite.get()) s->setSpriteName(teamTabNumberSprite(index));
    if (UI_PageControl* dots = pageControl.get()) dots->SetCurrentPage(index);
    UpdateArrows();
}

// autoScrolling turns away further presses until OnCenterCallback() reports the page. If centring
// cannot start, no such report will come, so the last branch clears the flag itself; without that
// the arrows would stay dead.
void TeamEditController::onLeftArrowClick() {
    UI_PageControl* dots = pageControl.get();
    if (autoScrolling || !dots) return;
    autoScrolling = true;
    const int target = std::max(0, dots->CurrentPage() - 1);
    dots->SetCurrentPage(dots->CurrentPage() - 1);
    UIBetterCenterOnChild* centre = centerOnChild.get();
    if (centre && static_cast<size_t>(target) < teamEditNodeList.size() && teamEditNodeList[static_cast<size_t>(target)])
        centre->CenterOn(teamEditNodeList[static_cast<size_t>(target)]->transform(), true);
    else
        autoScrolling = false;
}

// Mirrors onLeftArrowClick() and shares its flag, so a press on one arrow also blocks the other
// until the page is centred.
void TeamEditController::onRightArrowClick() {
    UI_PageControl* dots = pageControl.get();
    if (autoScrolling || !dots) return;
    autoScrolling = true;
    const int target = std::min(dots->TotalPage() - 1, dots->CurrentPage() + 1);
    dots->SetCurrentPage(dots->CurrentPage() + 1);
    UIBetterCenterOnChild* centre = centerOnChild.get();
    // With zero pages the target is min(0 - 1, 0 + 1) = -1, so the sign is tested before the cast
    // to an unsigned index.
    if (centre && target >= 0 && static_cast<size_t>(target) < teamEditNodeList.size() &&
        teamEditNodeList[static_cast<size_t>(target)])
        centre->CenterOn(teamEditNodeList[static_cast<size_t>(target)]->transform(), true);
    else
        autoScrolling = false;
}

// Records the edit under its page index and covers the tabs, so that from now on a tab change
// passes through a save. A null team changes nothing.
void TeamEditController::OnTeamEdited(int pageIndex, std::shared_ptr<UserHeroTeam> team) {
    if (!team) return;
    saveBook.edited(pageIndex, std::move(team));
    for (const auto& blocker : tabBlockers)
        if (blocker) blocker->show();
}

// The popup is created on the first call and kept in a member for later ones. If its template is
// missing, the call logs an error and shows nothing.
void TeamEditController::OnShowHeroSelector(std::shared_ptr<UserHeroTeam> team, UserHeroTeam::JobRoll jobRoll,
                                            int32_t userHeroId, ITeamEditCallBack* callBack) {
    HeroEditLayer* layer = heroEditLayer.get();
    if (!_heroSelectorPopupController) {
        auto* popup = PopupGManager::Create<HeroSelectorPopupController>(HeroSelectorPopupController::kTemplateName);
        if (!popup) {
            DebugHelper::LogError("TeamEditController: no \"HeroSelectorPopup\" template");
            return;
        }
        popup->popupName = PopupName::POPUP_HERO_SELECTOR;
        // Handed over only when the popup is created; later calls go on using this same list
        // pointer.
        popup->userHeroList = layer ? layer->userHeroList : nullptr;
        engine::Ref<TeamEditController> self(this);
        popup->userHeroUpdateCallback = [self](std::shared_ptr<UserHero> hero) {
            if (self) self->onUserHeroUpdated(std::move(hero));
        };
        _heroSelectorPopupController = engine::Ref<HeroSelectorPopupController>(popup);
    }
    HeroSelectorPopupController* popup = _heroSelectorPopupController.get();
    // The popup still carries the state of its last use, so the rebuild and the fields below are
    // due on each call, or it would open for the previous position.
    popup->rebuild();
    popup->targetJobRoll = jobRoll;
    popup->team = std::move(team);
    // A plain pointer that is not owned: the caller has to stay alive for as long as the popup may
    // answer it.
    popup->teamEditCallBack = callBack;
    popup->selectedUserHeroId = userHeroId;
    PopupGManager::ShowPopUp(popup, true);
}

// Works on the page that is centred at the moment. While no page is centred the press has no
// effect.
void TeamEditController::OnMultipleSelectorClicked() {
    UIBetterCenterOnChild* centre = centerOnChild.get();
    engine::GameObject* centred = centre ? centre->centeredObject() : nullptr;
    UI_TeamEditNode* page = centred ? centred->getComponent<UI_TeamEditNode>() : nullptr;
    if (!page) return;
    HeroEditLayer* layer = heroEditLayer.get();
    if (!_heroTeamSelectorPopupController) {
        auto* popup = PopupGManager::Create<HeroTeamSelectorPopupController>(HeroTeamSelectorPopupController::kTemplateName);
        if (!popup) {
            DebugHelper::LogError("TeamEditController: no \"HeroTeamSelectorPopup\" template");
            return;
        }
        popup->popupName = PopupName::POPUP_HERO_TEAM_SELECTOR;
        popup->teamEditController = engine::Ref<TeamEditController>(this);
        popup->userHeroList = layer ? layer->userHeroList : nullptr;
        engine::Ref<TeamEditController> self(this);
        popup->userHeroUpdateCallback = [self](std::shared_ptr<UserHero> hero) {
            if (self) self->onUserHeroUpdated(std::move(hero));
        };
        _heroTeamSelectorPopupController = engine::Ref<HeroTeamSelectorPopupController>(popup);
    }
    // The popup is reused, so the team is set anew each time; the user may have moved to another
    // page since.
    _heroTeamSelectorPopupController->team = page->Team();
    PopupGManager::ShowPopUp(_heroTeamSelectorPopupController.get(), true);
}

// Finds the page by team id, not by index, and passes it the new heroes by position. An id without
// a page changes nothing.
void TeamEditController::OnUpdateTeam(const std::shared_ptr<UserHeroTeam>& team,
                                      const std::map<UserHeroTeam::JobRoll, std::shared_ptr<UserHero>>& heroes) {
    if (!team) return;
    for (const auto& ref : teamEditNodeList)
        if (UI_TeamEditNode* page = ref.get(); page && page->TeamID() == team->team_id) page->OnTeamChanged(heroes);
}

// Passes the change up to the layer and names this controller as the sender.
void TeamEditController::onUserHeroUpdated(std::shared_ptr<UserHero> hero) {
    if (HeroEditLayer* layer = heroEditLayer.get()) layer->onUserHeroUpdated(this, std::move(hero));
}

void TeamEditController::OnTabBlockerClicked(const std::shared_ptr<TabBlocker>& blocker) {
    // Stored before the request, since actionSuccess() reads it to know which tab to open. If a
    // save is already running, the new tap replaces the earlier one, and that save then opens the
    // tab tapped last.
    tappedBlocker = blocker;
    PostUpdateTeamRequest();
}

void TeamEditController::PostUpdateTeamRequest() {
    DebugHelper::Log("PostUpdateTeamRequest");
    // One save at a time: a second leave or tap while one runs waits for that one.
    if (!saveBook.begin()) return;
    Loading::Show(false, true, true);
    auto action = std::make_shared<ActionManageTeam>();
    action->setParams(saveBook.editedTeams, saveBook.lastUpdatedTeamId);
    action->setCallback(engine::Ref<TeamEditController>(this));
    engine::Ref<TeamEditController> self(this);
    // A refused request and a lost connection end in the same place, so both release the save and
    // keep the edits.
    action->actionFailCallback = [self](ActionBase& a, const std::string&, const std::string& message) {
        if (self) self->saveFailed(a, message);
    };
    action->networkDisconnectedCallback = [self](ActionBase& a, const std::string& message) {
        if (self) self->saveFailed(a, message);
    };
    action->send();
    if (HeroEditLayer* layer = heroEditLayer.get()) layer->onDataUpdated(this);
}

// Also called by actionSuccess() when the answer does not match what was sent. The blockers are
// left up, so the next tap on one can start another save.
void TeamEditController::saveFailed(ActionBase& action, const std::string& message) {
    DebugHelper::LogWarning("TeamEditController: the team save did not go through; the edits are kept");
    // Without this, begin() would go on refusing and the kept edits could not be sent again.
    saveBook.end();
    // Forgets the tab, so that a later save started in another way does not suddenly switch to it.
    tappedBlocker.reset();
    Loading::Hide();
    action.ShowError(ErrorType::SKIP, message, action.shared_from_this());
    if (HeroEditLayer* layer = heroEditLayer.get()) layer->cancelPendingHide();
}

void TeamEditController::actionSuccess(ActionBase& action) {
    // The name is checked before the static_cast, which is valid only if the action really is an
    // ActionManageTeam.
    if (action.actionName() != ActionName::ACTION_MANAGE_TEAM) return;
    auto& save = static_cast<ActionManageTeam&>(action);
    // The team ids in the action must agree with the edits in the save book; if they do not, the
    // save counts as failed, with an empty message.
    if (!saveBook.answers(save.teamIds)) {
        DebugHelper::LogError("Edited Team Count not Match");
        saveFailed(action, "");
        return;
    }
    if (userHeroTeamList) {
        // Only the teams named in the action rebuild their members. The list is then stored again
        // as the shared instance.
        for (int32_t id : save.teamIds)
            for (const auto& t : *userHeroTeamList)
                if (t && t->team_id == id) t->updateTeamMember();
        InfoController::GetInstance()->setInstanceInfo(userHeroTeamList);
    }
    saveBook.saved();
    Loading::Hide();
    if (tappedBlocker) {
        // The tab is switched while the blockers are still up; they come down right after.
        tappedBlocker->switchTabOn();
        tappedBlocker.reset();
    }
    for (const auto& blocker : tabBlockers)
        if (blocker) blocker->hide();
    // Comes last, so a save requested while the tab switches is still refused and cannot overlap
    // with this one.
    saveBook.end();
}

// Undoes setupUI(): drops the edits, detaches the callbacks, and returns dots, pages and popups.
// With the flag cleared, the next onEnable() builds the tab afresh.
void TeamEditController::reset() {
    _is_ui_setup = false;
    stopAllRoutines();
    autoScrolling = false;
    saveBook.editedTeams.clear();
    if (UI_PageControl* dots = pageControl.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, dots->gameObject());
    pageControl.reset();
    if (gui::UIScrollView* sv = scrollView.get(); sv && dragToken_) sv->onDragStarted.unsubscribe(dragToken_);
    dragToken_ = {};
    // Detached before the pages leave the grid, so that their removal cannot report a centred page
    // to a controller that is being cleared.
    if (UIBetterCenterOnChild* centre = centerOnChild.get()) centre->onCenter = nullptr;
    if (UIBetterGrid* grid = uiGrid.get())
        for (engine::Transform* t : grid->GetChildList())
            if (t && t->gameObject()->getComponent<UI_TeamEditNode>()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
    teamEditNodeList.clear();
    if (_heroSelectorPopupController) PopupGManager::DespawnPopup(_heroSelectorPopupController);
    if (_heroTeamSelectorPopupController) PopupGManager::DespawnPopup(_heroTeamSelectorPopupController);
}

// Builds the widget tree under root in code and fills the controller's references. It creates no
// pages; those come with setupUI(), which uses the two templates set at the end.
void TeamEditController::buildPanel(engine::GameObject* root, TeamEditController* c) {
    auto child = [](const std::string& name, engine::GameObject* parent) {
        return engine::GameObject::create(name, parent->transform());
    };
    auto label = [&](const std::string& name, engine::GameObject* parent) {
        return engine::Ref<gui::UILabel>(child(name, parent)->addComponent<gui::UILabel>());
    };
    engine::Ref<TeamEditController> self(c);
    c->teamLabel = label("TeamLabel", root);
    c->teamNumberSprite = engine::Ref<gui::UISprite>(child("TeamNumber", root)->addComponent<gui::UISprite>());
    engine::GameObject* multi = child("MultipleSelectButton", root);
    gui::EventDelegate::add(multi->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(c, "OnMultipleSelectorClicked", [self] {
                                if (self) self->OnMultipleSelectorClicked();
                            }));
    c->multiSelectLabel = label("Label", multi);
    // The pages: a horizontal scroll view over a grid of page-wide cells, snapped to a page.
    auto* svPanel = child("TeamScrollView", root)->addComponent<gui::UIPanel>();
    svPanel->setClipping(gui::UIPanel::Clipping::SoftClip);
    // The visible area is as wide as one grid cell, so a centred page fills it and its neighbours
    // are clipped.
    svPanel->setBaseClipRegion(engine::Vector4(0, 0, kTeamEditCellWidth, 900));
    auto* sv = svPanel->gameObject()->addComponent<gui::UIScrollView>();
    sv->movement = gui::UIScrollView::Movement::Horizontal;
    c->scrollView = engine::Ref<gui::UIScrollView>(sv);
    engine::GameObject* gridObject = child("TeamGrid", svPanel->gameObject());
    auto* grid = gridObject->addComponent<UIBetterGrid>();
    grid->cellWidth = kTeamEditCellWidth;
    // With the pivot on the left the cells run rightwards from 0, in line with the positions given
    // to the pages in CreateTeamEditNodes().
    grid->pivot = gui::Pivot::Left;
    grid->cullContent = false;
    c->uiGrid = engine::Ref<UIBetterGrid>(grid);
    auto* centre = gridObject->addComponent<UIBetterCenterOnChild>();
    centre->springStrength = 20;
    c->centerOnChild = engine::Ref<UIBetterCenterOnChild>(centre);
    c->spriteMask = engine::Ref<gui::UISpriteMask>(svPanel->gameObject()->addComponent<gui::UISpriteMask>());
    // Makes a button that fades between 1 and 0.3 and back, 0.6 each way. The tween is what is
    // returned, because UpdateArrows() uses it to keep both arrows blinking together.
    auto arrow = [&](const char* name, bool left) {
        engine::GameObject* go = child(name, root);
        go->addComponent<gui::UIWidget>();
        auto* blink = go->addComponent<gui::TweenAlpha>();
        blink->from = 1;
        blink->to = 0.3f;
        blink->duration = 0.6f;
        blink->style = gui::UITweener::Style::PingPong;
        gui::EventDelegate::add(go->addComponent<gui::UIButton>()->onClick, gui::EventDelegate([self, left] {
                                    if (!self) return;
                                    if (left)
                                        self->onLeftArrowClick();
                                    else
                                        self->onRightArrowClick();
                                }));
        return engine::Ref<gui::TweenAlpha>(blink);
    };
    c->leftArrow = arrow("LeftArrow", true);
    c->rightArrow = arrow("RightArrow", false);
    c->pageControlContainer = engine::Ref<engine::GameObject>(child("PageDots", root));
    // Static, so the template is made on the first call and shared by later panels instead of
    // being created for each one.
    static const std::shared_ptr<engine::PoolTemplate> teamTabDotsTemplate =
        engine::PoolTemplate::fromFactory("TeamEditPageControl", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::create("TeamEditPageControl", parent);
            go->addComponent<UI_PageControl>();
            return go;
        });
    c->pageControlTemplate = teamTabDotsTemplate;
    c->teamEditNodeTemplate = UI_TeamEditNode::poolTemplate();
}
