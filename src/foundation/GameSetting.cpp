/*
 * Turns a setting row's value text into a parsed object once, and picks the first row in a list
 * whose validity window holds the present server time.
 */
#include "foundation/GameSetting.h"

#include <limits>

#include "foundation/DateTimeHelper.h"

void GameSetting::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    valueDict = parseJsonObject(value);
}

const MemberTable<GameSetting>& GameSetting::members() {
    using C = GameSetting;
    static const MemberTable<C> table = MemberTable<C>("GameSetting")
        .inherit(DataModelBase::members())
        .field("game_setting_id", &C::game_setting_id)
        .field("key", &C::key)
        .field("category", &C::category)
        .field("value", &C::value)
        .field("valid_from", &C::valid_from)
        .field("valid_to", &C::valid_to)
        .field("valueDict", &C::valueDict);
    return table;
}

// Here 0 means no limit, so a bound that converts to 0 acts like NULL. With from 0 and to 500, a
// time of 500 is valid and 501 is not.
bool GameSetting::valid() const {
    auto bound = [](const std::optional<std::string>& text) -> int64_t { return text ? parseServerDate(*text) : 0; };
    const int64_t from = bound(valid_from);
    int64_t to = bound(valid_to);
    if (from == 0 && to == 0) return true;
    const int64_t now = DateTimeHelper::getCurrentTimeStamp(true, true);
    // Must follow the test for two open ends, which relies on to still being 0.
    if (to == 0) to = std::numeric_limits<int64_t>::max();
    return from <= now && now <= to;
}

bool GameSetting::TryGetValidGameSetting(const std::vector<std::shared_ptr<GameSetting>>* gameSettings,
                                         std::shared_ptr<GameSetting>& validSetting) {
    // Cleared first, so a caller's old pointer does not survive a failed search.
    validSetting = nullptr;
    if (!gameSettings) return false;
    for (const auto& s : *gameSettings) {
        if (s && s->valid()) {
            validSetting = s;
            return true;
        }
    }
    return false;
}
