/*
 * Sorts and filters lists of hero items by element, and drives the pooled dialog in which the
 * choice is made. Filter records a choice; runListPass then applies elements and an order to a
 * list described by the callbacks in ListGrid and ListItems, so one pass serves both grid kinds.
 * Items that do not match are deactivated and parked under a holder object, from which a later
 * pass can bring them back. The comparers fall through to one another on ties. The dialog comes
 * from a shared pool, so ownDialog checks that a remembered one still belongs here before it is
 * used again.
 */
#include "heroes/FilterBaseController.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "net/UserHero.h"
#include "platform/engine/ChildOrder.h"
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
    // A fade still running on this panel is ended first, found by the id set below; otherwise an
    // opening and a closing fade would both write the alpha.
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

// When *decided comes back true the result is final and the caller must not read the heroes, since
// at least one of them is null or has no heroData.
int filterMissingOrder(const UserHero* a, const UserHero* b, bool* decided) {
    return FilterBaseController::missingFirst(filterHeroPresent(a), filterHeroPresent(b), decided);
}

// A negative result puts the first argument ahead: keys 5 and 3 give -1, 3 and 5 give 1, and equal
// keys give 0 so that the caller can go on to its next key.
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
    // Two missing heroes tie with 0, yet decided is already true, so the comparers stop here too.
    // With just a present the result is 1, which puts the missing b ahead.
    if (presentA == presentB) return 0;
    return presentA ? 1 : -1;
}

// Last link of the tie-breaking chain: the higher userHeroId comes first, and two present heroes
// tie only when they share that id.
int FilterBaseController::SortByOrder(const UserHero* a, const UserHero* b) {
    bool decided = false;
    int missing = filterMissingOrder(a, b, &decided);
    if (decided) return missing;
    return filterHigherFirst(a->userHeroId, b->userHeroId);
}

// Lower heroId first; copies of the same hero are then told apart by SortByOrder.
int FilterBaseController::SortById(const UserHero* a, const UserHero* b) {
    bool decided = false;
    int missing = filterMissingOrder(a, b, &decided);
    if (decided) return missing;
    if (int r = filterLowerFirst(a->heroId, b->heroId)) return r;
    return SortByOrder(a, b);
}

// Lower element value first, then SortById. The comparers made by the macro below fall back to
// this one.
int FilterBaseController::SortByElement(const UserHero* a, const UserHero* b) {
    bool decided = false;
    int missing = filterMissingOrder(a, b, &decided);
    if (decided) return missing;
    if (int r = filterLowerFirst(a->heroData->element, b->heroData->element)) return r;
    return SortById(a, b);
}

// Defines a comparer with one leading key and SortByElement for ties. KEY is pasted after a-> and
// b->, so it may be a field, a call or a path through heroData; that is why the presence check has
// to come first. With SortByLV, levels 40 and 35 give -1, while 40 and 40 go on to element, heroId
// and finally userHeroId.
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
        // A null comparer passed to runListPass leaves the item order empty, and the grids then
        // keep whatever custom sort they had.
        default: return nullptr;
    }
}

// --- choices -----------------------------------------------------------------------------

void FilterBaseController::Filter(ElementType elements, SortMode sortMode) {
    FilterViewController* dialog = ownDialog();
    if (dialog) dialog->gameObject()->setActive(false);
    currentElements = elements;
    currentSortMode = sortMode;
    // Only a group above zero has its choice written to the group's setting; otherwise it is kept
    // just in currentElements and currentSortMode.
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

// Tests the hero's element against a bit mask, so several elements can be allowed at once: with
// Fire and Water set, a Water hero matches and a Wood hero does not. A type outside the four cases
// never matches, even when all elements are chosen.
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

// Reuses the dialog while it is still ours, and otherwise spawns one from the template. Both paths
// end in the same activation, init and fade, so a second click while it is open starts it afresh.
void FilterBaseController::OnFilterClick() {
    FilterViewController* dialog = ownDialog();
    if (!dialog) {
        // Forget the stale reference now, because the early returns below would otherwise leave it
        // pointing at a dialog that is no longer ours.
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
            // The instance was already taken from the pool, so it has to go back before giving up;
            // filterViewController has not been set to it yet.
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, instance);
            return;
        }
        filterViewController = engine::Ref<FilterViewController>(dialog);
    }
    dialog->gameObject()->setActive(true);
    dialog->init(this);
    if (gui::UIPanel* panel = dialog->popupPanel.get()) {
        // Starting from 0 makes a reused dialog fade in as well, even if its panel was left fully
        // visible.
        panel->setAlpha(0);
        filterBaseFadePanel(panel, 1, QB_Setting::popupDuration);
    }
}

