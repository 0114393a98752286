/*
 * Reads from the JSON text in requirement which heroes a swallow takes and how many must come from
 * the required group. The rate columns are not touched by init.
 */
#include "foundation/HeroSwallowData.h"

#include "foundation/ObjectExtensions.h"

void HeroSwallowData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    auto req = parseJsonObject(requirement);
    if (!req) return;
    // The row has no id column of its own, so the label joins rarity and count: rarity 5 with
    // count 2 gives "HeroSwallowData 5/2".
    const std::string context = "HeroSwallowData " + std::to_string(rarity) + "/" + std::to_string(swallow_count);
    auto heroes = req->find("hero");
    if (heroes != req->end() && heroes->is_object()) safely(context + " hero", [&] { heroRequirementDict = toIntMap(*heroes); });
    auto group = req->find("swallow_require_group");
    // Any value under this key goes to ToInt, with no type test first. A missing key leaves the
    // quantity at its earlier value, 0 on a new row.
    if (group != req->end()) safely(context + " swallow_require_group", [&] { swallowRequireGroupQty = ObjectExtensions::ToInt(*group); });
}

const MemberTable<HeroSwallowData>& HeroSwallowData::members() {
    using C = HeroSwallowData;
    static const MemberTable<C> table = MemberTable<C>("HeroSwallowData")
        .inherit(DataModelBase::members())
        .field("rarity", &C::rarity)
        .field("swallow_count", &C::swallow_count)
        .field("requirement", &C::requirement)
        .field("ex_attack_rate", &C::ex_attack_rate)
        .field("ex_hp_rate", &C::ex_hp_rate)
        .field("ex_critical_rate", &C::ex_critical_rate)
        .field("heroRequirementDict", &C::heroRequirementDict)
        .field("swallowRequireGroupQty", &C::swallowRequireGroupQty);
    return table;
}
