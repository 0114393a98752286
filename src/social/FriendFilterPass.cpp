/*
 * Adapts friend rows to the flat list pass of FilterBaseController. The run function wraps the
 * caller's row reader into the callbacks that runListPass takes: one for a row's hero, one for the
 * order and one for the label. The order comes from comparerOf, which maps a sort mode to a hero
 * comparer or to one of the player comparers here. Each callback reads the key anew from the row,
 * so no keys are stored between uses.
 */
#include "social/FriendFilterPass.h"

#include <optional>

#include "foundation/HeroData.h"
#include "foundation/DebugHelper.h"
#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIScrollView.h"
#include "ui/UIBetterGrid.h"

namespace FriendFilterPass {

namespace {

// Sets decided when the presence of the players alone settles the order. Callers must return then,
// because past that point they dereference both players.
int friendPassMissingPlayer(const RowKey& a, const RowKey& b, bool* decided) {
    return FilterBaseController::missingFirst(a.player != nullptr, b.player != nullptr, decided);
}

// Compares instead of subtracting, so widely separated timestamps cannot overflow an int. Levels
// 12 and 10 give -1, which puts 12 first.
template <typename K>
int friendPassHigherFirst(K a, K b) {
    if (a == b) return 0;
    return a > b ? -1 : 1;
}

bool friendPassListedType(const UserHero* h) {
    return h && h->heroData && h->heroData->type >= 1 && h->heroData->type <= 4;
}

// Wraps a hero comparer of the base class to fit RowComparer. Null heroes are passed on, so their
// place is decided there.
#define QB_FRIEND_HERO_COMPARER(NAME)                                                   \
    int friendPass##NAME(const RowKey& a, const RowKey& b) {                            \
        return FilterBaseController::NAME(a.hero, b.hero);                              \
    }
QB_FRIEND_HERO_COMPARER(SortByLV)
QB_FRIEND_HERO_COMPARER(SortByRarity)
QB_FRIEND_HERO_COMPARER(SortByCriticalRate)
QB_FRIEND_HERO_COMPARER(SortByHp)
QB_FRIEND_HERO_COMPARER(SortByAtk)
QB_FRIEND_HERO_COMPARER(SortByCritical)
QB_FRIEND_HERO_COMPARER(SortBySkill)
QB_FRIEND_HERO_COMPARER(SortByRace)
QB_FRIEND_HERO_COMPARER(SortByOrder)
QB_FRIEND_HERO_COMPARER(SortById)
#undef QB_FRIEND_HERO_COMPARER

}  // namespace

// Equal levels fall through to the heroes' elements; players at 12 and 10 are ordered without
// looking at the heroes.
int SortByUserLevel(const RowKey& a, const RowKey& b) {
    bool decided = false;
    int missing = friendPassMissingPlayer(a, b, &decided);
    if (decided) return missing;
    if (int r = friendPassHigherFirst(a.player->userLevel, b.player->userLevel)) return r;
    return FilterBaseController::SortByElement(a.hero, b.hero);
}

// The most recently active player comes first; the same timestamps are decided by element.
int SortByUserLastPlay(const RowKey& a, const RowKey& b) {
    bool decided = false;
    int missing = friendPassMissingPlayer(a, b, &decided);
    if (decided) return missing;
    if (int r = friendPassHigherFirst(a.player->lastActiveTs, b.player->lastActiveTs)) return r;
    return FilterBaseController::SortByElement(a.hero, b.hero);
}

// Types 2 and 9 give -1, so the listed 2 goes first. Types 9 and 12 are both unlisted and are
// ordered by element. Two listed types, or a pair with a hero or its data missing, go to the base
// comparer.
int SortByType(const RowKey& a, const RowKey& b) {
    // Missing heroes keep the hero lists' order (first); an unlisted type goes last.
    if (a.hero && a.hero->heroData && b.hero && b.hero->heroData) {
        const bool la = friendPassListedType(a.hero), lb = friendPassListedType(b.hero);
        if (la != lb) return la ? -1 : 1;
        if (!la) return FilterBaseController::SortByElement(a.hero, b.hero);
    }
    return FilterBaseController::SortByType(a.hero, b.hero);
}

RowComparer comparerOf(SortMode mode) {
    switch (mode) {
        case SortMode::Level: return &friendPassSortByLV;
        case SortMode::Rarity: return &friendPassSortByRarity;
        case SortMode::CriticalRate: return &friendPassSortByCriticalRate;
        case SortMode::HP: return &friendPassSortByHp;
        case SortMode::Attack: return &friendPassSortByAtk;
        case SortMode::CriticalPower: return &friendPassSortByCritical;
        case SortMode::Skill: return &friendPassSortBySkill;
        case SortMode::Race: return &friendPassSortByRace;
        case SortMode::Order: return &friendPassSortByOrder;
        case SortMode::ID: return &friendPassSortById;
        // This is the comparer above and not a plain wrapper of the base one, so that unlisted
        // types go last.
        case SortMode::Type: return &SortByType;
        case SortMode::User_Level: return &SortByUserLevel;
        case SortMode::User_LastPlay: return &SortByUserLastPlay;
        // Null makes run leave items.order unset.
        default: return nullptr;
    }
}

void run(FilterBaseController& controller, FilterViewController::ElementType elements, SortMode mode,
         UIBetterGrid* grid, gui::UIScrollView* scrollView, const RowOf& rowOf, const Labeler& labeler) {
    if (!grid || !rowOf) {
        DebugHelper::LogWarning("FriendFilterPass: a filter pass without a grid on " + controller.gameObject()->name());
        // Completion is reported even though no pass ran, so a caller waiting for OnComplete is
        // not left hanging.
        if (controller.OnComplete) controller.OnComplete();
        return;
    }
    FilterBaseController::ListGrid list = FilterBaseController::ListGrid::of(grid, scrollView);
    engine::Ref<UIBetterGrid> ref(grid);
    // Captures a Ref and tests it when the callback runs, in case the grid is gone by then.
    list.afterLayout = [ref] {
        if (UIBetterGrid* g = ref.get()) g->sorting = UIBetterGrid::Sorting::None;
    };
    FilterBaseController::ListItems items;
    // Keeps two cases apart: nullopt for a child that is no row, and a null hero for a row whose
    // player has no leader. The reader is captured by value because rowOf is just a reference to
    // the caller's object.
    items.heroOf = [rowOf](engine::Transform* t) -> std::optional<const UserHero*> {
        std::optional<RowKey> key = rowOf(t);
        if (!key) return std::nullopt;
        return key->hero;
    };
    if (RowComparer cmp = comparerOf(mode))
        // The grid keeps the comparer past the pass; rows are read at each use.
        items.order = [rowOf, cmp](engine::Transform* a, engine::Transform* b) {
            // A child that is no row compares like a row with neither player nor hero, so the
            // comparer gets two keys in any case.
            return cmp(rowOf(a).value_or(RowKey{}), rowOf(b).value_or(RowKey{}));
        };
    if (labeler)
        items.label = [rowOf, labeler, mode](engine::Transform* t) {
            // A child that is no row is skipped, so the labeler can rely on a key but must still
            // allow for null pointers in it.
            if (std::optional<RowKey> key = rowOf(t)) labeler(t, *key, mode);
        };
    controller.runListPass(elements, list, items);
}

}  // namespace FriendFilterPass
