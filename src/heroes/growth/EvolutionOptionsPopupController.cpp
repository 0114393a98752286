/*
 * Lists a hero's evolution options as pooled cells and turns a tap on one into the chosen
 * evolution id. The opener has to fill evolveDataList before showPopUp, which spawns one cell per
 * row and keeps it in optionNodes. A tap stores the id and then runs onRightBtnClick. The cells go
 * back to the pool on close, on despawn and before each new listing, always through releaseCells.
 */
#include "heroes/growth/EvolutionOptionsPopupController.h"

#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/HeroEvolveData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "heroes/UI_StoneRequireIconNode.h"
#include "heroes/growth/UI_EvolutionOptionNode.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "ui/PopupGManager.h"
#include "ui/UIBetterGrid.h"

void EvolutionOptionsPopupController::init() {
    if (gui::UILabel* l = titleLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_evolution_option]]"));
}

// Starts by releasing the old cells, so showing the popup twice rebuilds the list instead of
// appending to it.
void EvolutionOptionsPopupController::showPopUp() {
    releaseCells();
    if (!optionCellTemplate) {
        DebugHelper::LogError("EvolutionOptionsPopupController: no option cell template; the list stays empty");
        return;
    }
    engine::Transform* parent = grid ? grid->transform() : transform();
    engine::Ref<EvolutionOptionsPopupController> self(this);
    int position = 0;
    for (const auto& row : evolveDataList) {
        if (!row) continue;
        // Positions start at 1 and skip null rows: a list of row, null, row numbers its cells 1
        // and 2.
        ++position;
        auto target = InfoController::GetInstance()->getDBInfo<HeroData>(DatabaseGManager::QueryEnum::GetHeroByHeroId,
                                                                         {row->evolve_into});
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, optionCellTemplate, parent);
        UI_EvolutionOptionNode* node = t ? t->gameObject()->getComponent<UI_EvolutionOptionNode>() : nullptr;
        if (!node) continue;
        node->init(target, row, position);
        // The handler holds an engine reference instead of a bare pointer, so a tap that arrives
        // after the popup is destroyed does nothing.
        node->onClick = [self](UI_EvolutionOptionNode* n) {
            if (self) self->OnSelectEvolutionOption(n);
        };
        // A drag on a cell moves the list.
        if (gui::UIScrollView* sv = scrollView.get()) {
            engine::Ref<gui::UIScrollView> list(sv);
            auto* trigger = t->gameObject()->getOrAddComponent<gui::UIEventTrigger>();
            // Uses set, not add: a cell from the pool may still have its trigger with an earlier
            // drag handler, which must be replaced rather than joined by a second one.
            gui::EventDelegate::set(trigger->onDrag, gui::EventDelegate(this, "dragScrollView", [list] {
                                        if (list) list->drag();
                                    }));
        }
        if (UIBetterGrid* g = grid.get()) g->AddChild(t);
        // Only cells recorded here are returned to the pool by releaseCells.
        optionNodes.emplace_back(node);
    }
    if (gui::UIScrollView* sv = scrollView.get()) sv->resetPosition();
    // One layout pass after the loop, once the grid holds all the cells.
    if (UIBetterGrid* g = grid.get()) g->Reposition();
}

// The id must be stored before onRightBtnClick, so that whatever the click triggers can already
// read the choice. A cell without evolution data is ignored.
void EvolutionOptionsPopupController::OnSelectEvolutionOption(UI_EvolutionOptionNode* node) {
    if (!node || !node->evolveData) return;
    evolution_id = node->evolveData->hero_evolve_id;
    onRightBtnClick();
}

// Returns only the cells. The chosen evolution_id stays readable after closing, until onDespawned
// sets it to 0.
void EvolutionOptionsPopupController::closePopUp() { releaseCells(); }

// Clears the hero, rows and choice so that a reused popup does not start with the previous ones.
// Releasing again after closePopUp does nothing, as the list is then empty.
void EvolutionOptionsPopupController::onDespawned() {
    releaseCells();
    userHero.reset();
    evolveDataList.clear();
    evolution_id = 0;
    PopupBaseControllerV2::onDespawned();
}

void EvolutionOptionsPopupController::releaseCells() {
    for (auto& n : optionNodes)
        if (UI_EvolutionOptionNode* node = n.get()) {
            // The handler is removed before the cell enters the pool, so its next user does not
            // inherit a link to this popup.
            node->onClick = nullptr;
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
        }
    optionNodes.clear();
}

// The grid sits inside the scroll view's object, so the cells move with the list. The cell
// template is set here too; without it showPopUp logs an error and lists nothing.
void EvolutionOptionsPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<EvolutionOptionsPopupController>();
    p->titleLabel = engine::GameObject::create("Title", root->transform())->addComponent<gui::UILabel>();
    engine::GameObject* list = engine::GameObject::create("ScrollView", root->transform());
    list->addComponent<gui::UIPanel>();
    p->scrollView = list->addComponent<gui::UIScrollView>();
    p->grid = engine::GameObject::create("Grid", list->transform())->addComponent<UIBetterGrid>();
    p->optionCellTemplate = UI_EvolutionOptionNode::makeTemplate(UI_StoneRequireIconNode::poolTemplate());
}

// Has to run before the popup is requested under this name.
void EvolutionOptionsPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("EvolutionOptionsPopup", &EvolutionOptionsPopupController::buildTemplate);
}
