/*
 * Replaces the skill graph, with null on an empty or failing name.
 */
#include "battle/cutscene/PCSTreeHelper.h"

#include "battle/cutscene/PCSTreeLoader.h"

void PCSTreeHelper::loadTree(const std::string& treeAsset) {
    skillTree = treeAsset.empty() ? nullptr : PCSTreeLoader::load(treeAsset);
}
