/*
 * Turns one leader skill definition into typed fields. tryRead stores a copy of the element in
 * dataDict and runs init, which hands the value under each key to the skill_reader functions. A
 * definition that does not read makes init throw; tryRead turns that into a log line and a null
 * pointer, so its caller can go on with the next element.
 */
#include "battle/skills/LeaderSkillData.h"

#include "battle/skills/SkillDefinitionReader.h"
#include "foundation/DebugHelper.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"

// Owner 101 with id "2" gives "u:101_id:2".
std::string LeaderSkillData::skillSignature() const { return "u:" + std::to_string(ownner_id) + "_id:" + id; }

void LeaderSkillData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    try {
        if (!dataDict) throw ArgumentNullException("dataDict", "The leader skill has no definition.");
        const Value& d = *dataDict;
        if (!d.is_object()) throw InvalidCastException("The skill definition is not an object.");
        using namespace skill_reader;
        // The parsed number serves only as a check: the text form is what is stored, so a numeric
        // 2 and the text "2" both give id "2". Without the key, id keeps its present value, which
        // is empty on a new object.
        if (auto it = d.find("id"); it != d.end()) {
            std::string text = ObjectExtensions::ToString(*it);
            int32_t n = 0;
            if (!ObjectExtensions::tryParseInt32(text, n)) throw InvalidOperationException("Value is not a int.");
            id = text;
        }
        // An absent chance leaves the field as it was: 0 on a new object, the earlier value on a
        // forced re-read.
        if (auto it = d.find("triggerChance"); it != d.end()) triggerChance = number(*it);
        if (auto it = d.find("triggerChanceChance"); it != d.end()) triggerChanceChance = number(*it);
        triggerEvent = skill_reader::triggerEvent(require(d, "triggerEvent"));
        // A new vector on each read keeps the pointer non-null when the key is absent, and makes a
        // forced read replace the conditions instead of adding to them.
        conditionList = std::make_shared<std::vector<Condition>>();
        if (auto it = d.find("conditionList"); it != d.end()) *conditionList = conditionsFormA(*it);
        target = skill_reader::target(require(d, "target"));
        targetFilterList = std::make_shared<std::vector<TargetFilter>>();
        if (auto it = d.find("targetFilterList"); it != d.end()) *targetFilterList = filters(*it);
        effect = effectRuleC(require(d, "effect"));
        if (auto it = d.find("effectMultiplier"); it != d.end()) effectMultiplier = skill_reader::effectMultiplier(*it);
    } catch (...) {
        initiated = false;  // a later init tries again rather than keeping half a definition
        throw;
    }
}

std::shared_ptr<LeaderSkillData> LeaderSkillData::tryRead(int32_t ownnerId, const Value& element, int position) {
    auto skill = std::make_shared<LeaderSkillData>(ownnerId);
    // An element that is no object leaves dataDict null, so init throws and the element is logged
    // and dropped like other unreadable ones.
    if (element.is_object()) skill->dataDict = std::make_shared<Value>(element);
    try {
        skill->init(false);
        return skill;
    } catch (const std::exception& e) {
        DebugHelper::LogError("Leader skill " + std::to_string(position) + " of user hero " + std::to_string(ownnerId) +
                              " is dropped: " + e.what());
        return nullptr;
    }
}

const MemberTable<LeaderSkillData>& LeaderSkillData::members() {
    // Built on the first call and then shared; the language makes this first build happen once
    // even with several threads.
    static const MemberTable<LeaderSkillData> table =
        MemberTable<LeaderSkillData>("LeaderSkillData")
            .inherit(DataModelBase::members())
            .field("dataDict", &LeaderSkillData::dataDict)
            .field("ownner_id", &LeaderSkillData::ownner_id)
            .field("id", &LeaderSkillData::id)
            .field("triggerChance", &LeaderSkillData::triggerChance)
            .field("triggerChanceChance", &LeaderSkillData::triggerChanceChance)
            .field("triggerEvent", &LeaderSkillData::triggerEvent)
            .field("conditionList", &LeaderSkillData::conditionList)
            .field("target", &LeaderSkillData::target)
            .field("effect", &LeaderSkillData::effect)
            .field("targetFilterList", &LeaderSkillData::targetFilterList)
            .field("effectMultiplier", &LeaderSkillData::effectMultiplier);
    return table;
}
