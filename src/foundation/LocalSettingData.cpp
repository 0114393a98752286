/*
 * Reads the game settings table and twelve content tables from the database into one settings
 * object. Setup first indexes the setting rows by key, then converts key by key through a shared
 * wrapper that skips absent keys and contains conversion errors, and last loads the content
 * tables, which do not depend on the settings. Setup does not store the object; the caller does
 * that. The time-zone hook looks the object up in the model store, so it yields 0 until one has
 * been stored.
 */
#include "foundation/LocalSettingData.h"

#include <map>

#include "foundation/ConstellationData.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/GameSetting.h"
#include "foundation/HeroData.h"
#include "foundation/HeroEvolveData.h"
#include "foundation/HeroLevelData.h"
#include "foundation/HeroSwallowData.h"
#include "foundation/HeroTalentData.h"
#include "foundation/HeroTalentLevelData.h"
#include "foundation/Item.h"
#include "foundation/Map.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "foundation/SkillData.h"
#include "foundation/SummonPromoData.h"
#include "foundation/Theme.h"
#include "net/InfoController.h"
#include "platform/engine/Log.h"

namespace {

using Q = DatabaseGManager::QueryEnum;

// Loads one whole table and initialises its rows. A row whose init throws is logged but stays in
// the list, so readers can meet a row that is only partly derived.
template <typename T>
LocalSettingData::RowList<T> loadTable(Q query) {
    auto rows = DatabaseGManager::GetInstance()->getDataFromDB<T>(query);
    // An empty result becomes a null list rather than an empty one; readers have to test the
    // pointer before they iterate.
    if (rows.empty()) return nullptr;
    for (auto& r : rows) {
        try {
            r->init(true);
        } catch (const std::exception& ex) {
            engine::Log::error(std::string("Settings cache: a row of ") + T::members().className() +
                               " did not initialise: " + ex.what());
        }
    }
    return std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(rows));
}

std::string textOf(const Value& v) { return v.is_string() ? v.get<std::string>() : ObjectExtensions::ToString(v); }

}  // namespace

// Derives nothing: the members are filled by setupLocalSettingData, which has to be called
// separately.
void LocalSettingData::init(bool forceInit) { isInitiated(forceInit); }

void LocalSettingData::installTimeZoneHook() {
    // The lambda captures nothing and asks the store on each call, so a newly stored cache takes
    // effect without installing the hook again.
    DateTimeHelper::timeZoneHook = []() -> int64_t {
        auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
        return settings ? settings->timeZone : 0;
    };
}

