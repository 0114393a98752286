#pragma once
// The game-settings cache: every tunable the client reads from the settings table
// ("tbl_game_setting"), in typed members, and twelve whole content tables. A new one is
// built for each login or start-up reply carrying user data and stored in the model
// store, which hands out that one shared object; nothing changes it afterwards.
//
// A key is matched exactly against the first row with that key in table order, whatever
// its validity window. A key without a row leaves its member at its initial value (0,
// null, or the lowest 32-bit float for the two healing values). A value that does not
// convert to what its member expects is logged as an error naming the key and leaves that
// member as it was; the other keys are still read.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/DataModelBase.h"
#include "net/InfoSlot.h"

class GameSetting;
class Theme;
class Map;
class HeroData;
class Item;
class ConstellationData;
class SkillData;
class SummonPromoData;
class HeroEvolveData;
class HeroTalentData;
class HeroTalentLevelData;
class HeroLevelData;
class HeroSwallowData;

class LocalSettingData : public DataModelBase {
public:
    template <typename T>
    using RowList = std::shared_ptr<std::vector<std::shared_ptr<T>>>;
    using Dict = std::shared_ptr<Value>;

    static constexpr float LowestFloat = std::numeric_limits<float>::lowest();  // -3.4028235e38

    int autoRefillAmount = 0;
    int autoRefillTime = 0;
    int toggleReferral = 0;
    int toggleShopBanner = 0;
    int togglePrivacy = 0;
    int toggleNewsBoard = 0;
    int toggleMyacrd = 0;
    int toggleHoroscope = 0;
    int toggleTalentUpgrade = 0;
    int timeZone = 0;
    int heroSkillExpMultiplier = 0;
    float healingRadio = LowestFloat;
    float healingDivision = LowestFloat;
    int64_t timestampOffsetDailyReset = 0;
    int64_t downloadThreshold = 0;
    int enableFeverMode = 0;
    int enableAutoMode = 0;
    int enableNewbieUserTracking = 0;
    int maxFriendLimit = 0;
    int maxHeroLimit = 0;
    int maxUserNameLength = 0;
    int maxLoginNameLength = 0;
    int maxPasswordLength = 0;
    int maxEnergy = 0;
    int inputTime = 0;
    float mapChestChance = 0;
    std::shared_ptr<std::vector<int>> elementDiceCDList;
    std::shared_ptr<std::vector<glm::vec2>> specialThemePositionList;
    // Language code -> display name, in the value's order (a JSON object of texts).
    Dict availableLanguageDict;
    std::vector<std::shared_ptr<GameSetting>> starDetermineRequirementDictList;

    Dict instantExtractRequirementDict;
    Dict heroUpgradeRequirementDict;
    Dict starExtractTimeDict;
    Dict dailyLuckyDrawRewardMultipleDict;
    Dict heroTalentInheritRequirementDict;
    Dict heroTalentRemoveRequirementDict;
    Dict heroTalentAwakeRequirementDict;
    Dict heroTalentAwakePoolDict;
    Dict heroAttributeBonusDict;
    Dict gameFeatureUnlockedDict;
    Dict loginBonusRewardDict;
    Dict loginBonusRewardReplaceDict;
    Dict tutorialIDInfoDict;
    Dict lockedMissionHoroscopeDict;
    Dict zodiacHeroDict;

    RowList<Theme> themeList;
    RowList<Map> mapList;
    RowList<HeroData> heroDataList;
    RowList<Item> itemList;
    RowList<ConstellationData> constellationList;
    RowList<SkillData> skillDataList;
    RowList<SummonPromoData> summonPromoDataList;
    RowList<HeroEvolveData> evolveDataList;
    RowList<HeroTalentData> heroTalentDataList;
    RowList<HeroTalentLevelData> heroTalentLevelDataList;
    RowList<HeroLevelData> heroLevelDataList;
    RowList<HeroSwallowData> heroSwallowDataList;

    LocalSettingData() = default;

    void init(bool forceInit) override;
    // Fills every member from the content database (a worker thread, while the main
    // thread waits), and points the date utilities' time-zone hook at the stored cache.
    void setupLocalSettingData();

    // DateTimeHelper::timeZoneHook reads the timeZone of the cache in the model store.
    static void installTimeZoneHook();
};

QB_INFO_SLOT(LocalSettingData, 20, "localSettingData")
