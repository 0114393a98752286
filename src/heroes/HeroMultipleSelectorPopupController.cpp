/*
 * Lets the player tick several heroes and hands them back in pick order. The base class fills the
 * table, sets the marks and handles taps; this class adds the preselection, the count label, the
 * foot buttons and the copying of picked icons into selectedHeroList. The base showPopUp calls
 * preselectIcons and then updateSelection, so preselected places are laid out first and closed up
 * right after.
 */
#include "heroes/HeroMultipleSelectorPopupController.h"

#include <string>

#include "heroes/HeroSelectorLayout.h"
#include "heroes/UI_HeroIconNode.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "ui/PopupGManager.h"
#include "ui/WidgetSet.h"

// At most 10 picks. The sound plays when a refused hero loses an old mark, and true makes the
// recount drop locked heroes too.
HeroMultipleSelectorPopupController::HeroMultipleSelectorPopupController()
    : HeroSelectorPopupBaseController("HeroMultipleSelectorPopupController", 10, "#sfx_002", true) {}

void HeroMultipleSelectorPopupController::init() {
    HeroSelectorPopupBaseController::init();
    WidgetSet::setLocalizedText(okBtnLabel, "[[common_confirm]]");
    WidgetSet::setLocalizedText(cancelBtnLabel, "[[common_cancel_button]]");
}

void HeroMultipleSelectorPopupController::preselectIcons() {
    // One place per preselected hero keeps the given order although icons are walked in table
    // order: for ids {7, 3} and icons 3, 7, place 1 fills first, then place 0.
    _selectedIconNodes.assign(selectedHeroList.size(), engine::Ref<UI_HeroIconNode>());
    for (const auto& icon : _heroIconNodes) {
        UI_HeroIconNode* i = icon.get();
        if (!i || !i->userHero()) continue;
        for (size_t k = 0; k < selectedHeroList.size(); ++k) {
            const auto& chosen = selectedHeroList[k];
            if (chosen && chosen->userHeroId == i->userHero()->userHeroId) {
                i->IsSelected = true;
                _selectedIconNodes[k] = icon;
                // An icon takes the first matching place only, so a repeated id leaves its later
                // place empty instead of selecting the hero twice.
                break;
            }
        }
    }
}

void HeroMultipleSelectorPopupController::updateSelection() {
    // The base recount must run first, so that the size read below no longer includes dropped
    // places; with 2 left of 10 the label reads 2/10.
    HeroSelectorPopupBaseController::updateSelection();
    if (gui::UILabel* l = selectedValueLabel.get())
        l->setText(std::to_string(_selectedIconNodes.size()) + "/" + std::to_string(maxSelection));
}

void HeroMultipleSelectorPopupController::onRightBtnClick() {
    // Only a popup that can close answers: a tap during the animations changes nothing.
    if (popStatus != PopupState::NORMAL) return;
    // Built apart and moved in whole, so the picks replace the preselection instead of extending
    // it, before the base call gives the answer.
    UserHeroList picked;
    for (const auto& r : _selectedIconNodes)
        if (UI_HeroIconNode* i = r.get(); i && i->userHero()) picked.push_back(i->userHero());
    selectedHeroList = std::move(picked);
    SelectorPopupBaseController::onRightBtnClick();
}

void HeroMultipleSelectorPopupController::onLeftBtnClick() { SelectorPopupBaseController::onLeftBtnClick(); }

void HeroMultipleSelectorPopupController::onDespawned() {
    selectedHeroList.clear();  // the popup's copy; the opener keeps its own
    HeroSelectorPopupBaseController::onDespawned();
}

// --- template ------------------------------------------------------------------------------

void HeroMultipleSelectorPopupController::buildTemplate(engine::GameObject* root) {
    auto label = [](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(engine::GameObject::create(name, parent->transform())->addComponent<gui::UILabel>());
    };
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<HeroMultipleSelectorPopupController>();
    p->popupPanel = p->basePanel;
    p->titleLabel = label(root, "Title");
    p->filterLabel = label(root, "FilterTitle");
    p->filterTypeLabel = label(root, "FilterType");
    p->selectedValueLabel = label(root, "SelectedValue");
    engine::GameObject* sortBtn = engine::GameObject::create("SortButton", root->transform());
    p->filterBtnLabel = label(sortBtn, "Label");
    engine::Ref<HeroMultipleSelectorPopupController> self(p);
    engine::GameObject* ok = engine::GameObject::create("OkButton", root->transform());
    heroselectorlayout::placeFootButton(ok, true);
    p->okBtnLabel = label(ok, "Label");
    gui::EventDelegate::add(ok->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(p, "onRightBtnClick", [self] {
                                if (self) self->onRightBtnClick();
                            }));
    engine::GameObject* cancel = engine::GameObject::create("CancelButton", root->transform());
    heroselectorlayout::placeFootButton(cancel, false);
    p->cancelBtnLabel = label(cancel, "Label");
    gui::EventDelegate::add(cancel->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(p, "onLeftBtnClick", [self] {
                                if (self) self->onLeftBtnClick();
                            }));
    // Comes last because it reads filterTypeLabel, which the filter uses for the sort mode's name,
    // and places and wires sortBtn.
    buildTableAndFilter(p, root, sortBtn);
}

void HeroMultipleSelectorPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate(kTemplateName, &HeroMultipleSelectorPopupController::buildTemplate);
}
