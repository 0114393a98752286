/*
 * Assigns both graph slots on each call, so an empty name or failed load also drops an earlier
 * graph.
 */
#include "battle/cutscene/PCSTreeContainer.h"

#include "battle/cutscene/PCSTreeLoader.h"

void PCSTreeContainer::loadTrees(const std::string& normalTreeAsset, const std::string& skillTreeAsset) {
    pcsTreeNormal = normalTreeAsset.empty() ? nullptr : PCSTreeLoader::load(normalTreeAsset);
    pcsTreeSkill = skillTreeAsset.empty() ? nullptr : PCSTreeLoader::load(skillTreeAsset);
}
