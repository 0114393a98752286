/*
 * Builds skill records from enemy definition values, one at a time or as a list numbered by
 * position.
 */
#include "battle/skills/InGame_SkillData.h"

#include "foundation/ObjectExtensions.h"

std::shared_ptr<InGame_SkillData> InGame_SkillData::createFrom(const Value& definition) {
    auto skill = std::make_shared<InGame_SkillData>();
    // Anything but an object gives a skill with default values, never null, so the list version
    // can set the id without a check.
    if (!definition.is_object()) return skill;
    if (auto it = definition.find("triggerChance"); it != definition.end())
        skill->triggerChance = ObjectExtensions::ToFloat(*it);
    if (auto it = definition.find("triggerChanceChance"); it != definition.end())
        skill->triggerChanceChance = ObjectExtensions::ToFloat(*it);
    if (auto it = definition.find("triggerEvent"); it != definition.end())
        skill->triggerEvent = parseTriggerEventName(ObjectExtensions::ToString(*it));
    return skill;
}

std::vector<std::shared_ptr<InGame_SkillData>> InGame_SkillData::createFrom(const std::vector<Value>& definitions) {
    std::vector<std::shared_ptr<InGame_SkillData>> out;
    int i = 1;
    for (const auto& d : definitions) {
        auto skill = createFrom(d);
        // Numbering starts at 1 and counts malformed elements too, so the second element stays "2"
        // whatever the first one holds.
        skill->id = std::to_string(i++);
        out.push_back(std::move(skill));
    }
    return out;
}
