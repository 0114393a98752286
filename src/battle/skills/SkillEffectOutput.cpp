/*
 * Collects the routines of a trigger pass per skill id, joins the maps of several passes, and
 * flattens them into one list for playing.
 */
#include "battle/skills/SkillEffectOutput.h"

#include <algorithm>

bool SkillEffectOutput::hasTriggered(const std::string& signature) const {
    return std::find(signatures_.begin(), signatures_.end(), signature) != signatures_.end();
}

void SkillEffectOutput::addSkillEffectFunc(int32_t skillId, OneShotRoutine routine) {
    auto& list = (*skillEffectFuncDict)[skillId];
    if (!list) list = std::make_shared<OneShotRoutine::List>();
    list->push_back(std::move(routine));
}

void SkillEffectOutput::mergeSkillEffectDict(const SkillEffectFuncDict& other) {
    // Merging a map into itself would insert a list's own range into that list, which std::vector
    // does not allow.
    if (&other == skillEffectFuncDict.get()) return;
    for (const auto& [id, list] : other) {
        auto it = skillEffectFuncDict->find(id);
        // A null list counts as absent. A list taken over stays shared, so later appends show in
        // both outputs.
        if (it == skillEffectFuncDict->end() || !it->second) {
            (*skillEffectFuncDict)[id] = list ? list : std::make_shared<OneShotRoutine::List>();
        } else if (list) {
            it->second->insert(it->second->end(), list->begin(), list->end());
        }
    }
}

OneShotRoutine::SharedList SkillEffectOutput::allSkillEffectFunc() const {
    auto all = std::make_shared<OneShotRoutine::List>();
    // Copies into a new list, leaving the map's lists unchanged.
    for (const auto& [id, list] : *skillEffectFuncDict)
        if (list) all->insert(all->end(), list->begin(), list->end());
    return all;
}

size_t SkillEffectOutput::routineCount() const {
    size_t n = 0;
    for (const auto& [id, list] : *skillEffectFuncDict)
        if (list) n += list->size();
    return n;
}
