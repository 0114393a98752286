#include "foundation/GameSetting.h"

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
