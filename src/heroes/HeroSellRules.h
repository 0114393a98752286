#pragma once
// The hero sale's rules without widgets: what a tap on a hero does to the selection, what the
// selection is worth and whether its confirmation warns of rare heroes, and what a sale the
// server accepted takes out of the stored hero list. The sold heroes are the ids the answered
// request sent; the selection may have changed while a refused sale waited for its resend.
#include <cstdint>
#include <vector>

#include "net/UserHero.h"

class HeroSellRules {
public:
    enum class Tap { Refused, Added, Removed, Full };
    // A tap on a hero: refused for a hero in a team or locked; out of the selection when it is
    // in; else in, unless `count` heroes of at most `maxCount` are chosen already.
    static Tap tap(bool inUseOrLocked, bool selected, size_t count, size_t maxCount);
    // The selection's price: the content rows' sell prices (a hero without its row adds nothing).
    static int64_t price(const std::vector<const UserHero*>& heroes);
    // Whether the confirmation warns first: a hero of more than three stars is among them.
    static bool warnsRare(const std::vector<const UserHero*>& heroes);

    // Whether `hero` is one of the sold ids.
    static bool isSold(const UserHero* hero, const std::vector<int32_t>& soldIds);
    // Takes the sold heroes out of `list` and gives the sold ids it did not hold, in order.
    static std::vector<int32_t> removeSold(UserHeroList* list, const std::vector<int32_t>& soldIds);
};
