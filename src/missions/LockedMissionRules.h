#pragma once
// The plain rules of the locked-theme mission screen: which themes a kind lists and in which
// order, whether an island stands unlocked, the unlocked-first order and the positions it
// gives, the key test, the unlock duration text and the key counts of the item list.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/MissionThemeType.h"

class Theme;
class UserItem;

namespace LockedMissionRules {

using ThemeList = std::vector<std::shared_ptr<Theme>>;

// The themes of a locked kind ordered by `order` (equal orders keep their table order);
// None gives the previous list again; any other kind gives none.
std::optional<ThemeList> themeListForKind(MissionThemeType kind, const ThemeList& all, const ThemeList& previous);

// A theme outside its validity window stays listed while an opening record exists for it.
inline bool isListed(bool hasRecord, bool validNow) { return hasRecord || validNow; }

// An island with a record is unlocked until its record expires; before the locked-mission
// tour is finished an expired record still counts.
inline bool isUnlocked(bool hasRecord, bool expired, bool lockedTourFinished) {
    return hasRecord && (!expired || !lockedTourFinished);
}

// The indices of islands in build order after the unlocked ones are moved to the front
// (both groups keep their order).
std::vector<size_t> unlockedFirst(const std::vector<bool>& unlocked);

// Whether the keys on hand pay the price of an island; a requirement naming neither key
// never does.
bool keysSuffice(int keyId, int keyNeeded, int silverOnHand, int goldOnHand);

// Hours and whole minutes of an unlock duration in seconds (integer division).
struct Duration {
    int hours = 0;
    int minutes = 0;
};
Duration durationParts(int seconds);
// "{H}{hour}{M}{minute}", "{H}{hour}", "{M}{minute}" or empty.
std::string durationText(int seconds, const std::string& hourWord, const std::string& minuteWord);

// The quantity of the stack of an item, or none when the player has no such stack.
std::optional<int> stackQty(const std::vector<std::shared_ptr<UserItem>>* items, int itemId);

// The unlock effect of a key kind ("GFX0222" silver, "GFX0223" gold).
std::string unlockEffectId(int keyId);
// The localisation key of a key kind's name.
std::string keyNameKey(int keyId);

}  // namespace LockedMissionRules
