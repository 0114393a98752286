/*
 * Pure functions that choose and order locked themes, test key counts against a price and turn
 * durations and key ids into text. They hold no state: results depend on the arguments and on the
 * two key item ids in QB_Setting. Absence is kept apart from emptiness through std::optional, so a
 * caller can tell "no such list" or "no such stack" from an empty list or a quantity of 0.
 */
#include "missions/LockedMissionRules.h"

#include <algorithm>

#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "foundation/Theme.h"
#include "net/UserItem.h"

namespace LockedMissionRules {

std::optional<ThemeList> themeListForKind(MissionThemeType kind, const ThemeList& all, const ThemeList& previous) {
    if (kind == MissionThemeType::None) return previous;
    // A locked kind without themes still gives an engaged, empty list; nullopt is kept for kinds
    // this function does not handle.
    if (kind != MissionThemeType::Special_Locked && kind != MissionThemeType::TimeLimit_Locked) return std::nullopt;
    ThemeList out;
    for (const auto& t : all)
        if (t && t->type == static_cast<int>(kind)) out.push_back(t);
    // The comparator dereferences both pointers, so it depends on the loop above having dropped
    // null themes.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
    return out;
}

// Gives positions into the input: {false, true, false, true} becomes {1, 3, 0, 2}.
std::vector<size_t> unlockedFirst(const std::vector<bool>& unlocked) {
    std::vector<size_t> order;
    for (size_t i = 0; i < unlocked.size(); ++i)
        if (unlocked[i]) order.push_back(i);
    for (size_t i = 0; i < unlocked.size(); ++i)
        if (!unlocked[i]) order.push_back(i);
    return order;
}

bool keysSuffice(int keyId, int keyNeeded, int silverOnHand, int goldOnHand) {
    if (keyId == QB_Setting::itemSilverThemeKey) return silverOnHand >= keyNeeded;
    if (keyId == QB_Setting::itemGoldThemeKey) return goldOnHand >= keyNeeded;
    return false;
}

// 5400 seconds give 1 and 30; 3659 give 1 and 0, as leftover seconds are dropped.
Duration durationParts(int seconds) { return Duration{seconds / 3600, (seconds % 3600) / 60}; }

std::string durationText(int seconds, const std::string& hourWord, const std::string& minuteWord) {
    const Duration d = durationParts(seconds);
    if (d.hours > 0 && d.minutes > 0) return StringFormat::format("{0}{1}{2}{3}", d.hours, hourWord, d.minutes, minuteWord);
    if (d.hours > 0) return StringFormat::format("{0}{1}", d.hours, hourWord);
    if (d.minutes > 0) return StringFormat::format("{0}{1}", d.minutes, minuteWord);
    // Reached below one full minute, for instance with 59 seconds.
    return "";
}

// The first matching stack wins and quantities are not summed; a stack holding 0 gives 0, not
// nullopt.
std::optional<int> stackQty(const std::vector<std::shared_ptr<UserItem>>* items, int itemId) {
    if (!items) return std::nullopt;
    for (const auto& stack : *items)
        if (stack && stack->itemId == itemId) return stack->qty;
    return std::nullopt;
}

// An id that is not the gold key falls back to silver here, whereas keysSuffice refuses it.
std::string unlockEffectId(int keyId) { return keyId == QB_Setting::itemGoldThemeKey ? "GFX0223" : "GFX0222"; }

std::string keyNameKey(int keyId) {
    return keyId == QB_Setting::itemGoldThemeKey ? "[[item_500002_name]]" : "[[item_500001_name]]";
}

}  // namespace LockedMissionRules
