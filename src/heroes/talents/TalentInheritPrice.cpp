/*
 * Reads the inherit price table into two maps keyed by rate, one for stones and one for credit,
 * and prices a list of talent pairs from them. The constructor does the checking and logging of
 * the table's outer shape, while stone ids and amounts are read only when a price is asked. cost()
 * first sums over all pairs and only then compares the sums with what the player holds.
 */
#include "heroes/talents/TalentInheritPrice.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "foundation/DebugHelper.h"

namespace {

// Succeeds only if the whole text is a number that fits an int: "12" passes, while "", "12a" and "
// 12" fail. `out` may be written even on failure ("12a" leaves 12), so use it only after true.
bool inheritPriceKey(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Accepts a number or a numeric text. Fractions are cut toward zero, so 2.9 gives 2, but the text
// "2.9" is refused. The 0 returned on failure looks like a real amount; only `ok` tells them
// apart.
int inheritPriceInt(const Value& v, bool& ok) {
    ok = true;
    if (v.is_number_integer()) return v.get<int>();
    if (v.is_number()) return static_cast<int>(v.get<double>());
    if (v.is_string()) {
        int out = 0;
        if (inheritPriceKey(v.get<std::string>(), out)) return out;
    }
    ok = false;
    return 0;
}

}  // namespace

TalentInheritPrice::TalentInheritPrice(const Value* table) {
    if (!table || !table->is_object() || !table->contains("1") || !table->contains("2")) {
        DebugHelper::LogError("HeroInheritController: \"hero_talent_inherit_requirement\" lacks option \"1\" or \"2\"; "
                              "a missing option adds nothing");
        // With one option missing the other is still read; the lookups below pass over the missing
        // one silently, which keeps it to one log line.
        if (!table || !table->is_object()) return;
    }
    auto option1 = table->find("1");
    if (option1 != table->end()) {
        if (!option1->is_object()) {
            DebugHelper::LogError("HeroInheritController: inherit price option \"1\" is no object; it adds nothing");
        } else {
            for (auto it = option1->begin(); it != option1->end(); ++it) {
                int rate = 0;
                if (!inheritPriceKey(it.key(), rate)) {
                    DebugHelper::LogError("HeroInheritController: inherit price rate \"" + it.key() + "\" is no number");
                    continue;
                }
                // A rate whose entry is no object is kept as null, and cost() skips it through its
                // is_object() test.
                _option1CostDict[rate] = it->is_object() ? *it : Value(nullptr);
            }
        }
    }
    auto option2 = table->find("2");
    if (option2 != table->end()) {
        if (!option2->is_object()) {
            DebugHelper::LogError("HeroInheritController: inherit price option \"2\" is no object; it adds nothing");
        } else {
            for (auto it = option2->begin(); it != option2->end(); ++it) {
                int rate = 0;
                bool ok = false;
                int credit = 0;
                // `ok` stays false unless every step succeeds, so a bad rate key, a missing
                // "credit" and an unreadable amount all end in the one error below.
                if (inheritPriceKey(it.key(), rate) && it->is_object() && it->contains("credit"))
                    credit = inheritPriceInt((*it)["credit"], ok);
                if (!ok) {
                    DebugHelper::LogError("HeroInheritController: inherit credit price of rate \"" + it.key() +
                                          "\" is unreadable; it adds nothing");
                    continue;
                }
                _option2CostDict[rate] = credit;
            }
        }
    }
}

TalentInheritPrice::Cost TalentInheritPrice::cost(const std::vector<int>& rates, int element,
                                                  const std::map<int, int>& owned,
                                                  const std::set<int>& stoneItems) const {
    Cost out;
    std::vector<Stone> totals;
    const std::string elementKey = std::to_string(element);
    // Rates {3, 4} asking 2 x 501 + 1 x 502 and then 3 x 501 give totals of 501: 5 and 502: 1. A
    // rate that occurs twice is charged twice.
    for (int rate : rates) {
        if (auto o1 = _option1CostDict.find(rate); o1 != _option1CostDict.end() && o1->second.is_object()) {
            auto e = o1->second.find(elementKey);
            if (e != o1->second.end() && e->is_object()) {
                auto items = e->find("item");
                if (items != e->end() && items->is_object())
                    for (auto it = items->begin(); it != items->end(); ++it) {
                        int id = 0;
                        bool ok = false;
                        const int qty = inheritPriceInt(*it, ok);
                        if (!inheritPriceKey(it.key(), id) || !ok) {
                            DebugHelper::LogError("HeroInheritController: inherit stone \"" + it.key() + "\" is unreadable");
                            continue;
                        }
                        // A linear search over a vector keeps first-seen order, which a map keyed
                        // by id would lose.
                        auto found = std::find_if(totals.begin(), totals.end(), [id](const Stone& s) { return s.itemId == id; });
                        if (found == totals.end())
                            totals.push_back({id, qty});
                        else
                            found->amount += qty;
                    }
            }
        }
        // Outside the stone branch, so a rate with no stones for this element still adds its
        // credit.
        if (auto o2 = _option2CostDict.find(rate); o2 != _option2CostDict.end()) out.credit += o2->second;
    }
    for (const Stone& s : totals) {
        auto held = owned.find(s.itemId);
        // Holding exactly the amount is enough; an id absent from `owned` counts as none held.
        bool shortOf = held == owned.end() || held->second < s.amount;
        if (!stoneItems.count(s.itemId)) {
            DebugHelper::LogError("HeroInheritController: inherit stone " + std::to_string(s.itemId) +
                                  " has no stone item row; it counts as short");
            shortOf = true;
        } else {
            out.stones.push_back(s);
        }
        if (shortOf && std::find(out.inSufficientStoneIds.begin(), out.inSufficientStoneIds.end(), s.itemId) ==
                           out.inSufficientStoneIds.end())
            out.inSufficientStoneIds.push_back(s.itemId);
    }
    return out;
}
