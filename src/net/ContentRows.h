#pragma once
// The content rows the player-state models read from the content database itself rather
// than from the game-settings cache: an item by id (owned items), the level steps of an
// active skill, and the talent row, which the talent model takes from the cache. Each
// database read runs one query and prepares the rows (init).
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/HeroSkillLevel.h"
#include "foundation/HeroTalentData.h"
#include "foundation/Item.h"

class DatabaseGManager;

class ContentRows {
public:
    // The database the rows are read from; null (the default) makes a fresh DatabaseGManager
    // per read, which follows the model store's file map and the download folder.
    static void setDatabase(std::shared_ptr<DatabaseGManager> database);

    // The level steps of a skill with this maximum level and experience (query
    // GetHeroSkillLevelByMaxLv_MaxLvExp).
    static std::vector<std::shared_ptr<HeroSkillLevel>> skillLevels(int32_t maxLevel, int32_t maxLevelExp);
    // The row of GetItemByItemId; null when there is none (or the content cannot be read,
    // which is logged).
    static std::shared_ptr<Item> item(int32_t itemId);
    // The talent row from the stored settings cache (heroTalentDataList); null without the
    // cache or the row.
    static std::shared_ptr<HeroTalentData> heroTalent(int32_t heroTalentId);
};