// The ownership check reads filterViewController, so it must run before the reference is cleared.
// A dialog that now serves another list is merely forgotten: despawning it would take it away from
// that list.
void FilterBaseController::reset() {
    FilterViewController* dialog = ownDialog();
    filterViewController.reset();
    if (dialog) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, dialog->gameObject());
}

void FilterBaseController::awake() { hideHolder(); }

// Templates wire the holder after the component woke: start hides it as well.
void FilterBaseController::start() { hideHolder(); }

// Keeping the holder inactive hides whatever is parked under it. A missing or already inactive
// holder is left alone, so repeated calls do no harm.
void FilterBaseController::hideHolder() {
    if (engine::GameObject* holder = filteredObjectsContainer.get(); holder && holder->activeSelf())
        holder->setActive(false);
}

void FilterBaseController::onDespawned() { reset(); }

// --- list passes --------------------------------------------------------------------------

FilterBaseController::ListGrid FilterBaseController::ListGrid::of(gui::UIGrid* grid, gui::UIScrollView* scrollView) {
    // For a null grid the result stays at its defaults, without callbacks or a container.
    ListGrid g;
    if (!grid) return g;
    // The callbacks may outlive the grid, so each one checks this reference: with the grid gone,
    // items gives an empty list and the others do nothing.
    engine::Ref<gui::UIGrid> ref(grid);
    g.container = grid->transform();
    // Returns a copy of the children, because the pass reparents items while it works through the
    // list.
    g.items = [ref] {
        gui::UIGrid* gr = ref.get();
        return gr ? std::vector<engine::Transform*>(gr->transform()->children().begin(), gr->transform()->children().end())
                  : std::vector<engine::Transform*>{};
    };
    g.adopt = [ref](engine::Transform* t, engine::Transform*) {
        if (gui::UIGrid* gr = ref.get()) gr->addChild(t);
    };
    // An empty comparer still switches the grid to custom sorting but leaves the earlier
    // onCustomSort in place.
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
    // Unlike the UIGrid variant, the items come from the grid's own GetChildList rather than
    // straight from the transform's children.
    g.items = [ref] {
        UIBetterGrid* gr = ref.get();
        return gr ? gr->GetChildList() : std::vector<engine::Transform*>{};
    };
    g.adopt = [ref](engine::Transform* t, engine::Transform*) {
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
    // The qualified name rules out virtual dispatch, so a subclass's own Filter is not entered
    // from here. The choice is recorded before the list is touched.
    FilterBaseController::Filter(elements, sortMode);
    ListItems items;
    items.heroOf = heroOf;
    if (comparer && heroOf) {
        // The grid keeps this past the pass: it holds the controller weakly.
        engine::Ref<FilterBaseController> self(this);
        items.order = [self, heroOf, comparer](engine::Transform* a, engine::Transform* b) {
            // Once the controller is gone all items tie. While it lives, a transform that is not a
            // hero item becomes a null hero and so sorts ahead of the present ones.
            if (!self) return 0;
            return comparer(heroOf(a).value_or(nullptr), heroOf(b).value_or(nullptr));
        };
    }
    runListPass(elements, grid, items);
}

// Works in stages: gather the items, decide the fate and target of each, reorder big lists so that
// leaving is cheap, move the items, repair the reordered lists, then sort and lay out. Deciding
// everything before the first move matters, because moves change the child lists that the plan is
// read from.
void FilterBaseController::runListPass(ElementType elements, const ListGrid& grid, const ListItems& list) {
    // A sectionOf without a container is enough, since it can name a target for each item.
    // OnComplete fires on this early return as well, so a caller waiting for it is not left
    // hanging.
    if ((!grid.container && !grid.sectionOf) || !list.heroOf) {
        DebugHelper::LogWarning("FilterBaseController: a filter pass without a list on " + gameObject()->name());
        if (OnComplete) OnComplete();
        return;
    }
    const ItemHero& heroOf = list.heroOf;
    engine::GameObject* holder = filteredObjectsContainer.get();
    // Without a holder this stays null, and items that do not match are then deactivated where
    // they are instead of being moved.
    engine::Transform* parked = holder ? holder->transform() : nullptr;
    hideHolder();  // a holder set after start

    // The list's own items and the parked ones whose hero matches again.
    std::vector<engine::Transform*> own, back;
    // The items callback takes precedence over the container's children. The gathered callback
    // gets false after the list's own items and true after the parked ones.
    auto gatherOwn = [&] {
        if (grid.items)
            own = grid.items();
        else if (grid.container)
            own.assign(grid.container->children().begin(), grid.container->children().end());
        if (grid.gathered) grid.gathered(false);
    };
    auto gatherParked = [&] {
        if (parked)
            for (engine::Transform* t : parked->children()) {  // each child once: no duplicates to skip
                // Parked items that still do not match are not gathered at all, so they stay
                // inactive under the holder.
                std::optional<const UserHero*> hero = heroOf(t);
                if (hero && filterHeroPresent(*hero) && MatchElement(elements, (*hero)->heroData->real_element.type()))
                    back.push_back(t);
            }
        if (grid.gathered) grid.gathered(true);
    };
    // The gathering order is also the order of items, and therefore the order in which they are
    // moved and join their new lists.
    if (grid.parkedFirst) {
        gatherParked();
        gatherOwn();
    } else {
        gatherOwn();
        gatherParked();
    }
    std::vector<engine::Transform*> items;
    items.reserve(own.size() + back.size());
    for (const std::vector<engine::Transform*>* part : grid.parkedFirst ? std::array{&back, &own} : std::array{&own, &back})
        items.insert(items.end(), part->begin(), part->end());

    // What becomes of each item: shown or parked (or left as it is), and the object it moves
    // under (none: it stays where it is).
    enum class Fate : uint8_t { Left, Shown, Parked };
    // Both vectors run parallel to items by index. Entries that stay Left are skipped by the move
    // loop, keeping their active state and parent.
    std::vector<Fate> fates(items.size(), Fate::Left);
    std::vector<engine::Transform*> leavingTo(items.size(), nullptr);
    bool loggedMissingRow = false;
    for (size_t k = 0; k < items.size(); ++k) {
        engine::Transform* t = items[k];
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
        engine::Transform* to = nullptr;
        if (MatchElement(elements, (*hero)->heroData->real_element.type())) {
            fates[k] = Fate::Shown;
            // With sections the target depends on the hero; when no section is given for it, the
            // container takes the item.
            to = grid.sectionOf ? grid.sectionOf(t, **hero) : grid.container;
            if (!to) to = grid.container;
        } else {
            fates[k] = Fate::Parked;
            to = parked;
        }
        // An item already under its target gets no move, so repeating the same filter reparents
        // nothing.
        if (to && to != t->parent()) leavingTo[k] = to;
    }

    // The items leave their lists one by one in this order, in a big list most from near its
    // front: each leaving shifts the rest of the list. Put first in the order that lets each
    // leave from the back (the ones that stay first, then the leaving ones last to first);
    // once all have left, the lists are put back as the moves one by one leave them.
    struct Reordered {
        engine::Transform* list;
        std::vector<engine::Transform*> before;
    };
    std::vector<Reordered> reordered;
    {
        // Groups the leaving items by their current parent, since own items, parked ones and
        // sections can sit under different lists. Within a group they keep the order of items.
        std::vector<std::pair<engine::Transform*, std::vector<engine::Transform*>>> leaversOf;  // a few lists
        for (size_t k = 0; k < items.size(); ++k) {
            engine::Transform* from = leavingTo[k] ? items[k]->parent() : nullptr;
            if (!from) continue;
            auto it = std::find_if(leaversOf.begin(), leaversOf.end(), [from](const auto& e) { return e.first == from; });
            if (it == leaversOf.end()) it = leaversOf.insert(leaversOf.end(), {from, {}});
            it->second.push_back(items[k]);
        }
        constexpr size_t kReorderMinLeaving = 64;  // below this the shifting costs little
        for (auto& [from, leaving] : leaversOf) {
            // The whole list leaving front to back shifts it little less: reordering pays
            // where a good part of it stays.
            if (leaving.size() < kReorderMinLeaving || leaving.size() == from->children().size()) continue;
            std::vector<engine::Transform*> before(from->children().begin(), from->children().end());
            // Only a list whose leaving ones were taken in its order (a subsequence of it).
            std::vector<engine::Transform*> order;
            order.reserve(before.size());
            // Here next counts the leaving items met so far. For children A, B, C, D with B and D
            // leaving, order collects A, C and next reaches 2; appending the leavers in reverse
            // gives A, C, D, B, so B and then D each leave from the back. Had they been listed as
            // D, B, next would stop at 1 and the list would be left as it is.
            size_t next = 0;
            for (engine::Transform* t : before)
                if (next < leaving.size() && leaving[next] == t)
                    ++next;
                else
                    order.push_back(t);
            if (next != leaving.size()) continue;
            order.insert(order.end(), leaving.rbegin(), leaving.rend());
            // Only a list that was really reordered is remembered for repair, together with its
            // former order.
            if (engine::setChildOrder(from, order)) reordered.push_back({from, std::move(before)});
        }
    }

    for (size_t k = 0; k < items.size(); ++k) {
        engine::Transform* t = items[k];
        if (fates[k] == Fate::Left) continue;
        const bool shown = fates[k] == Fate::Shown;
        t->gameObject()->setActive(shown);
        // The parent is compared again because the activation or callbacks of earlier items can
        // have moved this one since the plan was made.
        if (engine::Transform* to = leavingTo[k]; to && t->parent() != to) {
            if (!shown)
                t->setParent(to, false);
            else if (grid.adopt)
                grid.adopt(t, to);
        }
        // Labels are set after the move, and just for shown items, including those that were
        // already in place.
        if (shown && list.label) list.label(t);
    }
    // Each reordered list as the moves one by one leave it: the children it had that stayed,
    // in their order, then the ones that came since, in the order they came.
    for (const Reordered& r : reordered) {
        // Membership is read from the actual parents, not from the plan, so an item that was due
        // to leave but did not is counted among those that stayed.
        std::vector<engine::Transform*> stayed;
        for (engine::Transform* t : r.before)
            if (t->parent() == r.list) stayed.push_back(t);
        const auto now = r.list->children();
        // As planned, every leaving one has left: the list is the ones that stayed, then the
        // ones that came (children are listed once, so none of those is one that stayed).
        if (now.size() >= stayed.size() && std::equal(stayed.begin(), stayed.end(), now.begin())) continue;
        // Reached when an item did not leave as planned. If B stayed in the example above while D
        // left, the list now reads A, C, B, and this rebuilds it as A, B, C followed by any
        // newcomers.
        std::vector<engine::Transform*> order = stayed;
        for (engine::Transform* t : now)
            if (t->parent() == r.list && std::find(r.before.begin(), r.before.end(), t) == r.before.end())
                order.push_back(t);
        engine::setChildOrder(r.list, order);
    }

    // The comparer has to be in place before the relayout that sorts with it. The scroll position
    // is reset once the new layout stands, and OnComplete comes last so that listeners see the
    // finished list.
    if (grid.installComparer) grid.installComparer(list.order);
    if (grid.relayout) grid.relayout();
    if (grid.afterLayout) grid.afterLayout();
    if (gui::UIScrollView* sv = grid.scrollView.get()) sv->resetPosition();
    if (OnComplete) OnComplete();
}
