/*
 * Stores the owning table's reference, which reset clears on despawn.
 */
#include "heroes/UI_HeroTableCell.h"

#include "heroes/HeroTableViewController.h"

void UI_HeroTableCell::init(HeroTableViewController* controller) {
    tableViewController = engine::Ref<HeroTableViewController>(controller);
}
