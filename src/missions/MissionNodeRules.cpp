/*
 * Turns theme requirements, bonuses and achievements handed in by the caller into plain display
 * values, keeping no state between calls. Input that can't be used falls back to a default: a
 * requirement without items logs a warning and yields an empty key cost, and a missing bonus
 * leaves the map's own energy. The server time is passed in as well, and the shorter countdown
 * overload merely supplies the localised words to the longer one.
 */
#include "missions/MissionNodeRules.h"

#include "foundation/DataModelBase.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "net/MissionAchievement.h"
#include "net/ThemeBonus.h"
#include "platform/engine/Log.h"

std::optional<std::string> MissionNodeRules::countdownText(int64_t t, const std::string& dayWord,
                                                           const std::string& monthWord) {
    if (t < kDaySeconds) return DateTimeHelper::getDateTimeStringWithFormat(t, "H:mm:ss");
    if (t < kMonthSeconds) return std::to_string(t / kDaySeconds) + dayWord;
    // Integer division drops the rest and a month is a flat 30 days, so 364 days read as 12 months
    // just before the text ends at 365.
    if (t < kYearSeconds) return std::to_string(t / kMonthSeconds) + monthWord;
    return std::nullopt;
}

std::optional<std::string> MissionNodeRules::countdownText(int64_t t) {
    return countdownText(t, LocalizationHelper::GetLocalizedString("[[common_day]]"),
                         LocalizationHelper::GetLocalizedString("[[common_month]]"));
}

MissionNodeRules::KeyCost MissionNodeRules::keyCost(const std::string& unlockRequirement, int themeId) {
    KeyCost cost;
    auto req = DataModelBase::parseJsonObject(unlockRequirement);
    const Value* items = nullptr;
    if (req)
        if (auto it = req->find("item"); it != req->end() && it->is_object()) items = &*it;
    if (!items) {
        engine::Log::warning("Theme " + std::to_string(themeId) + ": the unlock requirement \"" + unlockRequirement +
                             "\" names no items; no key cost");
        return cost;
    }
    for (auto it = items->begin(); it != items->end(); ++it) {
        int32_t id = 0;
        if (!ObjectExtensions::tryParseInt32(it.key(), id)) continue;
        const char* sprite = id == QB_Setting::itemSilverThemeKey ? "IconKeySilver"
                             : id == QB_Setting::itemGoldThemeKey ? "IconKeyGold"
                                                                  : nullptr;
        if (!sprite) continue;
        int qty = 0;
        try {
            qty = ObjectExtensions::ToInt(*it);
        } catch (const std::exception& e) {
            engine::Log::warning("Theme " + std::to_string(themeId) + ": the key count of item " + it.key() +
                                 " is no number: " + e.what());
            // Skipping here, before cost is assigned, keeps an earlier key's cost when a later key
            // has an unreadable count.
            continue;
        }
        cost = KeyCost{id, qty, sprite};
    }
    if (cost.keyId == 0)
        engine::Log::warning("Theme " + std::to_string(themeId) + ": the unlock requirement names no theme key");
    return cost;
}

MissionNodeRules::EnergyCost MissionNodeRules::energyCost(int mapEnergy, const ThemeBonus* bonus, int64_t serverNow) {
    EnergyCost cost{mapEnergy, false};
    if (!bonus || !bonus->eventValidAt(serverNow)) return cost;
    // Set for a running bonus of whatever type; the energy itself changes for the energy type
    // alone.
    cost.eventShown = true;
    if (bonus->type == ThemeBonus::kEnergyBonusType) cost.energy = ThemeBonus::scaledEnergy(mapEnergy, bonus->eventValue);
    return cost;
}

MissionNodeRules::Stars MissionNodeRules::stars(const std::vector<std::shared_ptr<MissionAchievement>>& achievements) {
    Stars s;
    // Starts false for an empty list, so a map without achievements gets the unlocked box and not
    // all_claimed.
    bool allClaimed = !achievements.empty();
    for (const auto& a : achievements) {
        if (!a) {
            // A null entry lights no star but still rules out all_claimed.
            allClaimed = false;
            continue;
        }
        if (a->IsUnlocked()) {
            ++s.litStars;
            if (!a->IsClaimed()) s.giftBoxShake = true;
        }
        if (!a->IsUnlocked() || !a->IsClaimed()) allClaimed = false;
    }
    s.giftBox = allClaimed ? GiftBox::all_claimed : GiftBox::unlocked;
    return s;
}
