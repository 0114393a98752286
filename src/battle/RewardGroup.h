#pragma once
// One flight of the in-battle reward presentation: an item group (its type and subtype,
// by display grade) or a hero group (its rarity). Exactly one of the two is set.
#include <memory>

class HeroData;
class Item;

struct RewardGroup {
    std::shared_ptr<Item> item;
    std::shared_ptr<HeroData> hero;
};
