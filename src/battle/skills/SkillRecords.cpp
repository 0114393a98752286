// Names and member tables of the small records a skill definition is made of.
#include "battle/skills/Condition.h"
#include "battle/skills/Effect.h"
#include "battle/skills/EffectMultiplier.h"
#include "battle/skills/SkillEnum.h"
#include "battle/skills/Target.h"
#include "battle/skills/TargetFilter.h"
#include "battle/skills/TriggerEvent.h"

// The name table is searched by the enumerator's integer value, so kTriggerEventNames has to agree
// with the values of TriggerEvent.
std::string triggerEventName(TriggerEvent e) { return skill_enum::nameOf(kTriggerEventNames, static_cast<int>(e)); }
std::string targetName(Target t) { return skill_enum::nameOf(kTargetNames, static_cast<int>(t)); }

std::string Condition::typeName(ConditionType t) { return skill_enum::nameOf(kTypeNames, static_cast<int>(t)); }
std::string Effect::typeName(EffectType t) { return skill_enum::nameOf(kTypeNames, static_cast<int>(t)); }
std::string TargetFilter::typeName(FilterType t) { return skill_enum::nameOf(kTypeNames, static_cast<int>(t)); }

// Takes one pair of a filter object: the key names the kind and the value holds its arguments, as
// in "Race":{"race":3}. Both members are assigned on each call, so nothing of an earlier pair
// survives. An unknown key ends as FilterType::None and is not reported here.
void TargetFilter::parsingTargetFilterPair(const std::string& key, const Value& value) {
    auto found = skill_enum::find(kTypeNames, key);
    type = found ? static_cast<FilterType>(*found) : FilterType::None;
    // A value that is not an object leaves args null, so code that reads args has to allow for
    // that.
    args = value.is_object() ? std::make_shared<Value>(value) : nullptr;
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. The texts are the field names of the record.
const MemberTable<Condition>& Condition::members() {
    static const MemberTable<Condition> table =
        MemberTable<Condition>("Condition").field("type", &Condition::type).field("args", &Condition::args);
    return table;
}

const MemberTable<Effect>& Effect::members() {
    static const MemberTable<Effect> table =
        MemberTable<Effect>("Effect").field("type", &Effect::type).field("args", &Effect::args);
    return table;
}

const MemberTable<TargetFilter>& TargetFilter::members() {
    static const MemberTable<TargetFilter> table =
        MemberTable<TargetFilter>("TargetFilter").field("type", &TargetFilter::type).field("args", &TargetFilter::args);
    return table;
}

const MemberTable<EffectMultiplier>& EffectMultiplier::members() {
    // The filter list and the factor are both listed, since the factor applies together with its
    // filters.
    static const MemberTable<EffectMultiplier> table = MemberTable<EffectMultiplier>("EffectMultiplier")
                                                           .field("targetFilterList", &EffectMultiplier::targetFilterList)
                                                           .field("multiplier", &EffectMultiplier::multiplier);
    return table;
}
