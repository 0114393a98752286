/*
 * Runs the popup that picks a whole team from the owned heroes. The ids in positions are the
 * state, and _selectedIconNodes mirrors them as icons; showPositions() rebuilds that mirror, and
 * confirming reads the heroes from it. Taps, filter changes and the clear button therefore all end
 * in updateSelection(), which drops filtered heroes, refreshes the mirror and the count, and
 * enables or disables the buttons. The icons must exist before showPopUp(), because it drops team
 * members that have no icon.
 */
#include "heroes/HeroTeamSelectorPopupController.h"

#include <map>
#include <string>

#include "foundation/DebugHelper.h"
#include "foundation/StringFormat.h"
#include "heroes/FilterBaseController.h"
#include "heroes/FilterHelper.h"
#include "heroes/HeroSelectorLayout.h"
#include "heroes/TeamEditController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIPanel.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetSet.h"

void HeroTeamSelectorPopupController::init() {
    SelectorPopupBaseController::init();
    WidgetSet::setLocalizedText(titleLabel, "[[common_choose_hero]]");
    WidgetSet::setLocalizedText(filterLabel, "[[common_filter_order_title]]");
    WidgetSet::setLocalizedText(filterTypeLabel, "[[common_filter_rarity]]");
    WidgetSet::setLocalizedText(filterBtnLabel, "[[common_sort]]");
    WidgetSet::setLocalizedText(okBtnLabel, "[[common_confirm]]");
    WidgetSet::setLocalizedText(cancelBtnLabel, "[[common_cancel_button]]");
    _heroIconNodes.clear();
    tapTokens_.clear();
    for (auto& p : _selectedIconNodes) p.reset();
    if (FilterBaseController* f = filter.get()) {
        f->filterGroup = FilterHelper::FilterGroup::HeroEdit;
        engine::Ref<HeroTeamSelectorPopupController> self(this);
        // Filtering can make icons inactive, so the selection is worked out again when it
        // completes; otherwise a hidden hero would keep its position.
        f->OnComplete = [self] {
            if (self) self->updateSelection();
        };
    }
}

// Without a hero list or a table section no icons are made, and then no team member can hold a
// position. Null heroes in the list are skipped. The kept filter is applied last, after all icons
// have been added.
void HeroTeamSelectorPopupController::createTable() {
    if (!userHeroList) return;
    UI_HeroMultipleSelectorTableCell* cell = heroteampicker::addSection(this, "HeroTeamSelectorPopupController");
    if (!cell) return;
    DebugHelper::Log("Total Heroes Count: " + std::to_string(userHeroList->size()));
    engine::Ref<HeroTeamSelectorPopupController> self(this);
    for (const auto& hero : *userHeroList)
        if (hero)
            heroteampicker::addIcon(
                this, cell, _heroIconNodes, tapTokens_, hero,
                [self](UI_HeroIconNode* icon) {
                    if (self) self->OnHeroSelected(icon);
                },
                [self](std::shared_ptr<UserHero> h) {
                    if (self) self->OnCloseHeroDetail(std::move(h));
                });
    heroteampicker::applyKeptFilter(this);
}

// Finds the icon by a linear search over the ids. It also returns icons that are inactive, so a
// caller that cares about the filter must test activeSelf() itself. Null means that the list has
// no icon for this hero.
UI_HeroIconNode* HeroTeamSelectorPopupController::iconOf(int32_t userHeroId) const {
    for (const auto& r : _heroIconNodes)
        if (UI_HeroIconNode* i = r.get(); i && i->userHero() && i->userHero()->userHeroId == userHeroId) return i;
    return nullptr;
}

void HeroTeamSelectorPopupController::showPositions() {
    // maxHeroCount must not exceed HeroTeamRules::kPositions, since at() throws beyond the array.
    for (int p = 0; p < maxHeroCount; ++p) {
        const int32_t id = positions.at(p);
        UI_HeroIconNode* i = id != 0 ? iconOf(id) : nullptr;
        _selectedIconNodes[static_cast<size_t>(p)] = i ? engine::Ref<UI_HeroIconNode>(i) : engine::Ref<UI_HeroIconNode>();
        // Counted from one: the leader at position 0 gets 1.
        if (i) i->CountValue = p + 1;
    }
}

