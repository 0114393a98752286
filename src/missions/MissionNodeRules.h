#pragma once
// What the theme and map nodes show, as plain functions: the countdown text of a remaining
// time, a locked theme's key cost, the energy cost under a theme's bonus, and the stars and
// present box of a map's achievements. The nodes bind these to their widgets.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MissionAchievement;
class ThemeBonus;

class MissionNodeRules {
public:
    static constexpr int64_t kDaySeconds = 86400;
    static constexpr int64_t kMonthSeconds = 2592000;  // 30 days
    static constexpr int64_t kYearSeconds = 31536000;  // 365 days

    // "H:mm:ss" below a day, whole days + dayWord below 30 days, whole months (of 30 days)
    // + monthWord below 365 days; none from 365 days on.
    static std::optional<std::string> countdownText(int64_t secondsLeft, const std::string& dayWord,
                                                    const std::string& monthWord);
    // As above with the localised "[[common_day]]" and "[[common_month]]".
    static std::optional<std::string> countdownText(int64_t secondsLeft);

    // A locked theme's key cost from its unlock requirement {"item": {id: count}}: the last
    // of the two theme keys named wins; keyId 0 when none is named.
    struct KeyCost {
        int keyId = 0;
        int keyNeeded = 0;
        std::string spriteName;  // "IconKeySilver" / "IconKeyGold"; empty without a key
    };
    static KeyCost keyCost(const std::string& unlockRequirement, int themeId = 0);

    // The map's cost under the theme's bonus: scaled by a running type-3 bonus, else as is.
    struct EnergyCost {
        int energy = 0;
        bool eventShown = false;
    };
    static EnergyCost energyCost(int mapEnergy, const ThemeBonus* bonus, int64_t serverNow);

    // The stars and present box of a map's achievements (in list order).
    enum class GiftBox { unlocked = 0, all_claimed = 1, locked = 2 };
    struct Stars {
        int litStars = 0;           // one per unlocked achievement
        bool giftBoxShake = false;  // an unlocked one waits to be claimed
        GiftBox giftBox = GiftBox::unlocked;
    };
    static Stars stars(const std::vector<std::shared_ptr<MissionAchievement>>& achievements);
    // The box's local x for a state that shows it.
    static float giftBoxX(GiftBox status, bool shake) { return status == GiftBox::unlocked && shake ? 120.0f : 64.0f; }
};
