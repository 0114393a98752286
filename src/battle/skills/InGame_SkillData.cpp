#include "battle/skills/InGame_SkillData.h"

#include <algorithm>
#include <cmath>

#include "battle/skills/ActiveSkillData.h"
#include "battle/skills/LeaderSkillData.h"
#include "battle/skills/SkillDefinitionReader.h"
#include "battle/skills/SkillEnum.h"
#include "foundation/DebugHelper.h"
#include "foundation/Exceptions.h"

namespace {

// New filter records over the same args dictionaries.
std::shared_ptr<std::vector<TargetFilter>> copyFilters(const std::shared_ptr<std::vector<TargetFilter>>& filters) {
    auto out = std::make_shared<std::vector<TargetFilter>>();
    if (filters)
        for (const auto& f : *filters) out->emplace_back(f.type, f.args);
    return out;
}

std::shared_ptr<EffectMultiplier> copyMultiplier(const std::shared_ptr<EffectMultiplier>& m) {
    if (!m) return nullptr;
    auto out = std::make_shared<EffectMultiplier>();
    out->multiplier = m->multiplier;
    for (const auto& f : m->targetFilterList) out->targetFilterList.emplace_back(f.type, f.args);
    return out;
}

std::shared_ptr<Effect> copyEffect(const std::shared_ptr<Effect>& e) {
    return e ? std::make_shared<Effect>(e->type, e->args) : nullptr;
}

}  // namespace

std::string InGame_SkillData::skillSignature() const { return "u:" + ownner_id + "_id:" + id; }

float InGame_SkillData::passiveTriggerChance(int32_t passiveSkillUsageCount) const {
    const float keep = 1.0f - triggerChanceChance;
    const float decay = static_cast<float>(std::pow(static_cast<double>(keep), static_cast<double>(passiveSkillUsageCount)));
    const float chance = triggerChance * decay;
    return std::clamp(chance, 0.0f, 1.0f);
}

std::shared_ptr<InGame_SkillData> InGame_SkillData::createFrom(const LeaderSkillData& definition) {
    auto s = std::make_shared<InGame_SkillData>();
    s->ownner_id = std::to_string(definition.ownner_id) + "_ls";
    s->id = definition.id;
    s->triggerChance = definition.triggerChance;
    s->triggerChanceChance = definition.triggerChanceChance;
    s->triggerEvent = definition.triggerEvent;
    s->conditionList = std::make_shared<std::vector<Condition>>();
    if (definition.conditionList)
        for (const auto& c : *definition.conditionList) s->conditionList->emplace_back(c.type, c.args);
    s->target = definition.target;
    s->effect = copyEffect(definition.effect);
    s->targetFilterList = copyFilters(definition.targetFilterList);
    s->effectMultiplier = copyMultiplier(definition.effectMultiplier);
    return s;
}

std::shared_ptr<InGame_SkillData> InGame_SkillData::createFrom(const ActiveSkillData& definition) {
    auto s = std::make_shared<InGame_SkillData>();
    s->triggerChance = 1;
    s->triggerChanceChance = 0;
    s->target = definition.target;
    s->effect = copyEffect(definition.effect);
    s->targetFilterList = copyFilters(definition.targetFilterList);
    s->effectMultiplier = copyMultiplier(definition.effectMultiplier);
    return s;
}

InGame_SkillData::List InGame_SkillData::createFrom(const std::vector<std::shared_ptr<LeaderSkillData>>* definitions) {
    List out;
    if (!definitions) return out;
    for (const auto& d : *definitions)
        if (d) out.push_back(createFrom(*d));
    return out;
}

InGame_SkillData::List InGame_SkillData::createFrom(const std::vector<std::shared_ptr<ActiveSkillData>>* definitions) {
    List out;
    if (!definitions) return out;
    int position = 0;
    for (const auto& d : *definitions) {
        ++position;
        if (!d) continue;
        auto s = createFrom(*d);
        s->id = std::to_string(position);
        out.push_back(std::move(s));
    }
    return out;
}

