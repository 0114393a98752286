/*
 * Reads a hero's active skill definition from a generic value into typed fields. tryRead copies
 * the element into dataDict and runs init, which takes the target, filters, effect and optional
 * multiplier from that copy. An exception in init clears the initiated flag and goes on to the
 * caller; tryRead turns it into a logged error and a null result, so one bad definition does not
 * stop its caller.
 */
#include "battle/skills/ActiveSkillData.h"

#include "battle/skills/SkillDefinitionReader.h"
#include "foundation/DebugHelper.h"
#include "foundation/Exceptions.h"

void ActiveSkillData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    try {
        if (!dataDict) throw ArgumentNullException("dataDict", "The active skill has no definition.");
        const Value& d = *dataDict;
        if (!d.is_object()) throw InvalidCastException("The skill definition is not an object.");
        DebugHelper::Log("dataDict =" + d.dump());
        using namespace skill_reader;
        // The qualifier is needed: inside this class a plain "target" names the field and hides
        // the reader function. The same holds for effectMultiplier below.
        target = skill_reader::target(require(d, "target"));
        // Created before the key is looked up, so a definition without filters ends with an empty
        // list, not a null one.
        targetFilterList = std::make_shared<std::vector<TargetFilter>>();
        if (auto it = d.find("targetFilterList"); it != d.end()) *targetFilterList = filters(*it);
        effect = effectRuleC(require(d, "effect"));
        if (auto it = d.find("effectMultiplier"); it != d.end()) effectMultiplier = skill_reader::effectMultiplier(*it);
    } catch (...) {
        initiated = false;
        throw;
    }
}

std::shared_ptr<ActiveSkillData> ActiveSkillData::tryRead(int32_t userHeroId, const Value& element, int position) {
    auto skill = std::make_shared<ActiveSkillData>();
    // Any other kind of element leaves dataDict null, and init then fails on its null check.
    if (element.is_object()) skill->dataDict = std::make_shared<Value>(element);
    try {
        skill->init(false);
        return skill;
    } catch (const std::exception& e) {
        DebugHelper::LogError("Active skill " + std::to_string(position) + " of user hero " + std::to_string(userHeroId) +
                              " is dropped: " + e.what());
        return nullptr;
    }
}

const MemberTable<ActiveSkillData>& ActiveSkillData::members() {
    static const MemberTable<ActiveSkillData> table = MemberTable<ActiveSkillData>("ActiveSkillData")
                                                          .inherit(DataModelBase::members())
                                                          .field("dataDict", &ActiveSkillData::dataDict)
                                                          .field("effect", &ActiveSkillData::effect)
                                                          .field("target", &ActiveSkillData::target)
                                                          .field("targetFilterList", &ActiveSkillData::targetFilterList)
                                                          .field("effectMultiplier", &ActiveSkillData::effectMultiplier);
    return table;
}