void HeroTeamSelectorPopupController::showPopUp() {
    SelectorPopupBaseController::showPopUp();
    // Icons can carry flags from an earlier selection, so all are reset before the team's own
    // heroes are marked.
    for (const auto& r : _heroIconNodes)
        if (UI_HeroIconNode* i = r.get()) {
            i->IsSelected = false;
            i->IsInUse = false;
            i->IsLock = false;
            if (gui::UISprite* frame = i->selectedFrame.built()) frame->gameObject()->setActive(false);
        }
    positions.clear();
    if (team) positions.takeTeam(*team);
    // A member the list does not show cannot be chosen again: it has no position.
    positions.dropHidden([this](int32_t id) { return iconOf(id) != nullptr; });
    // Has to come before the loop below, which reads the icons this call stores.
    showPositions();
    for (const auto& r : _selectedIconNodes)
        if (UI_HeroIconNode* i = r.get()) i->IsSelected = true;
    // The drop above only asks whether an icon exists; this one also takes out members whose icon
    // is inactive.
    updateSelection();
}

void HeroTeamSelectorPopupController::OnHeroSelected(UI_HeroIconNode* iconNode) {
    if (!iconNode || popStatus != PopupState::NORMAL) return;
    DebugHelper::Log("OnHeroSelected: " + gameObject()->name());
    if (!iconNode->userHero()) return;
    // The rules decide by id and the icon only follows the result. On Full nothing changes and no
    // sound plays: with {13, 12, 14, 15} held, a tap on 16 leaves all four in place.
    switch (positions.tap(iconNode->userHero()->userHeroId)) {
        case HeroTeamRules::Positions::Tap::Removed:
            iconNode->IsSelected = false;
            SoundGManager::Play("#sfx_002");
            break;
        case HeroTeamRules::Positions::Tap::Added:
            iconNode->IsSelected = true;
            SoundGManager::Play("#sfx_001");
            break;
        case HeroTeamRules::Positions::Tap::Full: break;
    }
    updateSelection();
}

void HeroTeamSelectorPopupController::updateSelection() {
    // Hidden by the filter: it loses its position.
    positions.dropHidden([this](int32_t id) {
        UI_HeroIconNode* i = iconOf(id);
        // The icon is deselected here because its id is gone from positions once the drop is done,
        // and showPositions() does not touch IsSelected.
        if (i && !i->gameObject()->activeSelf()) i->IsSelected = false;
        return i && i->gameObject()->activeSelf();
    });
    showPositions();
    const int filled = positions.filled();
    if (gui::UILabel* l = selectedValueLabel.get()) l->setText(StringFormat::format("{0}/{1}", filled, maxHeroCount));
    // One hero in any position enables both buttons, even when the leader's place is empty, as in
    // {0, 12, 0, 0}. The leader is checked on confirming.
    for (gui::UIButton* b : {okButton.get(), cancelButton.get()})
        if (b) b->setIsEnabled(filled > 0);
}

int HeroTeamSelectorPopupController::filledCount() const { return positions.filled(); }

// Empties the selection. The icons are deselected first, while _selectedIconNodes still refers to
// them; updateSelection() then resets those references and disables both buttons.
void HeroTeamSelectorPopupController::onLeftBtnClick() {
    for (const auto& p : _selectedIconNodes)
        if (UI_HeroIconNode* i = p.get()) i->IsSelected = false;
    positions.clear();
    updateSelection();
}