std::shared_ptr<InGame_SkillData> InGame_SkillData::createFrom(const Value& d) {
    using namespace skill_reader;
    if (!d.is_object()) throw InvalidCastException("The skill definition is not an object.");
    auto s = std::make_shared<InGame_SkillData>();
    if (auto it = d.find("triggerChance"); it != d.end()) s->triggerChance = number(*it);
    if (auto it = d.find("triggerChanceChance"); it != d.end()) s->triggerChanceChance = number(*it);
    if (auto it = d.find("triggerEvent"); it != d.end()) s->triggerEvent = skill_reader::triggerEvent(*it);
    s->conditionList = std::make_shared<std::vector<Condition>>();
    if (auto it = d.find("conditionList"); it != d.end()) *s->conditionList = conditionsFormB(*it);
    s->target = skill_reader::target(require(d, "target"));
    s->targetFilterList = std::make_shared<std::vector<TargetFilter>>();
    if (auto it = d.find("targetFilterList"); it != d.end()) *s->targetFilterList = filters(*it);
    s->effect = effectRuleD(require(d, "effect"));
    return s;
}

InGame_SkillData::List InGame_SkillData::createFrom(const Value* definitions, const std::string& ownerForLog) {
    List out;
    if (!definitions || !definitions->is_array()) return out;
    int position = 0;
    for (const auto& element : *definitions) {
        ++position;
        try {
            auto s = createFrom(element);
            s->id = std::to_string(position);
            out.push_back(std::move(s));
        } catch (const std::exception& e) {
            DebugHelper::LogError("Enemy skill " + std::to_string(position) + " of " + ownerForLog + " is dropped: " + e.what());
        }
    }
    return out;
}

TriggerEvent InGame_SkillData::parseTriggerEvent(std::string_view name) {
    auto found = skill_enum::find(kTriggerEventNames, name);
    return found ? static_cast<TriggerEvent>(*found) : TriggerEvent::Nil;
}

Condition::ConditionType InGame_SkillData::parseConditionType(std::string_view name) {
    auto found = skill_enum::find(Condition::kTypeNames, name);
    return found ? static_cast<Condition::ConditionType>(*found) : Condition::ConditionType::None;
}

TargetFilter::FilterType InGame_SkillData::parseTargetFilterType(std::string_view name) {
    auto found = skill_enum::find(TargetFilter::kTypeNames, name);
    return found ? static_cast<TargetFilter::FilterType>(*found) : TargetFilter::FilterType::None;
}

Effect::EffectType InGame_SkillData::parseEffectType(std::string_view name) {
    if (name == "PlayerActiveSkillCDChange") return Effect::EffectType::ActiveSkillCDChange;
    if (name == "PlayerActiveSkillSeal") return Effect::EffectType::ActiveSkillSeal;
    auto found = skill_enum::find(Effect::kTypeNames, name);
    return found ? static_cast<Effect::EffectType>(*found) : Effect::EffectType::None;
}

TargetFilter InGame_SkillData::parseTargetFilter(const std::string& key, const Value& value) {
    return TargetFilter(parseTargetFilterType(key), skill_reader::argsOf(value));
}

const MemberTable<InGame_SkillData>& InGame_SkillData::members() {
    static const MemberTable<InGame_SkillData> table =
        MemberTable<InGame_SkillData>("InGame_SkillData")
            .field("ownner_id", &InGame_SkillData::ownner_id)
            .field("id", &InGame_SkillData::id)
            .field("triggerChance", &InGame_SkillData::triggerChance)
            .field("triggerChanceChance", &InGame_SkillData::triggerChanceChance)
            .field("triggerEvent", &InGame_SkillData::triggerEvent)
            .field("conditionList", &InGame_SkillData::conditionList)
            .field("target", &InGame_SkillData::target)
            .field("effect", &InGame_SkillData::effect)
            .field("targetFilterList", &InGame_SkillData::targetFilterList)
            .field("effectMultiplier", &InGame_SkillData::effectMultiplier);
    return table;
}
