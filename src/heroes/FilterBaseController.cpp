#include "heroes/FilterBaseController.h"

#include <vector>

#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "net/UserHero.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetHelper.h"

namespace {

// The fade every dialog opening and closing uses.
tween::TweenPtr filterBaseFadePanel(gui::UIPanel* panel, float to, float duration) {
    engine::Ref<gui::UIPanel> p(panel);
    tween::Tweens::kill(panel);
    return tween::to<float>([p] { return p ? p->alpha() : 0.0f; },
                            [p](const float& a) {
                                if (p) p->setAlpha(a);
                            },
                            to, duration)
        ->setId(panel);
}

// A hero the comparers can read: present and with its content row.
bool filterHeroPresent(const UserHero* h) { return h && h->heroData; }

int filterMissingOrder(const UserHero* a, const UserHero* b, bool* decided) {
    return FilterBaseController::missingFirst(filterHeroPresent(a), filterHeroPresent(b), decided);
}

template <typename K>
int filterHigherFirst(K ka, K kb) {
    if (ka == kb) return 0;
    return ka > kb ? -1 : 1;
}
template <typename K>
int filterLowerFirst(K ka, K kb) {
    if (ka == kb) return 0;
    return ka < kb ? -1 : 1;
}

}  // namespace

// --- comparers ---------------------------------------------------------------------------

int FilterBaseController::missingFirst(bool presentA, bool presentB, bool* decided) {
    *decided = !(presentA && presentB);
    if (presentA == presentB) return 0;
    return presentA ? 1 : -1;
}

int FilterBaseController::SortByOrder(const UserHero* a, const UserHero* b) {
    bool decided = false;
    int missing = filterMissingOrder(a, b, &decided);
    if (decided) return missing;
    return filterHigherFirst(a->userHeroId, b->userHeroId);
}

int FilterBaseController::SortById(const UserHero* a, const UserHero* b) {
    bool decided = false;
    int missing = filterMissingOrder(a, b, &decided);
    if (decided) return missing;
    if (int r = filterLowerFirst(a->heroId, b->heroId)) return r;
    return SortByOrder(a, b);
}

int FilterBaseController::SortByElement(const UserHero* a, const UserHero* b) {
    bool decided = false;
    int missing = filterMissingOrder(a, b, &decided);
    if (decided) return missing;
    if (int r = filterLowerFirst(a->heroData->element, b->heroData->element)) return r;
    return SortById(a, b);
}

#define QB_FILTER_COMPARER(NAME, ORDER, KEY)                                  \
    int FilterBaseController::NAME(const UserHero* a, const UserHero* b) {    \
        bool decided = false;                                                 \
        int missing = filterMissingOrder(a, b, &decided);                     \
        if (decided) return missing;                                          \
        if (int r = ORDER(a->KEY, b->KEY)) return r;                          \
        return SortByElement(a, b);                                           \
    }

QB_FILTER_COMPARER(SortByLV, filterHigherFirst, level)
QB_FILTER_COMPARER(SortByRarity, filterHigherFirst, heroData->rarity)
QB_FILTER_COMPARER(SortByCriticalRate, filterHigherFirst, realCriticalChance())
QB_FILTER_COMPARER(SortByHp, filterHigherFirst, realHp())
QB_FILTER_COMPARER(SortByAtk, filterHigherFirst, realAtk())
QB_FILTER_COMPARER(SortByCritical, filterHigherFirst, realCritical())
QB_FILTER_COMPARER(SortBySkill, filterHigherFirst, activeSkillLevel)
QB_FILTER_COMPARER(SortByRace, filterLowerFirst, heroData->race)
QB_FILTER_COMPARER(SortByType, filterLowerFirst, heroData->type)

#undef QB_FILTER_COMPARER

FilterBaseController::HeroComparer FilterBaseController::comparerOf(SortMode sortMode) {
    switch (sortMode) {
        case SortMode::Level: return &SortByLV;
        case SortMode::Rarity: return &SortByRarity;
        case SortMode::CriticalRate: return &SortByCriticalRate;
        case SortMode::HP: return &SortByHp;
        case SortMode::Attack: return &SortByAtk;
        case SortMode::CriticalPower: return &SortByCritical;
        case SortMode::Skill: return &SortBySkill;
        case SortMode::Race: return &SortByRace;
        case SortMode::Order: return &SortByOrder;
        case SortMode::ID: return &SortById;
        case SortMode::Type: return &SortByType;
        default: return nullptr;
    }
}

// --- choices -----------------------------------------------------------------------------

