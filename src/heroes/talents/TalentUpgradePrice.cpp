/*
 * Turns the level rows into an index once, then answers price questions from it without going back
 * to the JSON. The constructor files one price per pair of rate and level, with the stones split
 * by element, and `cost` adds up the levels passed. Stone pairs and element codes that do not
 * convert are skipped, so one bad entry does not spoil the rest of the table.
 */
#include "heroes/talents/TalentUpgradePrice.h"

#include <exception>
#include <string>

#include "foundation/DebugHelper.h"
#include "foundation/HeroTalentLevelData.h"
#include "foundation/ObjectExtensions.h"

namespace {

// The stones of one element entry ({"item": {"<id>": amount}}); bad pairs are logged and left out.
std::vector<TalentUpgradePrice::Stone> talentPriceStones(const Value& entry, int rowId) {
    std::vector<TalentUpgradePrice::Stone> out;
    if (!entry.is_object()) return out;
    auto items = entry.find("item");
    if (items == entry.end() || !items->is_object()) return out;
    for (auto it = items->begin(); it != items->end(); ++it) {
        // Both conversions sit inside the try, so a pair with a bad id or a bad amount is dropped
        // whole and the loop goes on to the next.
        try {
            out.push_back({ObjectExtensions::ToInt(Value(it.key())), ObjectExtensions::ToInt(it.value())});
        } catch (const std::exception& e) {
            DebugHelper::LogError("TalentUpgradePrice: level row " + std::to_string(rowId) + " has a bad stone entry \"" +
                                  it.key() + "\": " + e.what());
        }
    }
    return out;
}

}  // namespace

TalentUpgradePrice::TalentUpgradePrice(const std::vector<std::shared_ptr<HeroTalentLevelData>>& rows) {
    for (const auto& r : rows) {
        if (!r) continue;
        // The entry is made before the row is examined, so a first row without a requirement
        // object still holds its place at a price of zero, and a later duplicate cannot replace
        // it.
        auto [slot, inserted] = rows_.try_emplace(key(r->hero_talent_rate, r->level));
        if (!inserted) continue;  // the first row of a rate and level holds its price
        Row& row = slot->second;
        if (!r->requirementDict || !r->requirementDict->is_object()) {
            DebugHelper::LogError("TalentUpgradePrice: level row " + std::to_string(r->hero_talent_level_id) +
                                  " has no requirement object; its level costs nothing");
            continue;
        }
        r->tryGetOption2_credit(row.credit);
        if (r->option1Dict)
            for (auto it = r->option1Dict->begin(); it != r->option1Dict->end(); ++it) {
                int element = 0;
                try {
                    element = ObjectExtensions::ToInt(Value(it.key()));
                } catch (const std::exception&) {
                    continue;  // not an element code
                }
                row.stonesByElement.emplace_back(element, talentPriceStones(it.value(), r->hero_talent_level_id));
            }
    }
}

TalentUpgradePrice::Cost TalentUpgradePrice::cost(int rate, int element, int currentLevel, int targetLevel) const {
    Cost out;
    // A row holds the price of reaching its level, so going from 5 to 7 adds rows 6 and 7.
    for (int level = currentLevel; level < targetLevel; ++level) {
        auto found = rows_.find(key(rate, level + 1));
        if (found == rows_.end()) continue;  // a missing row costs nothing
        const Row& row = found->second;
        out.credit += row.credit;
        for (const auto& [code, stones] : row.stonesByElement) {
            if (code != element) continue;
            for (const Stone& s : stones) {
                bool summed = false;
                // A linear search keeps the first-met order: if rows 6 and 7 ask for 6 and 7 of
                // stone 501, one entry with 13 comes out.
                for (Stone& have : out.stones)
                    if (have.itemId == s.itemId) {
                        have.amount += s.amount;
                        summed = true;
                        break;
                    }
                if (!summed) out.stones.push_back(s);
            }
            break;
        }
    }
    return out;
}
