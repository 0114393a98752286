#pragma once
// Pieces the growth tabs (level-up, evolution, swallow) and the merge selectors share.
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "heroes/HeroIconSelection.h"
#include "heroes/UI_HeroIconNode.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/rx/Observable.h"

namespace growth {

// After a tab's worker load comes back: true when its result may be used. A load that a reset
// made stale is dropped, and a shown tab loads again (restart); a failed or empty load is logged
// with failMessage (followed by the reason when withReason).
template <class Tab, class Load, class Restart>
bool setupLoadUsable(Tab* tab, bool stale, const Load& load, const std::string& failMessage, Restart&& restart,
                     bool withReason = true) {
    if (stale) {
        // Reset while loading: what was loaded may be stale; a shown tab loads again.
        if (tab->gameObject()->activeInHierarchy()) std::forward<Restart>(restart)();
        return false;
    }
    if (load->hasError() || !load->hasResult() || !load->result()) {
        if (withReason)
            DebugHelper::LogError(failMessage + ": " +
                                  (load->hasError() ? rx::describe(load->error()) : std::string("no result")));
        else
            DebugHelper::LogError(failMessage);
        return false;
    }
    return true;
}

// One hero icon from the pool under parent, shown for hero; null when the template gives none.
inline UI_HeroIconNode* spawnHeroIcon(const std::shared_ptr<engine::PoolTemplate>& tpl, engine::Transform* parent,
                                      const std::shared_ptr<UserHero>& hero) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl, parent);
    UI_HeroIconNode* icon = t ? t->gameObject()->getComponent<UI_HeroIconNode>() : nullptr;
    if (icon) icon->init(hero, true);
    return icon;
}

// A tap selects the hero on owner; closing the hero's detail tells owner too.
template <class Owner>
void routeHeroIcon(UI_HeroIconNode* icon, const engine::Ref<Owner>& self) {
    icon->heroSelectedCallback = [self](UI_HeroIconNode* node) {
        if (self) self->OnHeroSelected(node);
    };
    icon->OnCloseHeroDetail = [self](std::shared_ptr<UserHero> h) {
        if (self) self->OnCloseHeroDetail(std::move(h));
    };
}

// A selection keeps only the icons still shown and not locked; the others are unselected.
inline void keepSelectableIcons(std::vector<engine::Ref<UI_HeroIconNode>>& selected) {
    heroicons::keepShownSelection(selected, true, false);
}

// Icons go back to the pool without their callbacks (the detail one too when routed), and
// the cell that held them is destroyed.
inline void releaseHeroIcons(std::vector<engine::Ref<UI_HeroIconNode>>& icons,
                             std::vector<engine::Ref<UI_HeroIconNode>>& selected, engine::Ref<engine::GameObject>& cell,
                             bool routedDetail) {
    for (auto& icon : icons) {
        UI_HeroIconNode* i = icon.get();
        if (!i) continue;
        i->heroSelectedCallback = nullptr;
        if (routedDetail) i->OnCloseHeroDetail = nullptr;
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, i->gameObject());
    }
    icons.clear();
    selected.clear();
    if (engine::GameObject* c = cell.get()) engine::destroy(c);
    cell = nullptr;
}

}  // namespace growth
