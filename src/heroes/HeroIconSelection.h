#pragma once
// The selection of hero icons that a picker keeps while its table is filtered and redrawn.
#include <vector>

#include "heroes/UI_HeroIconNode.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace heroicons {

// Keeps only the selected icons still shown (and, with dropLocked, not locked); the others
// are unselected and a destroyed one is forgotten. With numbered, the kept icons count 1, 2, …
// in selection order.
inline void keepShownSelection(std::vector<engine::Ref<UI_HeroIconNode>>& selected, bool dropLocked, bool numbered) {
    std::vector<engine::Ref<UI_HeroIconNode>> kept;
    for (const auto& r : selected) {
        UI_HeroIconNode* i = r.get();
        if (!i) continue;
        if (i->gameObject()->activeSelf() && !(dropLocked && i->IsLock))
            kept.push_back(r);
        else
            i->IsSelected = false;
    }
    selected.swap(kept);
    if (!numbered) return;
    int n = 0;
    for (const auto& r : selected) r->CountValue = ++n;
}

}  // namespace heroicons
