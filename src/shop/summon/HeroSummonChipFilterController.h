#pragma once
// The filter of the chip summon tab's list: it hides the chip nodes whose hero's element the
// mask leaves out, groups the rest into table cells by the sort mode (one cell; seven by
// rarity; four by type) and orders each cell. Every reading is of the hero's content row,
// since the chip heroes are not owned.
//
// Which cell a node goes to, the cells' titles and stars and the comparer are one pure step
// (HeroSummonChipFilterPlan); the widget pass only moves the existing nodes between the
// cells and the holding object, never rebuilding them.
#include <functional>
#include <string>
#include <vector>

#include "heroes/FilterBaseController.h"
#include "platform/engine/Object.h"

class HeroData;
class HeroTableViewController;
class UI_HeroChipNode;
namespace engine {
class Transform;
}

struct HeroSummonChipFilterPlan {
    using SortMode = FilterViewController::SortMode;
    using ElementType = FilterViewController::ElementType;
    using RowComparer = int (*)(const HeroData* a, const HeroData* b);

    static constexpr int kRarityCells = 7;
    static constexpr int kTypeCells = 4;

    struct Cell {
        bool titleBar = false;  // shown with the cell
        int displayType = 0;    // stars on the title bar
        std::string titleKey;   // localisation key of the title, empty for none
    };
    struct Placement {
        int cell = 0;             // the cell's index when shown
        bool hidden = false;      // filtered out: under the holding object
        bool missingRow = false;  // no hero row: first cell, never filtered
        bool outOfRange = false;  // a rarity or type without a cell: the last cell
    };

    static std::vector<Cell> cells(SortMode sortMode);
    // True when the element of the row passes the mask (Heart, Chest and Other never do).
    static bool passes(ElementType elements, const HeroData& row);
    static Placement place(SortMode sortMode, ElementType elements, const HeroData* row);
    // The comparer a mode installs; none for the modes that keep the grid's comparer.
    static RowComparer comparer(SortMode sortMode);
};

class HeroSummonChipFilterController : public FilterBaseController {
public:
    engine::Ref<HeroTableViewController> tableViewController;

    void Filter(ElementType elements, SortMode sortMode) override;

    // Negative when a goes first. A missing row sorts after every present one and equals
    // another missing one, so each comparer is a consistent order; Level, Skill and Order
    // have no key and answer equal, so the stable grid sort keeps the grid's order.
    static int SortByLV(const HeroData* a, const HeroData* b);
    static int SortByRarity(const HeroData* a, const HeroData* b);
    static int SortByElement(const HeroData* a, const HeroData* b);
    static int SortByCriticalRate(const HeroData* a, const HeroData* b);
    static int SortByHp(const HeroData* a, const HeroData* b);
    static int SortByAtk(const HeroData* a, const HeroData* b);
    static int SortByCritical(const HeroData* a, const HeroData* b);
    static int SortBySkill(const HeroData* a, const HeroData* b);
    static int SortByRace(const HeroData* a, const HeroData* b);
    static int SortByOrder(const HeroData* a, const HeroData* b);
    static int SortById(const HeroData* a, const HeroData* b);

    // The node a list selects by default: the first shown one, in cell order and then the
    // grid's order, after a pass; none when the filter shows none. Selecting before the pass
    // could pick a node the stored filter then hides.
    UI_HeroChipNode* firstShownNode() const;

    // The hero row of a chip node object; none for another object or a node without one.
    static const HeroData* heroRowOf(engine::Transform* node);
};
