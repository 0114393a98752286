/*
 * Lets the player choose one hero for a position in a team: a tap on a free icon reports the hero
 * through teamEditCallBack and at once takes the right-button path, with no confirm step. The
 * heroteampicker functions make the section, icons, filter and template parts on a popup and lists
 * passed to them, and HeroSelectorPopupController drives them. createTable fills the icon and
 * token lists in step, showPopUp marks and frames icons, and releaseIcons empties the lists on
 * rebuild and despawn. targetJobRoll must be set before createTable, which uses it to decide on
 * the empty entry.
 */
#include "heroes/HeroSelectorPopupController.h"
#include "heroes/HeroIconSelection.h"

#include <algorithm>
#include <string>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "heroes/FilterBaseController.h"
#include "heroes/FilterHelper.h"
#include "heroes/FilterViewController.h"
#include "heroes/HeroSelectorLayout.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/HeroTableViewFilterController2.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "heroes/UI_ShowDetail.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetSet.h"

namespace heroteampicker {

// Null means a missing table, section or icon template, logged under logName, and the caller
// should add no icons. Otherwise the result is section 0, which AddCell has to provide first.
UI_HeroMultipleSelectorTableCell* addSection(SelectorPopupBaseController* popup, const char* logName) {
    HeroTableViewController* table = popup->tableViewController.get();
    if (!table) {
        DebugHelper::LogError(std::string(logName) + ": no hero table");
        return nullptr;
    }
    table->AddCell();
    auto* cell = table->GetCell<UI_HeroMultipleSelectorTableCell>(0);
    if (!cell || !popup->heroSelectorTemplate) {
        DebugHelper::LogError(std::string(logName) + ": no section or no icon template; the list stays empty");
        return nullptr;
    }
    return cell;
}

// A null hero makes the empty entry, which can be tapped but gets no detail hook. False means no
// icon was made and neither list has grown, so icons and tokens stay matched by index.
bool addIcon(SelectorPopupBaseController* popup, UI_HeroMultipleSelectorTableCell* cell, IconList& icons, TapTokens& tokens,
             std::shared_ptr<UserHero> hero, std::function<void(UI_HeroIconNode*)> onTap,
             std::function<void(std::shared_ptr<UserHero>)> onDetailClosed) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, popup->heroSelectorTemplate);
    UI_HeroIconNode* icon = t ? t->gameObject()->getComponent<UI_HeroIconNode>() : nullptr;
    if (!icon) {
        // Without the component the object enters no list and releaseIcons would never see it, so
        // it is returned to the pool at once.
        if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
        return false;
    }
    icon->init(hero, true);
    cell->AddIconNode(t);
    icons.emplace_back(icon);
    // The handlers are taken by value and moved on, so the caller can pass the same two functions
    // for each icon.
    tokens.push_back(icon->heroSelectedCallback.add(std::move(onTap)));
    if (gui::UIDragScrollView* drag = icon->dragScrollView.get())
        if (HeroTableViewController* table = popup->tableViewController.get()) drag->scrollView = table->scrollView;
    // The empty entry is complete here: there is no hero whose detail could be opened, yet it
    // counts as added.
    if (!hero) return true;
    if (UI_ShowDetail* d = icon->uiShowDetail.get()) {
        d->userHero = hero;
        d->OnCloseHeroDetail = std::move(onDetailClosed);
    }
    return true;
}

// Does nothing on a popup without a filter. It belongs after the last addIcon, so that the setting
// found for filterGroup applies to the full list.
void applyKeptFilter(SelectorPopupBaseController* popup) {
    FilterBaseController* f = popup->filter.get();
    if (!f) return;
    auto setting = FilterHelper::GetFilterSettingByGroupId(
        f->filterGroup, static_cast<FilterBaseController::ElementType>(FilterViewController::ALL_ELEMENTS),
        FilterBaseController::SortMode::Order);
    f->Filter(setting->elementType, setting->sortMode);
}

// Handlers come off before the despawn, since the pool can give an icon out again and a leftover
// handler would call the popup that let it go. Both lists end empty, so a rebuild followed by
// onDespawned returns each icon once.
void releaseIcons(IconList& icons, TapTokens& tokens) {
    for (size_t k = 0; k < icons.size(); ++k) {
        UI_HeroIconNode* i = icons[k].get();
        if (!i) continue;
        if (k < tokens.size()) i->heroSelectedCallback.remove(tokens[k]);
        if (UI_ShowDetail* d = i->uiShowDetail.get()) d->OnCloseHeroDetail = nullptr;
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, i->gameObject());
    }
    icons.clear();
    tokens.clear();
}