void HeroTeamSelectorPopupController::onRightBtnClick() {
    // Returning here also skips the base class handler, so the selection stays as it is and a
    // leader can still be chosen.
    if (!positions.canConfirm()) {
        DebugHelper::Log("Choose a leader first");
        return;
    }
    std::map<UserHeroTeam::JobRoll, std::shared_ptr<UserHero>> chosen;
    for (int p = 0; p < maxHeroCount; ++p) {
        UI_HeroIconNode* i = _selectedIconNodes[static_cast<size_t>(p)].get();
        // Every position gets an entry, with a null hero for an empty one, so {5, 0, 7, 0} passes
        // on two heroes and two nulls.
        chosen[HeroTeamRules::jobRollOf(p)] = i ? i->userHero() : nullptr;
    }
    if (TeamEditController* c = teamEditController.get()) c->OnUpdateTeam(team, chosen);
    PopupBaseControllerV2::onRightBtnClick();
}

void HeroTeamSelectorPopupController::OnCloseHeroDetail(std::shared_ptr<UserHero> hero) {
    if (!hero) return;
    // The flag is cleared on the shared hero object before the callback runs, so the callback
    // already sees the hero as not new.
    hero->isNew = false;
    if (userHeroUpdateCallback) userHeroUpdateCallback(hero);
}

// Undoes what createTable() and the selection built up: icons and tap tokens are released
// together, then the references and ids are cleared, and the base class finishes last.
void HeroTeamSelectorPopupController::onDespawned() {
    heroteampicker::releaseIcons(_heroIconNodes, tapTokens_);
    for (auto& p : _selectedIconNodes) p.reset();
    positions.clear();
    SelectorPopupBaseController::onDespawned();
}

void HeroTeamSelectorPopupController::buildTemplate(engine::GameObject* root) {
    auto label = [](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(engine::GameObject::create(name, parent->transform())->addComponent<gui::UILabel>());
    };
    if (!root->getComponent<gui::UIPanel>()) root->addComponent<gui::UIPanel>();
    // Added before the buttons are made, since their delegates capture this component.
    auto* p = root->addComponent<HeroTeamSelectorPopupController>();
    p->popupPanel = p->basePanel;
    p->selectedValueLabel = label(root, "SelectedValue");
    p->titleLabel = label(root, "Title");
    p->filterLabel = label(root, "FilterTitle");
    p->filterTypeLabel = label(root, "FilterType");
    engine::GameObject* sortBtn = engine::GameObject::create("SortButton", root->transform());
    p->filterBtnLabel = label(sortBtn, "Label");
    engine::Ref<HeroTeamSelectorPopupController> self(p);
    // Builds either foot button; confirm picks both its placement and its handler. The other
    // button is stored as cancelButton, but its handler clears the selection and does not itself
    // close the popup.
    auto button = [&](const char* name, bool confirm) {
        engine::GameObject* go = engine::GameObject::create(name, root->transform());
        heroselectorlayout::placeFootButton(go, confirm);
        auto* b = go->addComponent<gui::UIButton>();
        gui::EventDelegate::add(b->onClick, gui::EventDelegate(p, confirm ? "onRightBtnClick" : "onLeftBtnClick", [self, confirm] {
                                    if (!self) return;
                                    if (confirm)
                                        self->onRightBtnClick();
                                    else
                                        self->onLeftBtnClick();
                                }));
        return go;
    };
    engine::GameObject* ok = button("ConfirmButton", true);
    p->okButton = engine::Ref<gui::UIButton>(ok->getComponent<gui::UIButton>());
    p->okBtnLabel = label(ok, "Label");
    engine::GameObject* clear = button("ClearButton", false);
    p->cancelButton = engine::Ref<gui::UIButton>(clear->getComponent<gui::UIButton>());
    p->cancelBtnLabel = label(clear, "Label");
    // Comes after the sort button and the filter type label, because it is handed both.
    heroteampicker::buildTableAndFilter(p, root, sortBtn, p->filterTypeLabel);
}

// Hands over the builder function under the template's name; nothing is built by this method
// itself.
void HeroTeamSelectorPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate(kTemplateName, &HeroTeamSelectorPopupController::buildTemplate);
}
