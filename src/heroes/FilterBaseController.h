#pragma once
// The filter controller beside every hero or friend list: it keeps the list's element and
// sort choices, remembers them per kind of list (FilterHelper), opens the filter dialog,
// and holds the shared comparers and the shape of a list pass.
//
// The base is a concrete component: Filter only keeps the choice (and remembers it, shows
// the mode's label, fades an open dialog out). A subclass overrides Filter and calls
// runListPass, which re-lays its items: those whose hero fails the element filter are
// parked under the inactive holder object, the rest are ordered by a comparer, and
// OnComplete runs before Filter returns.
//
// The comparers order two owned heroes and give exactly -1 (a first), 0 or 1. A missing
// hero (none, or a hero without its content row) goes first; two missing ones are equal.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "board/Element.h"
#include "heroes/FilterHelper.h"
#include "heroes/FilterViewController.h"
#include "heroes/IFilterDelegate.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace engine {
class PoolTemplate;
class Transform;
}  // namespace engine
namespace gui {
class UIGrid;
class UILabel;
class UIScrollView;
}  // namespace gui
class UIBetterGrid;
class UserHero;

class FilterBaseController : public engine::MonoBehaviour, public IFilterDelegate {
public:
    using ElementType = FilterViewController::ElementType;
    using SortMode = FilterViewController::SortMode;
    using FilterDelegate = std::function<void()>;
    using HeroComparer = int (*)(const UserHero* a, const UserHero* b);

    std::shared_ptr<engine::PoolTemplate> filterViewTemplate;  // the dialog's template
    engine::Ref<gui::UILabel> filterLabel;                     // may be none
    engine::Ref<engine::GameObject> filteredObjectsContainer;  // inactive holder of filtered-out items
    FilterHelper::FilterGroup filterGroup = FilterHelper::FilterGroup::None;
    engine::Ref<FilterViewController> filterViewController;  // the dialog while one is open for this list
    FilterDelegate OnComplete;
    ElementType currentElements = static_cast<ElementType>(FilterViewController::ALL_ELEMENTS);
    SortMode currentSortMode = SortMode::None;

    // IFilterDelegate.
    void Filter(ElementType elements, SortMode sortMode) override;
    void FilterAllWithMode(SortMode sortMode) override;
    SortMode CurrentSortMode() const override { return currentSortMode; }
    void CurrentSortMode(SortMode sortMode) override { currentSortMode = sortMode; }
    ElementType CurrentElements() const override { return currentElements; }
    void CurrentElements(ElementType elements) override { currentElements = elements; }

    // True when the bit of the element type is set (Heart, Chest and Other match none).
    virtual bool MatchElement(ElementType elements, Element::Type type) const;
    // Opens the filter dialog for this controller (bound to the list's filter button).
    virtual void OnFilterClick();
    // Returns an open dialog to the UI pool and forgets it; the choices stay.
    virtual void reset();

    void awake() override;
    void start() override;
    void onDespawned() override;

    static int SortByLV(const UserHero* a, const UserHero* b);
    static int SortByRarity(const UserHero* a, const UserHero* b);
    static int SortByCriticalRate(const UserHero* a, const UserHero* b);
    static int SortByHp(const UserHero* a, const UserHero* b);
    static int SortByAtk(const UserHero* a, const UserHero* b);
    static int SortByCritical(const UserHero* a, const UserHero* b);
    static int SortBySkill(const UserHero* a, const UserHero* b);
    static int SortByRace(const UserHero* a, const UserHero* b);
    static int SortByType(const UserHero* a, const UserHero* b);
    static int SortByElement(const UserHero* a, const UserHero* b);
    static int SortById(const UserHero* a, const UserHero* b);
    static int SortByOrder(const UserHero* a, const UserHero* b);
    // The comparer named for a mode in the hero lists; none for None, MergeMaterial and
    // the friend-only modes.
    static HeroComparer comparerOf(SortMode sortMode);

    // The rule of every list's comparers for rows that cannot be compared (a missing hero, a
    // hero without its content row, a friend row without its player): -1/1 when exactly one
    // of the two is present (the missing one first), 0 when neither is; *decided is set when
    // either is missing, and then the comparer answers with the value returned.
    static int missingFirst(bool presentA, bool presentB, bool* decided);

    // Where a list pass puts its items and how it lays them out.
    struct ListGrid {
        // The object the shown items are children of; a sectioned list may leave it none and
        // answer sectionOf.
        engine::Transform* container = nullptr;
        std::function<std::vector<engine::Transform*>()> items;  // the list's own items, in its order
        // Moves an item (back) into the list, under `into` (the container or its section).
        std::function<void(engine::Transform* item, engine::Transform* into)> adopt;
        // A sectioned list: the object a shown item of this hero stands under; none puts every
        // shown item under the container.
        std::function<engine::Transform*(engine::Transform* item, const UserHero& hero)> sectionOf;
        // The parked items that match again are taken ahead of the list's own (the hero table);
        // the flat lists take their own first.
        bool parkedFirst = false;
        // Called after each part of the gathering (parked: the parked items that match again;
        // else the list's own), before anything is moved; may be none.
        std::function<void(bool parked)> gathered;
        // Switches the grid to custom sorting; a null comparer keeps the previous one.
        std::function<void(std::function<int(engine::Transform*, engine::Transform*)>)> installComparer;
        std::function<void()> relayout;
        std::function<void()> afterLayout;  // may be none
        engine::Ref<gui::UIScrollView> scrollView;  // reset to its start after the layout; may be none

        static ListGrid of(gui::UIGrid* grid, gui::UIScrollView* scrollView);
        static ListGrid of(UIBetterGrid* grid, gui::UIScrollView* scrollView);
    };
    // The hero of a list item: nullopt when the object is not an item of this list (left
    // alone), a null hero for an item without one (never filtered).
    using ItemHero = std::function<std::optional<const UserHero*>(engine::Transform* item)>;
    using ItemOrder = std::function<int(engine::Transform*, engine::Transform*)>;
    // What a pass reads of its items.
    struct ListItems {
        ItemHero heroOf;  // the hero the element filter judges
        ItemOrder order;  // the grid's comparer from this pass on; none keeps the previous one
        std::function<void(engine::Transform*)> label;  // writes a shown item's info text; may be none
    };

    // The pass every list runs (the hero lists, the sectioned hero table and the friend lists),
    // after the base Filter: the items of the list and the parked items whose hero now matches
    // are shown or parked by the element of their hero's content row (shown ones moved under
    // their section and labelled), the order is installed, the list laid out and scrolled to
    // its start, and OnComplete called. An item without a hero is not filtered, and a hero
    // without its content row is logged once per pass and stays where it is, as it is.
    void runListPass(ElementType elements, const ListGrid& grid, const ListItems& items);
    // The hero lists' whole pass: the base Filter, then the pass above ordered by a hero
    // comparer over the items' heroes.
    void runListPass(ElementType elements, SortMode sortMode, const ListGrid& grid, const ItemHero& heroOf,
                     HeroComparer comparer);

private:
    void hideHolder();
    // The dialog, when the one kept is still this controller's own (a dialog that returned
    // itself to the pool is not reused).
    FilterViewController* ownDialog() const;
};
