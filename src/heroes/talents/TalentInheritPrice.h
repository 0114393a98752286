#pragma once
// The price of the talent pairs chosen on the inherit tab. The settings table has two
// options: "1" (stones) keyed by the inherited talent's rate and then the receiving hero's
// element, "2" (credit) keyed by the rate. The table is read once; a price is then a walk
// over the pairs in the order they were made: stones summed per item id in first-seen order,
// the credit summed, and the stones the player lacks listed once each. A stone id without a
// stone item row cannot be shown, so it is logged, left out of the cells and counted short
// (so only the credit option is offered).
#include <map>
#include <set>
#include <vector>

#include "foundation/Value.h"

class TalentInheritPrice {
public:
    struct Stone {
        int itemId = 0;
        int amount = 0;
        bool operator==(const Stone&) const = default;
    };
    struct Cost {
        int credit = 0;
        std::vector<Stone> stones;            // first-seen order; every id has a stone item row
        std::vector<int> inSufficientStoneIds;  // each id once, first-seen order
    };

    TalentInheritPrice() = default;
    // Logs once when "1" or "2" is missing or no object; that option then adds nothing.
    explicit TalentInheritPrice(const Value* table);

    // rates: the rate of each paired talent, in pair order. owned: item id -> quantity held.
    // stoneItems: the ids with a stone item row.
    Cost cost(const std::vector<int>& rates, int element, const std::map<int, int>& owned,
              const std::set<int>& stoneItems) const;

    // The parsed table (the tab's members of the same names).
    std::map<int, Value> _option1CostDict;  // rate -> object keyed by element text (null when no object)
    std::map<int, int> _option2CostDict;    // rate -> credit
};
