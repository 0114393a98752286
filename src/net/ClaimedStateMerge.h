#pragma once
// What the claim replies share: the changed items and heroes of several claimed entries,
// gathered so that each item or hero is merged into the store once, with its latest row,
// and the reward block of a single claim applied with the bundle kept apart from the
// player-state blocks that travel with it.
#include <memory>

#include "foundation/Value.h"
#include "net/Reward.h"

class ClaimedStateMerge {
public:
    // Each element replaces every pending row with the same "user_item_id"; a row whose
    // "qty" is below 1 only removes. Anything but a list is ignored.
    void addItems(const Value& userItemList);
    // Each element replaces every pending row with the same "user_hero_id".
    void addHeroes(const Value& userHeroList);
    const Value& pendingItems() const { return items_; }
    const Value& pendingHeroes() const { return heroes_; }
    // Merges the pending rows into the stored items and heroes (new kinds of hero are
    // recorded as seen).
    void apply() const;

    // The claim handling of a single-bundle claim: when the reply's "reward" is a
    // dictionary, applies the block to the store and returns its bundle, whose dictionary
    // is the block's inner "reward" (none when that is not a dictionary); otherwise none.
    static std::shared_ptr<Reward> applyClaimReward(Value& responseDict);

private:
    Value items_ = Value::array();
    Value heroes_ = Value::array();
};
