/*
 * Turns the parts of a parsed skill definition into typed records, one function per part, with no
 * state kept between calls. A wrong shape, a missing required key or an unknown target throws,
 * whereas an unknown trigger, filter, condition or effect name does not; it is skipped or becomes
 * the zero member, depending on the function. Argument objects are copied out through argsOf, so
 * the results do not depend on the definition staying alive.
 */
#include "battle/skills/SkillDefinitionReader.h"

#include "battle/skills/InGame_SkillData.h"
#include "battle/skills/SkillArgs.h"
#include "battle/skills/SkillEnum.h"
#include "foundation/DebugHelper.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"

namespace skill_reader {

namespace {

// Called before a value is walked by key, so that an array or a number is refused with the name of
// the part instead of being iterated.
void requireObject(const Value& value, const char* what) {
    if (!value.is_object()) throw InvalidCastException(std::string(what) + " is not an object.");
}

}  // namespace

// The reference points into the definition and is valid only as long as that object lives
// unchanged.
const Value& require(const Value& definition, const char* key) {
    if (!definition.is_object()) throw InvalidCastException("The skill definition is not an object.");
    auto it = definition.find(key);
    if (it == definition.end()) throw KeyNotFoundException(std::string("The given key '") + key + "' was not present.");
    return *it;
}

float number(const Value& value) { return ObjectExtensions::ToFloat(value); }

// The copy gets its own shared owner, which lets several records hold the same args later. For
// {"Atk":5} the value is a number, so the condition keeps its type and has null args.
std::shared_ptr<Value> argsOf(const Value& value) {
    return value.is_object() ? std::make_shared<Value>(value) : nullptr;
}

// A name that matches no event gives Nil and does not throw, so a misspelt trigger still yields a
// readable definition.
TriggerEvent triggerEvent(const Value& value) {
    TriggerEvent e = InGame_SkillData::parseTriggerEvent(ObjectExtensions::ToString(value));
    DebugHelper::Log("triggerEvent:" + triggerEventName(e));
    return e;
}

Target target(const Value& value) {
    const std::string text = ObjectExtensions::ToString(value);
    // The index found is cast straight to Target, so kTargetNames must list the names in the order
    // of the enum.
    auto found = skill_enum::find(kTargetNames, text, true);
    if (!found) throw ArgumentException("Requested value '" + text + "' was not found.");
    Target t = static_cast<Target>(*found);
    DebugHelper::Log("target:" + targetName(t));
    return t;
}

std::vector<TargetFilter> filters(const Value& value) {
    requireObject(value, "\"targetFilterList\"");
    std::vector<TargetFilter> out;
    for (const auto& [key, args] : value.items()) {
        TargetFilter f;
        // A key of no filter type still adds an entry, of type None, so the list has as many
        // filters as the object has keys.
        f.parsingTargetFilterPair(key, args);
        DebugHelper::Log("targetFilterType:" + TargetFilter::typeName(f.type));
        out.push_back(std::move(f));
    }
    return out;
}

std::vector<Condition> conditionsFormA(const Value& value) {
    if (!value.is_array()) throw InvalidCastException("\"conditionList\" is not an array.");
    std::vector<Condition> out;
    for (const auto& element : value) {
        requireObject(element, "A condition");
        // Goes through the type names, not through the element's keys: {"State":..,"Hp":..} gives
        // Hp because Hp stands earlier in kTypeNames. The index becomes the type, so the names
        // must keep the order of the enum.
        for (size_t i = 0; i < Condition::kTypeNames.size(); ++i) {
            auto it = element.find(Condition::kTypeNames[i]);
            if (it == element.end()) continue;
            out.emplace_back(static_cast<Condition::ConditionType>(i), argsOf(*it));
            DebugHelper::Log("conditionType:" + Condition::typeName(out.back().type));
            // One element gives at most one condition; without this the same element would add one
            // for each further name it holds. An element with no known name adds nothing.
            break;
        }
    }
    return out;
}

std::vector<Condition> conditionsFormB(const Value& value) {
    if (!value.is_array()) throw InvalidCastException("\"conditionList\" is not an array.");
    std::vector<Condition> out;
    for (const auto& element : value) {
        requireObject(element, "A condition");
        const Value& condition = require(element, "condition");
        requireObject(condition, "\"condition\"");
        // Stays as it is when "condition" is an empty object, and is still pushed. Here, unlike in
        // conditionsFormA, the result has one entry per element.
        Condition c;
        if (!condition.empty()) {
            auto first = condition.items().begin();
            // An unknown key gives type None but keeps its args when they are an object.
            c = Condition(InGame_SkillData::parseConditionType(first.key()), argsOf(first.value()));
        }
        DebugHelper::Log("conditionType:" + Condition::typeName(c.type));
        out.push_back(std::move(c));
    }
    return out;
}

namespace {

// The effects' fix point is a whole number of the 32-bit range; one that does not read as one
// would fail at every firing of the skill, so the definition is refused where it is read.
void checkFixPoint(const std::shared_ptr<Value>& args) {
    // The null test has to come first. An effect without args or without the key is accepted,
    // since the value is optional.
    if (!args || !args->contains("fixPoint")) return;
    try {
        // Only the conversion matters and the result is dropped; args keeps the value in the form
        // it was written.
        skill_args::toInt(args.get(), "fixPoint");
    } catch (const std::exception&) {
        throw FormatException("The effect's \"fixPoint\" " + (*args)["fixPoint"].dump() + " is not a whole number.");
    }
}

}  // namespace

std::shared_ptr<Effect> effectRuleC(const Value& value) {
    requireObject(value, "\"effect\"");
    auto effect = std::make_shared<Effect>();
    // Each known key overwrites type and args together, so the two always come from the same key,
    // and unknown keys leave them alone. The check below runs for every known key, so a bad
    // "fixPoint" refuses the definition even if a later key would have replaced that effect.
    for (const auto& [key, args] : value.items()) {
        auto found = skill_enum::find(Effect::kTypeNames, key);
        if (!found) continue;
        effect->type = static_cast<Effect::EffectType>(*found);
        effect->args = argsOf(args);
        checkFixPoint(effect->args);
        DebugHelper::Log("effectType:" + Effect::typeName(effect->type));
    }
    return effect;
}

std::shared_ptr<Effect> effectRuleD(const Value& value) {
    requireObject(value, "\"effect\"");
    auto effect = std::make_shared<Effect>();
    // An empty object has no first key to read, so the effect stays as constructed and is
    // returned, not refused.
    if (!value.empty()) {
        auto first = value.items().begin();
        effect->type = InGame_SkillData::parseEffectType(first.key());
        effect->args = argsOf(first.value());
        checkFixPoint(effect->args);
    }
    DebugHelper::Log("effectType:" + Effect::typeName(effect->type));
    return effect;
}

std::shared_ptr<EffectMultiplier> effectMultiplier(const Value& value) {
    requireObject(value, "\"effectMultiplier\"");
    auto m = std::make_shared<EffectMultiplier>();
    // Goes through the text form, so "1.5" written as a text reads as 1.5.
    m->multiplier = number(require(value, "multiplier"));
    if (auto it = value.find("targetFilterList"); it != value.end()) m->targetFilterList = filters(*it);
    return m;
}

}  // namespace skill_reader
