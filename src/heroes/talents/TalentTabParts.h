#pragma once
// Small pieces the talent screen's tabs (inherit, upgrade, removal, awake) share: the result
// effect of a talent rate and the lists they read from the store.
#include <memory>
#include <string>
#include <vector>

class Item;
class LocalSettingData;
class UserItem;

namespace talenttab {

// The burst effect of a talent of rate 1 to 5; none for another rate.
const char* rateEffect(int rate);

// The stone items of the settings cache (safe on a worker: nothing writes the cache while
// the lobby runs).
std::vector<std::shared_ptr<Item>> stonesOf(const LocalSettingData& settings);

// The player's stored items, without empty entries.
std::vector<std::shared_ptr<UserItem>> ownedItems();

}  // namespace talenttab
