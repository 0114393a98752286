#pragma once
// One cut-scene graph: every node (linked or not) in the order the editor added them,
// the start node, and the editor's multi-target mark. Trees belong to the content that
// carries them; a play copies nodes and never changes a tree's structure, but a repair
// may rewrite the skill ids of its damage and effect-trigger nodes for good.
#include <memory>
#include <string>
#include <vector>

#include "battle/cutscene/PCSBase.h"

class PCSStart;

class PCSTree {
public:
    std::string name;  // the content object's name, appended to the repair logs
    std::vector<std::shared_ptr<PCSBase>> treeList;
    PCSStart* treeHead = nullptr;
    bool multiTarget = false;

    // The nodes of a kind, in list order.
    template <typename T>
    std::vector<T*> nodesOf() const {
        std::vector<T*> out;
        for (const auto& n : treeList)
            if (auto* t = pcsNodeAs<T>(n.get())) out.push_back(t);
        return out;
    }
    PCSBase* findById(int32_t pscId) const {
        for (const auto& n : treeList)
            if (n && n->psc_id == pscId) return n.get();
        return nullptr;
    }
};
