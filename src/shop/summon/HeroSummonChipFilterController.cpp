/*
 * Spreads hero chip nodes over the cells of a table by sort mode and element mask, and deactivates
 * those the mask rejects. The plan functions touch no scene objects: they give the cells a mode
 * needs, the placement of one hero row and the comparer. Filter applies them in a fixed order:
 * gather nodes, match the cell count, place each node, then sort and lay out. Nodes change parent
 * and are not created here, so where they hang is the state one pass hands to the next.
 * firstShownNode reads that result, so it belongs after a pass.
 */
#include "shop/summon/HeroSummonChipFilterController.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITable.h"
#include "shop/summon/UI_HeroChipNode.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetHelper.h"

namespace {

using ChipPlan = HeroSummonChipFilterPlan;

UIBetterGrid* chipFilterGridOf(UI_HeroTableCell* cell) {
    // The cast gives null for a null cell and for another kind of cell, so callers need only test
    // the returned grid.
    auto* c = dynamic_cast<UI_HeroMultipleSelectorTableCell*>(cell);
    return c ? c->uiGrid.get() : nullptr;
}

UI_HeroChipNode* chipFilterNodeOf(engine::Transform* t) {
    return t ? t->gameObject()->getComponent<UI_HeroChipNode>() : nullptr;
}

// A missing row goes after a present one, two missing are equal: the order stays consistent.
template <typename Key>
int chipFilterKeyed(const HeroData* a, const HeroData* b, Key key) {
    // With a missing and b present this is 1 - 0 = 1, so a goes last. key is called only when both
    // rows exist.
    if (!a || !b) return (a ? 0 : 1) - (b ? 0 : 1);
    return key(*a, *b);
}

template <typename T>
int chipFilterDescending(T a, T b) {
    // Larger values come first: 7 against 3 gives -1. Comparing instead of subtracting cannot
    // overflow, and callers negate the result for ascending order.
    return a > b ? -1 : (a < b ? 1 : 0);
}

}  // namespace

// --- the plan ------------------------------------------------------------------------------

std::vector<ChipPlan::Cell> ChipPlan::cells(SortMode sortMode) {
    std::vector<Cell> out;
    if (sortMode == SortMode::Rarity) {
        // Highest rarity first. Cell i carries kRarityCells - i, the inverse of the index place()
        // computes, so the two formulas must change together.
        for (int i = 0; i < kRarityCells; ++i) out.push_back({true, kRarityCells - i, ""});
    } else if (sortMode == SortMode::Type) {
        // place() sends type t to cell t - 1, so typeList must be in type order and hold at least
        // kTypeCells entries.
        for (int i = 0; i < kTypeCells; ++i) out.push_back({true, 0, FilterViewController::typeList[static_cast<size_t>(i)]});
    } else {
        out.push_back({false, 0, ""});
    }
    return out;
}

bool ChipPlan::passes(ElementType elements, const HeroData& row) {
    const int code = static_cast<int>(row.real_element.type());
    // Such a row fails under every mask. Returning here also keeps a negative count out of the
    // shift below, which would be undefined.
    if (code < 0 || code > 3) return false;  // only the four element bits are tested
    // The element code is a bit position: a mask of 5 (binary 0101) lets codes 0 and 2 through and
    // rejects 1 and 3.
    return (static_cast<int>(elements) & (1 << code)) != 0;
}

ChipPlan::Placement ChipPlan::place(SortMode sortMode, ElementType elements, const HeroData* row) {
    Placement p;
    if (!row) {
        p.missingRow = true;
        return p;
    }
    if (!passes(elements, *row)) {
        // No cell is chosen for a hidden row; Filter skips it before reading p.cell.
        p.hidden = true;
        return p;
    }
    if (sortMode == SortMode::Rarity) {
        if (row->rarity < 1 || row->rarity > kRarityCells) {
            p.outOfRange = true;
            // The last cell is also the one for rarity 1, so a row with rarity 0 is shown among
            // those heroes instead of giving an index past the list.
            p.cell = kRarityCells - 1;
        } else {
            p.cell = kRarityCells - row->rarity;
        }
    } else if (sortMode == SortMode::Type) {
        if (row->type < 1 || row->type > kTypeCells) {
            p.outOfRange = true;
            p.cell = kTypeCells - 1;
        } else {
            p.cell = row->type - 1;
        }
    }
    return p;
}

ChipPlan::RowComparer ChipPlan::comparer(SortMode sortMode) {
    using C = HeroSummonChipFilterController;
    // No case returns SortByElement: it serves as the tie-break inside other comparers.
    switch (sortMode) {
        case SortMode::Level: return &C::SortByLV;
        case SortMode::Rarity: return &C::SortByRarity;
        case SortMode::CriticalRate: return &C::SortByCriticalRate;
        case SortMode::HP: return &C::SortByHp;
        case SortMode::Attack: return &C::SortByAtk;
        case SortMode::CriticalPower: return &C::SortByCritical;
        case SortMode::Skill: return &C::SortBySkill;
        case SortMode::Race: return &C::SortByRace;
        case SortMode::Order: return &C::SortByOrder;
        case SortMode::ID:
        // Type mode needs no type key, since the cells already split the heroes by type.
        case SortMode::Type: return &C::SortById;
        default: return nullptr;
    }
}

