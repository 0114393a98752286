/*
 * Maps a talent rate to an effect name, and filters the settings' and the player's items into new
 * vectors whose entries share ownership with the source lists.
 */
#include "heroes/talents/TalentTabParts.h"

#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "net/InfoController.h"
#include "net/UserItem.h"

namespace talenttab {

const char* rateEffect(int rate) {
    static const char* const effects[] = {"GFX0197", "GFX0198", "GFX0199", "GFX0200", "GFX0201"};
    // Rates count from 1 and the table from 0, so rate 3 gives "GFX0199"; the range check keeps 0
    // and 6 from reading outside the table.
    return rate >= 1 && rate <= 5 ? effects[rate - 1] : nullptr;
}

std::vector<std::shared_ptr<Item>> stonesOf(const LocalSettingData& settings) {
    std::vector<std::shared_ptr<Item>> stones;
    if (settings.itemList)
        for (const auto& i : *settings.itemList)
            if (i && i->type == static_cast<int>(Item::ItemType::Stone)) stones.push_back(i);
    return stones;
}

std::vector<std::shared_ptr<UserItem>> ownedItems() {
    std::vector<std::shared_ptr<UserItem>> out;
    if (auto items = InfoController::GetInstance()->getInstanceInfo<ModelList<UserItem>>(true))
        for (const auto& i : *items)
            if (i) out.push_back(i);
    return out;
}

}  // namespace talenttab
