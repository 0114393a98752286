/*
 * Parents hero icons under a grid without placing them, so Reposition must follow AddIconNode;
 * without a grid both do nothing.
 */
#include "heroes/UI_HeroSelectorTableCell.h"

#include "platform/engine/Transform.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetHelper.h"

void UI_HeroSelectorTableCell::AddIconNode(engine::Transform* icon) {
    UIBetterGrid* grid = uiGrid.get();
    if (!grid || !icon) return;
    WidgetHelper::AddChild(grid->gameObject(), icon->gameObject());
}

void UI_HeroSelectorTableCell::Reposition() {
    if (UIBetterGrid* grid = uiGrid.get()) grid->Reposition();
}