// --- the comparers -------------------------------------------------------------------------

int HeroSummonChipFilterController::SortById(const HeroData* a, const HeroData* b) {
    // Ids 3 and 7 give 1, negated to -1, so the lower id comes first. This ends the tie-break
    // chain: only rows with the same id stay equal.
    return chipFilterKeyed(a, b, [](const HeroData& x, const HeroData& y) { return -chipFilterDescending(x.hero_id, y.hero_id); });
}
int HeroSummonChipFilterController::SortByElement(const HeroData* a, const HeroData* b) {
    return chipFilterKeyed(a, b, [](const HeroData& x, const HeroData& y) {
        // Ascending by element, then by id. This key reads element, while passes() tests
        // real_element.
        int r = -chipFilterDescending(x.element, y.element);
        return r != 0 ? r : SortById(&x, &y);
    });
}
int HeroSummonChipFilterController::SortByRarity(const HeroData* a, const HeroData* b) {
    return chipFilterKeyed(a, b, [](const HeroData& x, const HeroData& y) {
        // Inside a Rarity cell this key matters only in the last one, where out-of-range rows join
        // rarity 1.
        int r = chipFilterDescending(x.rarity, y.rarity);
        return r != 0 ? r : SortByElement(&x, &y);
    });
}
int HeroSummonChipFilterController::SortByCriticalRate(const HeroData* a, const HeroData* b) {
    return chipFilterKeyed(a, b, [](const HeroData& x, const HeroData& y) {
        int r = chipFilterDescending(x.base_critical_chance, y.base_critical_chance);
        return r != 0 ? r : SortByElement(&x, &y);
    });
}
int HeroSummonChipFilterController::SortByHp(const HeroData* a, const HeroData* b) {
    return chipFilterKeyed(a, b, [](const HeroData& x, const HeroData& y) {
        int r = chipFilterDescending(x.base_hp, y.base_hp);
        return r != 0 ? r : SortByElement(&x, &y);
    });
}
int HeroSummonChipFilterController::SortByAtk(const HeroData* a, const HeroData* b) {
    return chipFilterKeyed(a, b, [](const HeroData& x, const HeroData& y) {
        int r = chipFilterDescending(x.base_attack, y.base_attack);
        return r != 0 ? r : SortByElement(&x, &y);
    });
}
int HeroSummonChipFilterController::SortByCritical(const HeroData* a, const HeroData* b) {
    return chipFilterKeyed(a, b, [](const HeroData& x, const HeroData& y) {
        int r = chipFilterDescending(x.base_critical, y.base_critical);
        return r != 0 ? r : SortByElement(&x, &y);
    });
}
int HeroSummonChipFilterController::SortByRace(const HeroData* a, const HeroData* b) {
    return chipFilterKeyed(a, b, [](const HeroData& x, const HeroData& y) {
        // Race is negated to ascend, unlike the stat keys, which put the highest value first.
        int r = -chipFilterDescending(x.race, y.race);
        return r != 0 ? r : SortByElement(&x, &y);
    });
}
// No key: equal, so the stable grid sort keeps the grid's order (missing rows still last).
int HeroSummonChipFilterController::SortByLV(const HeroData* a, const HeroData* b) {
    return chipFilterKeyed(a, b, [](const HeroData&, const HeroData&) { return 0; });
}
int HeroSummonChipFilterController::SortBySkill(const HeroData* a, const HeroData* b) { return SortByLV(a, b); }
int HeroSummonChipFilterController::SortByOrder(const HeroData* a, const HeroData* b) { return SortByLV(a, b); }

// The pointer is borrowed from the node's heroData. It is null for a missing node or row, which
// the comparers accept.
const HeroData* HeroSummonChipFilterController::heroRowOf(engine::Transform* node) {
    UI_HeroChipNode* n = chipFilterNodeOf(node);
    return n ? n->heroData.get() : nullptr;
}

UI_HeroChipNode* HeroSummonChipFilterController::firstShownNode() const {
    HeroTableViewController* table = tableViewController.get();
    if (!table) return nullptr;
    // Cells are walked in table order and nodes in grid order, so the result is the topmost active
    // node. Nodes under the holding object are not searched.
    for (const auto& c : table->cells)
        if (UIBetterGrid* g = chipFilterGridOf(c.get()))
            for (engine::Transform* t : g->GetChildList())
                if (UI_HeroChipNode* n = chipFilterNodeOf(t); n && t->gameObject()->activeSelf()) return n;
    return nullptr;
}

// --- the pass ------------------------------------------------------------------------------

