#include "foundation/Theme.h"

void Theme::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
}

const MemberTable<Theme>& Theme::members() {
    using C = Theme;
    static const MemberTable<C> table = MemberTable<C>("Theme")
        .inherit(DataModelBase::members())
        .field("theme_id", &C::theme_id)
        .field("type", &C::type)
        .field("name", &C::name)
        .field("short_name", &C::short_name)
        .field("x", &C::x)
        .field("y", &C::y)
        .field("extra", &C::extra)
        .field("unlock_requirement", &C::unlock_requirement)
        .field("unlock_duration", &C::unlock_duration)
        .field("valid_weekday", &C::valid_weekday)
        .field("valid_from", &C::valid_from)
        .field("valid_to", &C::valid_to)
        .field("order", &C::order)
        .field("min_app_ver", &C::min_app_ver)
        .field("fadeout_app_ver", &C::fadeout_app_ver);
    return table;
}
