#pragma once
// The graph of one enemy skill, on the template that the skill names by its asset key.
// The template's factory names the tree asset and calls `loadTree`.
#include <memory>
#include <string>

#include "battle/cutscene/PCSTree.h"
#include "platform/engine/Component.h"

class PCSTreeHelper : public engine::MonoBehaviour {
public:
    std::shared_ptr<PCSTree> skillTree;

    // Loads the named tree asset; unset (with the loader's logged error) when it fails.
    void loadTree(const std::string& treeAsset);
};