// sortBtn is made by the caller; here it is placed and given its click. sortModeLabel is kept by
// the filter for the sort mode's name, so it has to be created before this call.
void buildTableAndFilter(SelectorPopupBaseController* popup, engine::GameObject* root, engine::GameObject* sortBtn,
                         const engine::Ref<gui::UILabel>& sortModeLabel) {
    HeroTableViewController* table = HeroTableViewController::build(engine::GameObject::create("HeroTable", root->transform()));
    popup->tableViewController = engine::Ref<HeroTableViewController>(table);
    engine::GameObject* filterGo = engine::GameObject::create("Filter", root->transform());
    auto* f = filterGo->addComponent<HeroTableViewFilterController2>();
    f->filteredObjectsContainer = engine::Ref<engine::GameObject>(engine::GameObject::create("Filtered", filterGo->transform()));
    f->filteredObjectsContainer->setActive(false);
    f->tableViewController = popup->tableViewController;
    f->filterLabel = sortModeLabel;
    popup->filter = engine::Ref<FilterBaseController>(f);
    engine::Ref<FilterBaseController> fr(f);
    heroselectorlayout::placeSortButton(sortBtn);
    gui::EventDelegate::add(sortBtn->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(f, "OnFilterClick", [fr] {
                                if (fr) fr->OnFilterClick();
                            }));
    popup->heroSelectorTemplate = UI_HeroIconNode::poolTemplate();
}

}  // namespace heroteampicker

namespace {

// Showing takes the frame through get(), hiding through built(). The null test lets an icon
// without a built frame pass, as it has nothing to hide.
void heroSelectorShowFrame(UI_HeroIconNode* icon, bool shown) {
    if (gui::UISprite* frame = shown ? icon->selectedFrame.get() : icon->selectedFrame.built())
        frame->gameObject()->setActive(shown);
}

}  // namespace

void HeroSelectorPopupController::init() {
    SelectorPopupBaseController::init();
    WidgetSet::setLocalizedText(sortLabel, "[[common_sort]]");
    WidgetSet::setLocalizedText(filterLabel, "[[common_filter_order_title]]");
    WidgetSet::setLocalizedText(filterTypeLabel, "[[common_filter_rarity]]");
    WidgetSet::setLocalizedText(filterBtnLabel, "[[common_sort]]");
    _heroIconNodes.clear();
    _selectedIconNodes.clear();
    _heroesInUse.clear();
    tapTokens_.clear();
    if (FilterBaseController* f = filter.get()) {
        // applyKeptFilter looks its setting up by this group, so it is set here, ahead of
        // createTable.
        f->filterGroup = FilterHelper::FilterGroup::HeroEdit;
        engine::Ref<HeroSelectorPopupController> self(this);
        // A finished filter can hide the picked icon, so the selection is recounted before the
        // panel count is refreshed.
        f->OnComplete = [self] {
            if (!self) return;
            self->updateSelection();
            self->updatePanelCount();
        };
    }
}

void HeroSelectorPopupController::createTable() {
    if (!userHeroList) return;
    UI_HeroMultipleSelectorTableCell* cell = heroteampicker::addSection(this, "HeroSelectorPopupController");
    if (!cell) return;
    engine::Ref<HeroSelectorPopupController> self(this);
    // Both handlers are made once and copied into each icon. They test the Ref first, so a call
    // that finds it empty does nothing.
    auto onTap = [self](UI_HeroIconNode* icon) {
        if (self) self->OnHeroSelected(icon);
    };
    auto onClosed = [self](std::shared_ptr<UserHero> hero) {
        if (self) self->OnCloseHeroDetail(std::move(hero));
    };
    // The leader position cannot be left empty, so only members get the empty entry.
    if (targetJobRoll != UserHeroTeam::JobRoll::Leader)
        heroteampicker::addIcon(this, cell, _heroIconNodes, tapTokens_, nullptr, onTap, onClosed);
    DebugHelper::Log("Total Heroes Count: " + std::to_string(userHeroList->size()));
    // Null heroes in the list are skipped, because addIcon would turn each of them into another
    // empty entry, even for the leader position.
    for (const auto& hero : *userHeroList)
        if (hero) heroteampicker::addIcon(this, cell, _heroIconNodes, tapTokens_, hero, onTap, onClosed);
    heroteampicker::applyKeptFilter(this);
}

void HeroSelectorPopupController::showPopUp() {
    SelectorPopupBaseController::showPopUp();
    // Icons can still carry marks and a frame from an earlier use, so they are wiped before this
    // showing's state is applied.
    for (const auto& r : _heroIconNodes)
        if (UI_HeroIconNode* i = r.get()) {
            i->IsSelected = false;
            i->IsInUse = false;
            heroSelectorShowFrame(i, false);
        }
    _selectedIconNodes.clear();
    WidgetSet::setLocalizedText(titleLabel, targetJobRoll == UserHeroTeam::JobRoll::Leader ? "[[common_choose_team_leader]]"
                                                                                     : "[[common_choose_hero]]");
    // Without a team the id list is empty and no icon is marked in use; without teamEditCallBack
    // none is marked either, as the test below needs both.
    _heroesInUse = team ? UserHeroTeam::GetUserHeroIdsFromTeam(*team) : std::vector<int32_t>{};
    bool framed = false;
    for (const auto& r : _heroIconNodes) {
        UI_HeroIconNode* i = r.get();
        // The empty entry has no hero and stops here, so it is neither marked nor framed and stays
        // free to tap.
        if (!i || !i->userHero()) continue;
        const int32_t id = i->userHero()->userHeroId;
        // The hero in the edited position is not "in use": it may be picked again.
        if (std::find(_heroesInUse.begin(), _heroesInUse.end(), id) != _heroesInUse.end() && teamEditCallBack &&
            teamEditCallBack->IsUserHeroHasJobRoll(id, targetJobRoll))
            i->IsInUse = true;
        // Only the first match is framed, so a repeated id shows one frame; if no icon has
        // selectedUserHeroId, none is framed.
        if (!framed && id == selectedUserHeroId) {
            heroSelectorShowFrame(i, true);
            framed = true;
        }
    }
}

