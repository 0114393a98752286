#pragma once
// The content rows the owned-hero models join with: hero kinds, level steps, feeding
// bonuses, active skills and their levels, talents and items. Each read runs one content
// database query and prepares the rows (init). Every lookup of the player-state models
// goes through here, so the source of the rows can change in one place (the game-settings
// cache keeps whole tables of them once it is built).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/HeroData.h"
#include "foundation/HeroLevelData.h"
#include "foundation/HeroSkillLevel.h"
#include "foundation/HeroSwallowData.h"
#include "foundation/HeroTalentData.h"
#include "foundation/Item.h"
#include "foundation/SkillData.h"

class DatabaseGManager;

class ContentRows {
public:
    // The database the rows are read from; null (the default) makes a fresh DatabaseGManager
    // per read, which follows the model store's file map and the download folder.
    static void setDatabase(std::shared_ptr<DatabaseGManager> database);

    // Null when there is no such row (or the content cannot be read, which is logged).
    static std::shared_ptr<HeroData> heroData(int32_t heroId);
    static std::shared_ptr<HeroLevelData> heroLevel(int32_t expType, int32_t level);
    // Every feeding-bonus row; none when the table cannot be read.
    static std::optional<std::vector<std::shared_ptr<HeroSwallowData>>> heroSwallowList();
    static std::shared_ptr<SkillData> skill(int32_t heroSkillId);
    // The level steps of a skill with this maximum level and experience.
    static std::vector<std::shared_ptr<HeroSkillLevel>> skillLevels(int32_t maxLevel, int32_t maxLevelExp);
    static std::shared_ptr<HeroTalentData> heroTalent(int32_t heroTalentId);
    static std::shared_ptr<Item> item(int32_t itemId);
};
