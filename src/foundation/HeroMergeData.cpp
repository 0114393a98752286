/*
 * Splits the JSON text in requirement into a coin cost, a map of heroes and a map of items. Each
 * part is read under its own safely call, with a label that names the recipe and the part.
 */
#include "foundation/HeroMergeData.h"

#include "foundation/ObjectExtensions.h"

void HeroMergeData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    auto req = parseJsonObject(requirement);
    if (!req) return;
    const std::string context = "HeroMergeData " + std::to_string(hero_merge_id);
    // Only the cost is reset when its key is missing; the two maps below keep what they held.
    safely(context + " coin", [&] {
        auto it = req->find("coin");
        cost = it != req->end() ? ObjectExtensions::ToInt(*it) : 0;
    });
    auto heroes = req->find("hero");
    // The end test must come before is_object, because an end iterator may not be dereferenced.
    if (heroes != req->end() && heroes->is_object()) safely(context + " hero", [&] { requireHeroes = toIntMap(*heroes); });
    auto items = req->find("item");
    if (items != req->end() && items->is_object()) safely(context + " item", [&] { requireItems = toIntMap(*items); });
}

const MemberTable<HeroMergeData>& HeroMergeData::members() {
    using C = HeroMergeData;
    static const MemberTable<C> table = MemberTable<C>("HeroMergeData")
        .inherit(DataModelBase::members())
        .field("hero_merge_id", &C::hero_merge_id)
        .field("hero_id", &C::hero_id)
        .field("requirement", &C::requirement)
        .field("cost", &C::cost)
        .field("requireHeroes", &C::requireHeroes)
        .field("requireItems", &C::requireItems);
    return table;
}
