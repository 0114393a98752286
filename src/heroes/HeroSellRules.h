#pragma once
// The hero sale's rules without widgets: what a sale the server accepted takes out of the
// stored hero list. The sold heroes are the ids the answered request sent; the selection may
// have changed while a refused sale waited for its resend.
#include <cstdint>
#include <vector>

#include "net/UserHero.h"

class HeroSellRules {
public:
    // Whether `hero` is one of the sold ids.
    static bool isSold(const UserHero* hero, const std::vector<int32_t>& soldIds);
    // Takes the sold heroes out of `list` and gives the sold ids it did not hold, in order.
    static std::vector<int32_t> removeSold(UserHeroList* list, const std::vector<int32_t>& soldIds);
};
