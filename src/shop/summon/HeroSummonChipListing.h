#pragma once
// The chip tab's pure steps: which offers get a list node (one per offer whose chips the
// player holds, with its hero row when the hero table has one) and the detail panel's
// critical-chance texts. The tab's widgets build on these.
#include <memory>
#include <string>
#include <vector>

class HeroData;
class SummonChipData;
class UserItem;

struct HeroSummonChipListing {
    struct Entry {
        std::shared_ptr<SummonChipData> offer;
        std::shared_ptr<HeroData> hero;  // none when the hero table lacks the offer's hero
        int qty = 0;                      // chips held
    };

    // In offer order; an offer is left out when its requirement cannot price a summon (its
    // row logged that) or the player holds none of its chips (the first matching item
    // decides). Validity dates are not consulted.
    static std::vector<Entry> entries(const std::vector<std::shared_ptr<SummonChipData>>& offers,
                                      const std::vector<std::shared_ptr<HeroData>>& heroes,
                                      const std::vector<std::shared_ptr<UserItem>>& items);
    // "{0}%" with floor(chance x 100 + 0.0001): the tiny bias keeps 0.29 at 29.
    static std::string criticalChanceText(float chance);
    // chance / max, clamped to 0-1; 0 for a max that is not above 0.
    static float criticalChanceBar(float chance, float maxChance);
};