void HeroSummonChipFilterController::Filter(ElementType elements, SortMode sortMode) {
    FilterBaseController::Filter(elements, sortMode);
    HeroTableViewController* table = tableViewController.get();
    if (!table) {
        DebugHelper::LogError("HeroSummonChipFilterController: no table on " + gameObject()->name());
        // Completion is reported on this path too, so a caller waiting for it is not left hanging.
        if (OnComplete) OnComplete();
        return;
    }
    engine::GameObject* holder = filteredObjectsContainer.get();

    // 1. The held nodes whose hero passes again, then every node of every cell in grid order.
    std::vector<engine::Transform*> nodes;
    // Held nodes are read before the cells are emptied into the same object; otherwise this scan
    // would also meet the nodes that just left the grids.
    if (holder)
        for (engine::Transform* t : holder->transform()->children()) {
            const HeroData* row = heroRowOf(t);
            // A held node that still fails the mask is not gathered and stays where it is.
            if (chipFilterNodeOf(t) && row && ChipPlan::passes(elements, *row) &&
                std::find(nodes.begin(), nodes.end(), t) == nodes.end())
                nodes.push_back(t);
        }
    for (const auto& c : table->cells) {
        UIBetterGrid* g = chipFilterGridOf(c.get());
        if (!g) continue;
        // Out of the cells first, so a cell removed below leaves empty.
        for (engine::Transform* t : g->GetChildList()) {
            if (holder && t->parent() != holder->transform()) t->setParent(holder->transform(), false);
            nodes.push_back(t);
        }
    }

    // 2. The cells of the mode.
    const std::vector<ChipPlan::Cell> layout = ChipPlan::cells(sortMode);
    const int wanted = static_cast<int>(layout.size());
    while (table->cellCount() > wanted) table->RemoveCell(table->cells.back().get());
    // A failed add ends the loop, which would otherwise never finish; the table then has fewer
    // cells than planned.
    while (table->cellCount() < wanted)
        if (!table->AddCell()) break;
    for (int i = 0; i < table->cellCount(); ++i) {
        auto* cell = table->GetCell<UI_HeroMultipleSelectorTableCell>(i);
        if (!cell) continue;
        // The index is in range because the removal loop above leaves no more than the planned
        // number of cells, even if adding stopped early.
        const ChipPlan::Cell& s = layout[static_cast<size_t>(i)];
        cell->ToggleTitleBar(s.titleBar);
        if (!s.titleBar) continue;
        if (gui::UILabel* l = cell->titleLabel.get())
            l->setText(s.titleKey.empty() ? std::string() : LocalizationHelper::GetLocalizedString(s.titleKey));
        cell->DisplayType = s.displayType;
    }

    // 3. Each node to its cell or to the holding object; the cell index never passes the list.
    const int lastCell = std::max(table->cellCount() - 1, 0);
    for (engine::Transform* t : nodes) {
        UI_HeroChipNode* node = chipFilterNodeOf(t);
        const ChipPlan::Placement p = ChipPlan::place(sortMode, elements, node ? node->heroData.get() : nullptr);
        // outOfRange is set only for an existing row, so node and its heroData are not null here.
        if (p.outOfRange)
            DebugHelper::LogError("HeroSummonChipFilterController: hero " + std::to_string(node->heroData->hero_id) +
                                  " has a rarity or type without a cell; it goes to the last one");
        // This also reactivates a node that an earlier pass hid and the current mask accepts.
        t->gameObject()->setActive(!p.hidden);
        if (p.hidden) continue;  // already under the holding object
        // The clamp covers a table that came out short: with 3 cells, a node planned for cell 4
        // goes to cell 2. lastCell is at least 0 because std::clamp needs its low bound no higher
        // than its high one.
        UIBetterGrid* grid = chipFilterGridOf(table->GetCell<UI_HeroTableCell>(std::clamp(p.cell, 0, lastCell)));
        if (grid && t->parent() != grid->transform()) WidgetHelper::AddChild(grid->gameObject(), t->gameObject());
    }

    // 4. Sort and lay out every cell, then the table.
    const ChipPlan::RowComparer cmp = ChipPlan::comparer(sortMode);
    for (const auto& c : table->cells) {
        UI_HeroTableCell* cell = c.get();
        if (!cell) continue;
        if (UIBetterGrid* g = chipFilterGridOf(cell)) {
            g->sorting = UIBetterGrid::Sorting::Custom;
            // The lambda holds cmp by value because the grid keeps it after this pass returns.
            if (cmp)
                g->onCustomSort = [cmp](engine::Transform* a, engine::Transform* b) { return cmp(heroRowOf(a), heroRowOf(b)); };
        }
        cell->Reposition();
    }
    // The table is laid out after its cells, once they hold their final nodes, and the scroll
    // position is reset last.
    if (gui::UITable* tv = table->tableView.get()) tv->reposition();
    if (gui::UIScrollView* sv = table->scrollView.get()) sv->resetPosition();
    // Called at the very end, so a callback that asks for firstShownNode sees the sorted layout.
    if (OnComplete) OnComplete();
}