// Taps count only while the popup is in its normal state. A hero in use is refused and the popup
// stays open; any other tap is final and goes on to the report and the close.
void HeroSelectorPopupController::OnHeroSelected(UI_HeroIconNode* iconNode) {
    if (!iconNode || popStatus != PopupState::NORMAL) return;
    DebugHelper::Log("OnHeroSelected: " + gameObject()->name());
    if (iconNode->IsInUse) {
        // A mark left on an icon that is now in use is taken off together with its place, so the
        // list holds no refused hero.
        if (iconNode->IsSelected) {
            iconNode->IsSelected = false;
            auto it = std::find(_selectedIconNodes.begin(), _selectedIconNodes.end(), engine::Ref<UI_HeroIconNode>(iconNode));
            if (it != _selectedIconNodes.end()) _selectedIconNodes.erase(it);
        }
        SoundGManager::Play("#sfx_002");
        return;
    }
    // Single choice: the former pick loses its mark before the list is emptied, since afterwards
    // nothing here would lead back to that icon.
    for (const auto& r : _selectedIconNodes)
        if (UI_HeroIconNode* i = r.get()) i->IsSelected = false;
    _selectedIconNodes.clear();
    iconNode->IsSelected = true;
    _selectedIconNodes.emplace_back(iconNode);
    SoundGManager::Play("#sfx_001");
    updateSelection();
    // For the empty entry userHero() is null, so the callback receives the position with no hero.
    // The report goes out before the close, so the choice has been passed on by the time the popup
    // answers.
    if (teamEditCallBack) teamEditCallBack->OnUpdateHeroInTeam(targetJobRoll, iconNode->userHero());
    // The qualified name calls the PopupBaseControllerV2 step directly, past any override in the
    // classes between.
    PopupBaseControllerV2::onRightBtnClick();
}

// The false keeps locked heroes in the selection: this popup sets no lock marks, and a lock does
// not bar a pick in OnHeroSelected.
void HeroSelectorPopupController::updateSelection() { heroicons::keepShownSelection(_selectedIconNodes, false, true); }

// Changes the shared hero object before telling the callback. No recount is needed, as neither the
// new flag nor a changed lock affects what may be picked here.
void HeroSelectorPopupController::OnCloseHeroDetail(std::shared_ptr<UserHero> hero) {
    if (!hero) return;
    hero->isNew = false;
    if (userHeroUpdateCallback) userHeroUpdateCallback(hero);
}

void HeroSelectorPopupController::releaseIcons() {
    heroteampicker::releaseIcons(_heroIconNodes, tapTokens_);
    // These references point to icons that have just gone back to the pool, so they must not
    // outlive the icon list.
    _selectedIconNodes.clear();
}

// Icons return to the pool before the table is reset. _heroesInUse can stay as it is, because
// showPopUp computes it anew from team.
void HeroSelectorPopupController::rebuild() {
    SelectorPopupBaseController::rebuild();
    releaseIcons();
    if (HeroTableViewController* t = tableViewController.get()) t->reset();
}

void HeroSelectorPopupController::onDespawned() {
    releaseIcons();
    _heroesInUse.clear();
    SelectorPopupBaseController::onDespawned();
}

void HeroSelectorPopupController::buildTemplate(engine::GameObject* root) {
    auto label = [](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(engine::GameObject::create(name, parent->transform())->addComponent<gui::UILabel>());
    };
    // The root may already carry a panel, and then no second one is added.
    if (!root->getComponent<gui::UIPanel>()) root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<HeroSelectorPopupController>();
    p->popupPanel = p->basePanel;
    p->titleLabel = label(root, "Title");
    p->sortLabel = label(root, "SortTitle");
    p->filterLabel = label(root, "FilterTitle");
    p->filterTypeLabel = label(root, "FilterType");
    engine::GameObject* sortBtn = engine::GameObject::create("SortButton", root->transform());
    p->filterBtnLabel = label(sortBtn, "Label");
    // filterTypeLabel doubles as the sort mode label: init gives it the rarity caption, and the
    // filter holds the same label from here on.
    heroteampicker::buildTableAndFilter(p, root, sortBtn, p->filterTypeLabel);
}

void HeroSelectorPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate(kTemplateName, &HeroSelectorPopupController::buildTemplate);
}
