/*
 * Fills the hero table, turns the first accepted tap into the popup's answer, and builds the
 * widget tree the popup is made from. The base class supplies the table filling and the selection
 * toggle; this code adds the pick and a restricted layout while the level-up tour is unfinished.
 * The picked hero lives in selectedHero from the tap until the popup despawns, so an opener has to
 * read it in between.
 */
#include "heroes/HeroSingleSelectorPopupController.h"

#include "heroes/FilterHelper.h"
#include "heroes/HeroSelectorLayout.h"
#include "heroes/HeroTableViewFilterController2.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "heroes/UI_ShowDetail.h"
#include "net/InfoController.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "tutorial/Tuto_Data.h"
#include "ui/PopupGManager.h"
#include "ui/UIBetterGrid.h"

namespace {

bool singleSelectorLevelUpTourOpen() {
    // Without tutorial data the tour counts as closed and the normal table is shown.
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    return tuto && !tuto->IsFinishedTutor(Tuto_Data::Finished_LEVEL_UP);
}

}  // namespace

// A refused hero makes no sound here, and a locked pick stays until the popup closes.
HeroSingleSelectorPopupController::HeroSingleSelectorPopupController()
    : HeroSelectorPopupBaseController("HeroSingleSelectorPopupController", 1, nullptr, false) {}

void HeroSingleSelectorPopupController::createTable() {
    UI_HeroMultipleSelectorTableCell* cell = fillTable();
    FilterBaseController* f = filter.get();
    // The table is already filled at this point; outside the tour nothing more is changed.
    if (!cell || !f || !singleSelectorLevelUpTourOpen()) return;
    // The tour points at a fixed icon: no sorting by choice, and no detail on a long press.
    if (UIBetterGrid* g = cell->uiGrid.get()) g->sorting = UIBetterGrid::Sorting::None;
    // Lays the icons out again now that the grid's sorting mode has changed.
    cell->Reposition();
    for (const auto& icon : _heroIconNodes)
        if (UI_HeroIconNode* i = icon.get())
            if (UI_ShowDetail* d = i->uiShowDetail.get()) d->Disable();
    auto upgrade = FilterHelper::GetFilterSettingByGroupId(
        FilterHelper::FilterGroup::HeroUpgrade,
        static_cast<FilterBaseController::ElementType>(FilterViewController::ALL_ELEMENTS),
        FilterBaseController::SortMode::Order);
    // Only the element comes from the setting; the sort mode is Order whatever the setting holds.
    f->Filter(upgrade->elementType, FilterBaseController::SortMode::Order);
}

void HeroSingleSelectorPopupController::OnHeroSelected(UI_HeroIconNode* iconNode) {
    // False means the tap was refused, so neither the selection nor the popup's state moves on.
    if (!toggleSelection(iconNode)) return;
    // Read after the toggle: a tap that deselects a hero leaves the popup open and gives no
    // answer.
    if (iconNode->IsSelected) {
        // Stored before the answer goes out, because the opener may read it while handling RIGHT.
        // The qualified call below runs the base version directly, without virtual dispatch.
        selectedHero = iconNode->userHero();
        PopupBaseControllerV2::onRightBtnClick();
    }
}

void HeroSingleSelectorPopupController::onBackBtnClick() { onLeftBtnClick(); }

void HeroSingleSelectorPopupController::onDespawned() {
    // Released before the base class cleans up, so the last pick is not carried into a later
    // showing.
    selectedHero.reset();
    HeroSelectorPopupBaseController::onDespawned();
}

// --- template ------------------------------------------------------------------------------

void HeroSingleSelectorPopupController::buildTemplate(engine::GameObject* root) {
    auto label = [](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(engine::GameObject::create(name, parent->transform())->addComponent<gui::UILabel>());
    };
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<HeroSingleSelectorPopupController>();
    p->popupPanel = p->basePanel;
    p->titleLabel = label(root, "Title");
    p->filterLabel = label(root, "FilterTitle");
    p->filterTypeLabel = label(root, "FilterType");
    engine::GameObject* sortBtn = engine::GameObject::create("SortButton", root->transform());
    p->filterBtnLabel = label(sortBtn, "Label");
    engine::GameObject* back = engine::GameObject::create("BackButton", root->transform());
    heroselectorlayout::placeBackButton(back);
    p->backBtn = engine::Ref<gui::UIButton>(back->addComponent<gui::UIButton>());
    engine::Ref<HeroSingleSelectorPopupController> self(p);
    // The handler keeps its own Ref and tests it at each click instead of relying on the raw
    // pointer.
    gui::EventDelegate::add(p->backBtn->onClick, gui::EventDelegate(p, "onBackBtnClick", [self] {
                                if (self) self->onBackBtnClick();
                            }));
    // Comes last, since it is handed the sort button made above.
    buildTableAndFilter(p, root, sortBtn);
}

void HeroSingleSelectorPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate(kTemplateName, &HeroSingleSelectorPopupController::buildTemplate);
}
