/*
 * Turns each UI_FriendNode row into a FriendFilterPass::RowKey and lets the shared friend pass do
 * the filtering and sorting. Filter runs the base class's step first and then the element step,
 * which hands the grid, the scroll view and the row reader to FriendFilterPass::run. The static
 * comparers build their keys with the same function and take their order from comparerOf, so
 * comparing two rows directly agrees with what a pass uses for that mode.
 */
#include "social/FriendDetailLayerFilterController.h"

#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIScrollView.h"
#include "social/FriendFilterPass.h"
#include "social/UI_FriendNode.h"
#include "ui/UIBetterGrid.h"

namespace {

// A null row, or one without a player, gives a key with both pointers null. The pointers are
// borrowed from the row's player, so a key must not outlive it.
FriendFilterPass::RowKey friendDetailFilterKey(const UI_FriendNode* row) {
    FriendFilterPass::RowKey k;
    if (!row || !row->userFriend) return k;
    k.player = row->userFriend.get();
    k.hero = row->userFriend->userHero.get();
    return k;
}

// Nullopt means the child is no friend row at all; a row that merely lacks a player still yields
// an (empty) key.
std::optional<FriendFilterPass::RowKey> friendDetailFilterRowOf(engine::Transform* t) {
    auto* row = t ? t->gameObject()->getComponent<UI_FriendNode>() : nullptr;
    if (!row) return std::nullopt;
    return friendDetailFilterKey(row);
}

}  // namespace

void FriendDetailLayerFilterController::Filter(ElementType elements, SortMode sortMode) {
    FilterBaseController::Filter(elements, sortMode);
    FilterByElements(elements, sortMode);
}

void FriendDetailLayerFilterController::FilterByElements(ElementType elements, SortMode sortMode) {
    // The null labeler makes run leave the label step unset.
    FriendFilterPass::run(*this, elements, sortMode, uiGrid.get(), scrollView.get(), &friendDetailFilterRowOf, nullptr);
}

// MODE must have a case in comparerOf, because the returned pointer is called directly; each mode
// used below has one.
#define QB_FRIEND_DETAIL_COMPARER(NAME, MODE)                                                     \
    int FriendDetailLayerFilterController::NAME(const UI_FriendNode* a, const UI_FriendNode* b) { \
        return FriendFilterPass::comparerOf(SortMode::MODE)(friendDetailFilterKey(a), friendDetailFilterKey(b)); \
    }
QB_FRIEND_DETAIL_COMPARER(SortByLV, Level)
QB_FRIEND_DETAIL_COMPARER(SortByRarity, Rarity)
QB_FRIEND_DETAIL_COMPARER(SortByCriticalRate, CriticalRate)
QB_FRIEND_DETAIL_COMPARER(SortByHp, HP)
QB_FRIEND_DETAIL_COMPARER(SortByAtk, Attack)
QB_FRIEND_DETAIL_COMPARER(SortByCritical, CriticalPower)
QB_FRIEND_DETAIL_COMPARER(SortBySkill, Skill)
QB_FRIEND_DETAIL_COMPARER(SortByRace, Race)
QB_FRIEND_DETAIL_COMPARER(SortByOrder, Order)
QB_FRIEND_DETAIL_COMPARER(SortById, ID)
QB_FRIEND_DETAIL_COMPARER(SortByType, Type)
QB_FRIEND_DETAIL_COMPARER(SortByUserLevel, User_Level)
QB_FRIEND_DETAIL_COMPARER(SortByUserLastPlay, User_LastPlay)
#undef QB_FRIEND_DETAIL_COMPARER
