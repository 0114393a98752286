#pragma once
// The reading steps shared by the three dialects of a skill definition (leader, active,
// enemy). Keys are read in the order the object was written. Each step throws when a
// required key is missing or a value has the wrong kind; the caller decides what a
// definition that does not read means.
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/Condition.h"
#include "battle/skills/Effect.h"
#include "battle/skills/EffectMultiplier.h"
#include "battle/skills/Target.h"
#include "battle/skills/TargetFilter.h"
#include "battle/skills/TriggerEvent.h"
#include "foundation/Value.h"

namespace skill_reader {

// The value under the key; throws KeyNotFoundException naming the key when it is absent.
const Value& require(const Value& definition, const char* key);
// A number from the value's text form ("Value is not a float." otherwise).
float number(const Value& value);
// The args of a condition, filter or effect: the value when it is an object, else none.
std::shared_ptr<Value> argsOf(const Value& value);

TriggerEvent triggerEvent(const Value& value);
// The side, matched without regard to letter case; a name of no member fails.
Target target(const Value& value);
// "targetFilterList": an object, one filter per key in written order.
std::vector<TargetFilter> filters(const Value& value);
// Leader conditions: each element an object whose first condition name, in value order, decides.
std::vector<Condition> conditionsFormA(const Value& value);
// Enemy conditions: each element holds "condition", whose first written key decides.
std::vector<Condition> conditionsFormB(const Value& value);
// Leader and active effects: the last key that names an effect type decides.
std::shared_ptr<Effect> effectRuleC(const Value& value);
// Enemy effects: only the first key counts, after the two aliases of the enemy dialect.
std::shared_ptr<Effect> effectRuleD(const Value& value);
// "effectMultiplier": "multiplier" required, "targetFilterList" optional.
std::shared_ptr<EffectMultiplier> effectMultiplier(const Value& value);

}  // namespace skill_reader
