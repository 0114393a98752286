/*
 * Turns the JSON text in requirement into a coin cost and a map of required items. Text that gives
 * no object ends init early, with cost and requireItems left as they were.
 */
#include "foundation/HeroEvolveData.h"

#include "foundation/ObjectExtensions.h"

void HeroEvolveData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    auto req = parseJsonObject(requirement);
    if (!req) return;
    const std::string context = "HeroEvolveData " + std::to_string(hero_evolve_id);
    // A missing "coin" sets the cost to 0, so {"coin": 500} gives 500 and {} gives 0.
    safely(context + " coin", [&] {
        auto it = req->find("coin");
        cost = it != req->end() ? ObjectExtensions::ToInt(*it) : 0;
    });
    auto items = req->find("item");
    // Without an "item" object the map is not assigned, so on a new row it stays absent rather
    // than empty.
    if (items != req->end() && items->is_object()) safely(context + " item", [&] { requireItems = toIntMap(*items); });
}

const MemberTable<HeroEvolveData>& HeroEvolveData::members() {
    using C = HeroEvolveData;
    static const MemberTable<C> table = MemberTable<C>("HeroEvolveData")
        .inherit(DataModelBase::members())
        .field("hero_evolve_id", &C::hero_evolve_id)
        .field("evolve_from", &C::evolve_from)
        .field("evolve_into", &C::evolve_into)
        .field("requirement", &C::requirement)
        .field("cost", &C::cost)
        .field("requireItems", &C::requireItems);
    return table;
}
