/*
 * Joins the summon offers with the player's items and the hero rows into list entries, and turns a
 * critical chance into a percent text and a bar fill. The functions keep no state; the first match
 * decides in both searches.
 */
#include "shop/summon/HeroSummonChipListing.h"

#include <algorithm>
#include <cmath>

#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/SummonChipData.h"
#include "net/UserItem.h"

std::vector<HeroSummonChipListing::Entry> HeroSummonChipListing::entries(
    const std::vector<std::shared_ptr<SummonChipData>>& offers, const std::vector<std::shared_ptr<HeroData>>& heroes,
    const std::vector<std::shared_ptr<UserItem>>& items) {
    std::vector<Entry> out;
    for (const auto& offer : offers) {
        if (!offer || !offer->requirementUsable) continue;
        auto item = std::find_if(items.begin(), items.end(),
                                 [&](const auto& i) { return i && i->itemId == offer->requirementItemId; });
        if (item == items.end() || (*item)->qty < 1) continue;
        auto hero = std::find_if(heroes.begin(), heroes.end(), [&](const auto& h) { return h && h->hero_id == offer->hero_id; });
        Entry e{offer, hero == heroes.end() ? nullptr : *hero, (*item)->qty};
        // The entry is still listed with a null hero, so callers must check it.
        if (!e.hero)
            DebugHelper::LogError("HeroSummonChipController: offer " + std::to_string(offer->hero_summon_id) +
                                  " names hero " + std::to_string(offer->hero_id) + " without a hero row");
        out.push_back(std::move(e));
    }
    return out;
}

std::string HeroSummonChipListing::criticalChanceText(float chance) {
    // 0.29f times 100 is about 28.999999, which floor alone would turn into 28.
    return std::to_string(static_cast<long long>(std::floor(static_cast<double>(chance) * 100 + 0.0001))) + "%";
}

float HeroSummonChipListing::criticalChanceBar(float chance, float maxChance) {
    // Written as a negation so that a NaN maximum also gives 0.
    if (!(maxChance > 0)) return 0;
    return std::clamp(chance / maxChance, 0.0f, 1.0f);
}
