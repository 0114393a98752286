/*
 * Splits the requirement JSON into its two payment options once, in init, and answers price
 * queries from the stored parts. Both queries return false until init has found the option they
 * need.
 */
#include "foundation/HeroTalentLevelData.h"

#include "foundation/ObjectExtensions.h"

bool HeroTalentLevelData::tryGetOption1_subDict(int type, std::shared_ptr<Value>& itemDict) const {
    // Set before any test, so a false result still hands back an empty object and not null.
    itemDict = std::make_shared<Value>(Value::object());
    if (!option1Dict) return false;
    // JSON keys are text, so type 4 is looked up as "4".
    auto entry = option1Dict->find(std::to_string(type));
    if (entry == option1Dict->end()) return false;
    auto item = entry->is_object() ? entry->find("item") : entry->end();
    // True can come with a null itemDict, so callers must test the pointer too. With {"4":
    // {"item": {"10": 2}}}, type 4 yields {"10": 2}.
    itemDict = (entry->is_object() && item != entry->end() && item->is_object()) ? std::make_shared<Value>(*item) : nullptr;
    return true;
}

bool HeroTalentLevelData::tryGetOption2_credit(int& creditNeeded) const {
    creditNeeded = 0;
    if (!option2Dict) return false;
    auto it = option2Dict->find("credit");
    if (it == option2Dict->end()) return false;
    try {
        creditNeeded = ObjectExtensions::ToInt(*it);
    } catch (const std::exception&) {
        // creditNeeded is still 0 here, because the assignment happens only after ToInt returns.
        return false;
    }
    return true;
}

void HeroTalentLevelData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    auto req = parseJsonObject(requirement);
    if (!req) return;
    requirementDict = req;
    auto one = req->find("1");
    // An option that is missing or not an object becomes null, which also clears an earlier value
    // when init is forced.
    option1Dict = (one != req->end() && one->is_object()) ? std::make_shared<Value>(*one) : nullptr;
    auto two = req->find("2");
    option2Dict = (two != req->end() && two->is_object()) ? std::make_shared<Value>(*two) : nullptr;
}

const MemberTable<HeroTalentLevelData>& HeroTalentLevelData::members() {
    using C = HeroTalentLevelData;
    static const MemberTable<C> table = MemberTable<C>("HeroTalentLevelData")
        .inherit(DataModelBase::members())
        .field("hero_talent_rate", &C::hero_talent_rate)
        .field("hero_talent_level_id", &C::hero_talent_level_id)
        .field("level", &C::level)
        .field("requirement", &C::requirement)
        .field("requirementDict", &C::requirementDict)
        .field("option1Dict", &C::option1Dict)
        .field("option2Dict", &C::option2Dict);
    return table;
}
