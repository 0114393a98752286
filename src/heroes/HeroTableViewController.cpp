/*
 * Spawns section cells from the UI pool, keeps them in display order in cells, and lays them out
 * from the inside outwards. AddCell records a cell only once it is complete, while RemoveCell and
 * reset take it off the list before handing it back to the pool. build wires the widgets and the
 * cell template that AddCell depends on.
 */
#include "heroes/HeroTableViewController.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "heroes/UI_HeroTableCell.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITable.h"
#include "ui/WidgetHelper.h"

void HeroTableViewController::InitWithNumCells(int count) {
    // Adds to the cells already there; a cell that fails is skipped, so the table may end up with
    // fewer than count more.
    for (int i = 0; i < count; ++i) AddCell();
}

UI_HeroTableCell* HeroTableViewController::AddCell() {
    if (!tableCellPref) {
        DebugHelper::LogError("HeroTableViewController: no cell template on " + gameObject()->name());
        return nullptr;
    }
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tableCellPref);
    UI_HeroTableCell* cell = t ? t->gameObject()->getComponent<UI_HeroTableCell>() : nullptr;
    if (!cell) {
        DebugHelper::LogError("HeroTableViewController: the cell template has no UI_HeroTableCell");
        // The spawned object goes back to the pool, as nothing in cells would ever return it.
        if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
        return nullptr;
    }
    // Without a table layout the cell hangs directly under this object.
    engine::GameObject* parent = tableView ? tableView->gameObject() : gameObject();
    WidgetHelper::AddChild(parent, t->gameObject());
    cell->init(this);
    // Appended last, so a cell's index is its place in the order of adding.
    cells.emplace_back(cell);
    return cell;
}

void HeroTableViewController::RemoveCell(UI_HeroTableCell* cell) {
    if (!cell) return;
    auto it = std::find_if(cells.begin(), cells.end(), [cell](const engine::Ref<UI_HeroTableCell>& c) { return c.get() == cell; });
    // Later cells move down one index here, so callers removing several should hold pointers
    // rather than indices. A cell that is not listed is still despawned.
    if (it != cells.end()) cells.erase(it);
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, cell->gameObject());
}

void HeroTableViewController::Reposition() {
    // Sections first, then the table that stacks them, then the scroll position: each step builds
    // on the sizes the one before has settled.
    for (const auto& c : cells)
        if (UI_HeroTableCell* cell = c.get()) cell->Reposition();
    if (gui::UITable* t = tableView.get()) t->reposition();
    if (gui::UIScrollView* sv = scrollView.get()) sv->resetPosition();
}

void HeroTableViewController::reset() {
    std::vector<engine::Ref<UI_HeroTableCell>> all;
    // Emptying cells before the first despawn means code run by a despawn sees no half-returned
    // list, and a second reset finds nothing to return twice.
    all.swap(cells);
    for (const auto& c : all)
        if (UI_HeroTableCell* cell = c.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, cell->gameObject());
}

void HeroTableViewController::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

HeroTableViewController* HeroTableViewController::build(engine::GameObject* root) {
    engine::GameObject* sv = engine::GameObject::create("ScrollView", root->transform());
    auto* panel = sv->addComponent<gui::UIPanel>();
    panel->setClipping(gui::UIPanel::Clipping::SoftClip);
    panel->setBaseClipRegion({0, 0, 640, 720});
    auto* scroll = sv->addComponent<gui::UIScrollView>();
    engine::GameObject* tableGo = engine::GameObject::create("Table", sv->transform());
    auto* table = tableGo->addComponent<gui::UITable>();
    // One column stacks the sections vertically.
    table->columns = 1;
    auto* c = root->addComponent<HeroTableViewController>();
    c->scrollView = engine::Ref<gui::UIScrollView>(scroll);
    c->tableView = engine::Ref<gui::UITable>(table);
    engine::GameObject* bg = engine::GameObject::create("Background", root->transform());
    c->dragScrollView = engine::Ref<gui::UIDragScrollView>(bg->addComponent<gui::UIDragScrollView>());
    // Lets a drag that starts on the background move the same scroll view.
    c->dragScrollView->scrollView = c->scrollView;
    // AddCell logs an error and returns null until this is set.
    c->tableCellPref = UI_HeroMultipleSelectorTableCell::poolTemplate();
    return c;
}
