/*
 * Stateless functions over hero pointers and ids. Null heroes are passed over, and a hero without
 * its content row neither adds to the price nor causes a warning.
 */
#include "heroes/HeroSellRules.h"

#include <algorithm>

#include "foundation/HeroData.h"

bool HeroSellRules::isSold(const UserHero* hero, const std::vector<int32_t>& soldIds) {
    return hero && std::find(soldIds.begin(), soldIds.end(), hero->userHeroId) != soldIds.end();
}

std::vector<int32_t> HeroSellRules::removeSold(UserHeroList* list, const std::vector<int32_t>& soldIds) {
    std::vector<int32_t> missing;
    for (int32_t id : soldIds) {
        // Drops every entry with this id, so an id repeated in soldIds counts as missing the
        // second time.
        const size_t removed = list ? std::erase_if(*list, [id](const std::shared_ptr<UserHero>& h) { return h && h->userHeroId == id; }) : 0;
        if (removed == 0) missing.push_back(id);
    }
    return missing;
}

HeroSellRules::Tap HeroSellRules::tap(bool inUseOrLocked, bool selected, size_t count, size_t maxCount) {
    if (inUseOrLocked) return Tap::Refused;
    // Tested before the limit: with maxCount 10 and ten chosen, a selected hero still leaves while
    // a new one gets Full.
    if (selected) return Tap::Removed;
    return count < maxCount ? Tap::Added : Tap::Full;
}

int64_t HeroSellRules::price(const std::vector<const UserHero*>& heroes) {
    int64_t total = 0;
    for (const UserHero* h : heroes)
        if (h && h->heroData) total += h->heroData->sell_price;
    return total;
}

bool HeroSellRules::warnsRare(const std::vector<const UserHero*>& heroes) {
    return std::any_of(heroes.begin(), heroes.end(),
                       [](const UserHero* h) { return h && h->heroData && h->heroData->rarity > 3; });
}
