#include "heroes/HeroSellRules.h"

#include <algorithm>

bool HeroSellRules::isSold(const UserHero* hero, const std::vector<int32_t>& soldIds) {
    return hero && std::find(soldIds.begin(), soldIds.end(), hero->userHeroId) != soldIds.end();
}

std::vector<int32_t> HeroSellRules::removeSold(UserHeroList* list, const std::vector<int32_t>& soldIds) {
    std::vector<int32_t> missing;
    for (int32_t id : soldIds) {
        const size_t removed = list ? std::erase_if(*list, [id](const std::shared_ptr<UserHero>& h) { return h && h->userHeroId == id; }) : 0;
        if (removed == 0) missing.push_back(id);
    }
    return missing;
}