void LocalSettingData::setupLocalSettingData() {
    installTimeZoneHook();
    auto rows = DatabaseGManager::GetInstance()->getDataFromDB<GameSetting>(Q::GetGameSettingList);
    std::map<std::string, std::shared_ptr<GameSetting>> first;  // first row per key, table order
    // This list is appended to below, so it is emptied first; otherwise a second run on the same
    // object would hold the rows twice.
    starDetermineRequirementDictList.clear();
    for (auto& r : rows) {
        r->init(true);
        // emplace leaves an existing entry alone, which is what makes the first row of a key win.
        // A later row with the same key is dropped here.
        first.emplace(r->key, r);
        // The one key for which all rows are kept, in table order, so that a reader can choose
        // among them.
        if (r->key == "star_determine_requirement") starDetermineRequirementDictList.push_back(r);
    }
    // Runs one key's conversion; a bad value is reported and leaves its member alone.
    auto with = [&](const char* key, const std::function<void(const GameSetting&)>& apply) {
        // The map compares keys by exact text, so "Hero_Upgrade_1" does not answer for
        // "hero_upgrade_1".
        auto it = first.find(key);
        if (it == first.end()) return;
        try {
            apply(*it->second);
        } catch (const std::exception& ex) {
            engine::Log::error(std::string("Game setting \"") + key + "\" has a value that does not convert (" +
                               ex.what() + "); kept its default");
        }
    };
    auto toInt = [](const GameSetting& s) { return ObjectExtensions::ToInt(Value(s.value)); };
    // The assignment happens after the conversion returns, so a throwing value cannot leave the
    // member half changed.
    auto intKey = [&](const char* key, int& member) { with(key, [&](const GameSetting& s) { member = toInt(s); }); };

    with("energy_auto_refill", [&](const GameSetting& s) {
        if (!s.valueDict) return;
        auto& d = *s.valueDict;
        // The two parts are independent: a missing one keeps its member. If the interval fails to
        // convert, an amount assigned before it stays.
        if (d.contains("refill_amount")) autoRefillAmount = ObjectExtensions::ToInt(d["refill_amount"]);
        if (d.contains("refill_interval")) autoRefillTime = ObjectExtensions::ToInt(d["refill_interval"]);
    });
    intKey("ui_toggle_referral", toggleReferral);
    intKey("ui_toggle_shop_banner", toggleShopBanner);
    intKey("ui_toggle_privacy", togglePrivacy);
    intKey("ui_toggle_webnews", toggleNewsBoard);
    // On only when the value is exactly 1 and no OBB file exists; a value of 2 gives 0. The flag
    // is read at setup time, so changing it later does not alter this member.
    with("ui_toggle_mycard",
         [&](const GameSetting& s) { toggleMyacrd = (toInt(s) == 1 && !QB_Setting::OBBExisted) ? 1 : 0; });
    intKey("ui_toggle_horoscope", toggleHoroscope);
    intKey("ui_toggle_talent_upgrade", toggleTalentUpgrade);
    intKey("user_default_timezone", timeZone);
    intKey("hero_skill_exp_multiplier", heroSkillExpMultiplier);
    // Both are reset before the key is read, so a missing row or a missing part leaves the lowest
    // float as the mark for "not set". With {"r": 0.5} the first becomes 0.5 and the second keeps
    // the mark.
    healingRadio = LowestFloat;
    healingDivision = LowestFloat;
    with("healing_vars", [&](const GameSetting& s) {
        if (!s.valueDict) return;
        auto& d = *s.valueDict;
        if (d.contains("r")) healingRadio = ObjectExtensions::ToFloat(d["r"]);
        if (d.contains("d")) healingDivision = ObjectExtensions::ToFloat(d["d"]);
    });
    // Written out because a 64-bit member cannot bind to the int reference that intKey takes; the
    // value itself still goes through the int conversion.
    with("timestamp_offset_daily_reset", [&](const GameSetting& s) { timestampOffsetDailyReset = toInt(s); });
    // Converted as 64-bit because a threshold such as 5000000000 is above the largest 32-bit int,
    // 2147483647.
    with("download_threshold",
         [&](const GameSetting& s) { downloadThreshold = ObjectExtensions::ToInt64(Value(s.value)); });
    intKey("enable_fever_mode", enableFeverMode);
    intKey("enable_auto_mode", enableAutoMode);
    intKey("enable_user_newbie_step_tracking", enableNewbieUserTracking);
    intKey("user_max_friend_limit", maxFriendLimit);
    intKey("user_max_hero_limit", maxHeroLimit);
    intKey("user_max_name_length", maxUserNameLength);
    intKey("user_max_login_name_length", maxLoginNameLength);
    intKey("user_max_password_length", maxPasswordLength);
    intKey("user_max_energy", maxEnergy);
    intKey("input_time_in_sec", inputTime);
    with("map_chest_chance", [&](const GameSetting& s) { mapChestChance = ObjectExtensions::ToFloat(Value(s.value)); });
    with("element_dice_cd", [&](const GameSetting& s) {
        auto list = std::make_shared<std::vector<int>>();
        size_t start = 0;
        for (;;) {
            size_t bar = s.value.find('|', start);
            // For "1|2|3" the bars are found at 1 and 3, giving "1", "2" and then "3". In the last
            // round bar is npos; the count is then huge and substr cuts it at the end of the text.
            list->push_back(ObjectExtensions::ToInt(Value(s.value.substr(start, bar - start))));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        // The list is published only when every part has converted; one bad part throws earlier
        // and leaves the member untouched.
        elementDiceCDList = list;
    });
    with("theme_position_order", [&](const GameSetting& s) {
        if (!s.valueDict) return;
        auto list = std::make_shared<std::vector<glm::vec2>>();
        for (auto& [name, point] : s.valueDict->items()) {
            (void)name;
            // Entries that are not objects are skipped and names are dropped, so an index in the
            // list counts only accepted points. With a and c as objects and b as 5, c lands at
            // index 1.
            if (!point.is_object()) continue;
            list->emplace_back(ObjectExtensions::ToFloat(point.value("x", Value())),
                               ObjectExtensions::ToFloat(point.value("y", Value())));
        }
        specialThemePositionList = list;
    });
    with("available_language", [&](const GameSetting& s) {
        if (!s.valueDict) return;
        // A new object is built so that turning the names into text does not change the row's own
        // valueDict.
        auto dict = std::make_shared<Value>(Value::object());
        for (auto& [code, name] : s.valueDict->items()) (*dict)[code] = textOf(name);
        availableLanguageDict = dict;
    });

    // Keys whose parsed object is taken over whole, each with the member that receives it. A new
    // key of this kind needs just a line here and a member.
    const std::pair<const char*, Dict*> dicts[] = {
        {"star_instant_extract_requirement", &instantExtractRequirementDict},
        {"hero_upgrade_1", &heroUpgradeRequirementDict},
        {"star_extract_time", &starExtractTimeDict},
        {"lucky_draw_reward_multiple", &dailyLuckyDrawRewardMultipleDict},
        {"hero_talent_inherit_requirement", &heroTalentInheritRequirementDict},
        {"hero_talent_remove_requirement", &heroTalentRemoveRequirementDict},
        {"hero_talent_awake_requirement", &heroTalentAwakeRequirementDict},
        {"hero_talent_awake_pool", &heroTalentAwakePoolDict},
        {"hero_attribute_bonus", &heroAttributeBonusDict},
        {"game_feature_unlocked", &gameFeatureUnlockedDict},
        {"login_bonus_reward_list", &loginBonusRewardDict},
        {"login_bonus_reward_replace_list", &loginBonusRewardReplaceDict},
        {"tutorial_theme_id", &tutorialIDInfoDict},
        {"locked_mission_horoscope", &lockedMissionHoroscopeDict},
        {"zodiac_hero_mapping", &zodiacHeroDict},
    };
    for (const auto& entry : dicts) {
        Dict* member = entry.second;
        // Copies the shared pointer, not the object, so the member and the setting row refer to
        // the same data. A row without a parsed object sets the member to null.
        with(entry.first, [member](const GameSetting& s) { *member = s.valueDict; });
    }

    themeList = loadTable<Theme>(Q::GetThemeList);
    mapList = loadTable<Map>(Q::GetMapList);
    heroDataList = loadTable<HeroData>(Q::GetHeroList);
    itemList = loadTable<Item>(Q::GetItemList);
    constellationList = loadTable<ConstellationData>(Q::GetConstellationList);
    skillDataList = loadTable<SkillData>(Q::GetSkillList);
    summonPromoDataList = loadTable<SummonPromoData>(Q::GetSummonPromoList);
    evolveDataList = loadTable<HeroEvolveData>(Q::GetEvolveList);
    heroTalentDataList = loadTable<HeroTalentData>(Q::GetHeroTalentList);
    heroTalentLevelDataList = loadTable<HeroTalentLevelData>(Q::GetHeroTalentLevelList);
    heroLevelDataList = loadTable<HeroLevelData>(Q::GetHeroLevelList);
    heroSwallowDataList = loadTable<HeroSwallowData>(Q::GetHeroSwallowList);
}
