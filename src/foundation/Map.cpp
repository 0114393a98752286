/*
 * Gives the map row its member table, the base's entries first, and an init that does nothing
 * beyond the initiated check.
 */
#include "foundation/Map.h"

void Map::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
}

const MemberTable<Map>& Map::members() {
    using C = Map;
    // Built on the first call, which in turn calls the base's members(), so the initialisation
    // order of the source files does not matter.
    static const MemberTable<C> table = MemberTable<C>("Map")
        .inherit(DataModelBase::members())
        .field("map_id", &C::map_id)
        .field("theme_id", &C::theme_id)
        .field("difficulty", &C::difficulty)
        .field("x", &C::x)
        .field("y", &C::y)
        .field("path", &C::path)
        .field("requirement", &C::requirement)
        .field("name", &C::name)
        .field("display_reward", &C::display_reward)
        .field("display_enemy_id", &C::display_enemy_id)
        .field("turn_limit", &C::turn_limit)
        .field("turn_limit_reward", &C::turn_limit_reward)
        .field("dialog", &C::dialog)
        .field("continue_requirement", &C::continue_requirement);
    return table;
}