void FilterBaseController::Filter(ElementType elements, SortMode sortMode) {
    FilterViewController* dialog = ownDialog();
    if (dialog) dialog->gameObject()->setActive(false);
    currentElements = elements;
    currentSortMode = sortMode;
    if (static_cast<int32_t>(filterGroup) > 0) {
        auto setting = FilterHelper::GetFilterSettingByGroupId(
            filterGroup, static_cast<ElementType>(FilterViewController::ALL_ELEMENTS), SortMode::Order);
        setting->elementType = elements;
        setting->sortMode = sortMode;
    }
    if (gui::UILabel* label = filterLabel.get()) label->setText(FilterViewController::GetFilterText(sortMode));
    if (dialog)
        if (gui::UIPanel* panel = dialog->popupPanel.get()) filterBaseFadePanel(panel, 0, QB_Setting::popupDuration);
}

void FilterBaseController::FilterAllWithMode(SortMode sortMode) {
    Filter(static_cast<ElementType>(FilterViewController::ALL_ELEMENTS), sortMode);
}

bool FilterBaseController::MatchElement(ElementType elements, Element::Type type) const {
    int32_t bit = 0;
    switch (type) {
        case Element::Type::Fire: bit = static_cast<int32_t>(ElementType::Fire); break;
        case Element::Type::Water: bit = static_cast<int32_t>(ElementType::Water); break;
        case Element::Type::Wood: bit = static_cast<int32_t>(ElementType::Wood); break;
        case Element::Type::Thunder: bit = static_cast<int32_t>(ElementType::Thunder); break;
        default: return false;
    }
    return (static_cast<int32_t>(elements) & bit) != 0;
}

// --- the dialog ----------------------------------------------------------------------------

FilterViewController* FilterBaseController::ownDialog() const {
    FilterViewController* dialog = filterViewController.get();
    if (!dialog) return nullptr;
    // A dialog that went back to the pool by itself (removeOnClose) may already serve
    // another list: it is no longer ours.
    engine::ObjectPool* pool = PoolHelper::pool(PoolHelper::PoolType::UI);
    if (!pool || !pool->isSpawned(dialog->transform())) return nullptr;
    if (dialog->filterDelegate() != static_cast<const IFilterDelegate*>(this)) return nullptr;
    return dialog;
}

void FilterBaseController::OnFilterClick() {
    FilterViewController* dialog = ownDialog();
    if (!dialog) {
        filterViewController.reset();
        if (!filterViewTemplate) {
            DebugHelper::LogWarning("FilterBaseController: no filter dialog template on " + gameObject()->name());
            return;
        }
        gui::UIRoot* root = gui::UIRoot::first();
        engine::Transform* instance = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, filterViewTemplate);
        if (!instance) return;
        if (root) WidgetHelper::AddChild(root->gameObject(), instance->gameObject());
        dialog = instance->gameObject()->getComponent<FilterViewController>();
        if (!dialog) {
            DebugHelper::LogError("FilterBaseController: the filter dialog template has no FilterViewController");
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, instance);
            return;
        }
        filterViewController = engine::Ref<FilterViewController>(dialog);
    }
    dialog->gameObject()->setActive(true);
    dialog->init(this);
    if (gui::UIPanel* panel = dialog->popupPanel.get()) {
        panel->setAlpha(0);
        filterBaseFadePanel(panel, 1, QB_Setting::popupDuration);
    }
}

void FilterBaseController::reset() {
    FilterViewController* dialog = ownDialog();
    filterViewController.reset();
    if (dialog) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, dialog->gameObject());
}

void FilterBaseController::awake() { hideHolder(); }

// Templates wire the holder after the component woke: start hides it as well.
void FilterBaseController::start() { hideHolder(); }

void FilterBaseController::hideHolder() {
    if (engine::GameObject* holder = filteredObjectsContainer.get(); holder && holder->activeSelf())
        holder->setActive(false);
}

void FilterBaseController::onDespawned() { reset(); }

// --- list passes --------------------------------------------------------------------------

FilterBaseController::ListGrid FilterBaseController::ListGrid::of(gui::UIGrid* grid, gui::UIScrollView* scrollView) {
    ListGrid g;
    if (!grid) return g;
    engine::Ref<gui::UIGrid> ref(grid);
    g.container = grid->transform();
    g.items = [ref] {
        gui::UIGrid* gr = ref.get();
        return gr ? std::vector<engine::Transform*>(gr->transform()->children().begin(), gr->transform()->children().end())
                  : std::vector<engine::Transform*>{};
    };
    g.adopt = [ref](engine::Transform* t) {
        if (gui::UIGrid* gr = ref.get()) gr->addChild(t);
    };
    g.installComparer = [ref](std::function<int(engine::Transform*, engine::Transform*)> cmp) {
        gui::UIGrid* gr = ref.get();
        if (!gr) return;
        gr->sorting = gui::UIGrid::Sorting::Custom;
        if (cmp) gr->onCustomSort = std::move(cmp);
    };
    g.relayout = [ref] {
        if (gui::UIGrid* gr = ref.get()) gr->reposition();
    };
    g.scrollView = engine::Ref<gui::UIScrollView>(scrollView);
    return g;
}

