#pragma once
// The graphs of one battle unit, on the root of its model template: the normal attack's
// and the active skill's. A model template's factory names the tree assets and calls
// `loadTrees`; an enemy's skill play writes the skill's graph into `pcsTreeSkill`.
#include <memory>
#include <string>

#include "battle/cutscene/PCSTree.h"
#include "platform/engine/Component.h"

class PCSTreeContainer : public engine::MonoBehaviour {
public:
    std::string pcsTreeName;
    std::shared_ptr<PCSTree> pcsTreeNormal;
    std::shared_ptr<PCSTree> pcsTreeSkill;

    // Loads the two named tree assets (an empty name leaves that graph unset); a tree
    // that cannot be loaded stays unset, with the loader's logged error.
    void loadTrees(const std::string& normalTreeAsset, const std::string& skillTreeAsset);
};