FilterBaseController::ListGrid FilterBaseController::ListGrid::of(UIBetterGrid* grid, gui::UIScrollView* scrollView) {
    ListGrid g;
    if (!grid) return g;
    engine::Ref<UIBetterGrid> ref(grid);
    g.container = grid->transform();
    g.items = [ref] {
        UIBetterGrid* gr = ref.get();
        return gr ? gr->GetChildList() : std::vector<engine::Transform*>{};
    };
    g.adopt = [ref](engine::Transform* t) {
        if (UIBetterGrid* gr = ref.get()) gr->AddChild(t);
    };
    g.installComparer = [ref](std::function<int(engine::Transform*, engine::Transform*)> cmp) {
        UIBetterGrid* gr = ref.get();
        if (!gr) return;
        gr->sorting = UIBetterGrid::Sorting::Custom;
        if (cmp) gr->onCustomSort = std::move(cmp);
    };
    g.relayout = [ref] {
        if (UIBetterGrid* gr = ref.get()) gr->Reposition();
    };
    g.scrollView = engine::Ref<gui::UIScrollView>(scrollView);
    return g;
}

void FilterBaseController::runListPass(ElementType elements, SortMode sortMode, const ListGrid& grid,
                                       const ItemHero& heroOf, HeroComparer comparer) {
    FilterBaseController::Filter(elements, sortMode);
    ListItems items;
    items.heroOf = heroOf;
    if (comparer && heroOf) {
        // The grid keeps this past the pass: it holds the controller weakly.
        engine::Ref<FilterBaseController> self(this);
        items.order = [self, heroOf, comparer](engine::Transform* a, engine::Transform* b) {
            if (!self) return 0;
            return comparer(heroOf(a).value_or(nullptr), heroOf(b).value_or(nullptr));
        };
    }
    runListPass(elements, grid, items);
}

void FilterBaseController::runListPass(ElementType elements, const ListGrid& grid, const ListItems& list) {
    if (!grid.container || !list.heroOf) {
        DebugHelper::LogWarning("FilterBaseController: a filter pass without a list on " + gameObject()->name());
        if (OnComplete) OnComplete();
        return;
    }
    const ItemHero& heroOf = list.heroOf;
    engine::GameObject* holder = filteredObjectsContainer.get();
    hideHolder();  // a holder set after start

    // The list's own items, then the parked ones whose hero matches again.
    std::vector<engine::Transform*> items =
        grid.items ? grid.items()
                   : std::vector<engine::Transform*>(grid.container->children().begin(), grid.container->children().end());
    if (holder)
        for (engine::Transform* t : holder->transform()->children()) {
            std::optional<const UserHero*> hero = heroOf(t);
            if (hero && filterHeroPresent(*hero) && MatchElement(elements, (*hero)->heroData->real_element.type()))
                items.push_back(t);
        }

    bool loggedMissingRow = false;
    for (engine::Transform* t : items) {
        std::optional<const UserHero*> hero = heroOf(t);
        if (!hero || !*hero) continue;  // not an item, or an item without a hero: never filtered
        if (!(*hero)->heroData) {
            if (!loggedMissingRow) {
                DebugHelper::LogWarning("FilterBaseController: hero " + std::to_string((*hero)->heroId) +
                                        " has no content row; it is not filtered");
                loggedMissingRow = true;
            }
            continue;
        }
        if (MatchElement(elements, (*hero)->heroData->real_element.type())) {
            t->gameObject()->setActive(true);
            if (t->parent() != grid.container && grid.adopt) grid.adopt(t);
            if (list.label) list.label(t);
        } else {
            t->gameObject()->setActive(false);
            if (holder && t->parent() != holder->transform()) t->setParent(holder->transform(), false);
        }
    }

    if (grid.installComparer) grid.installComparer(list.order);
    if (grid.relayout) grid.relayout();
    if (grid.afterLayout) grid.afterLayout();
    if (gui::UIScrollView* sv = grid.scrollView.get()) sv->resetPosition();
    if (OnComplete) OnComplete();
}
