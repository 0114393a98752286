#pragma once
// The plain rules under the friend screens: the split of the stored friend list into the
// three tabs, the count texts, the cleaning of a friend-list reply, the friend-limit
// product, and the bookkeeping of removals and withdrawals still unanswered.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "net/UserFriend.h"

class ActionBase;
class ShopProduct;

class FriendListRules {
public:
    using Players = std::vector<std::shared_ptr<UserFriend>>;
    struct Tabs {
        Players friends;   // Friend
        Players requests;  // Being_invited: the other player asked
        Players invited;   // Invited: this player asked
    };
    // NotFriend and unknown statuses are not shown.
    static Tabs split(const UserFriendList* list);
    // Stored players whose status is Friend (0 without a list).
    static int friendCount(const UserFriendList* list);
    // "12/30" (the friend screen, the invite-one screen).
    static std::string amountText(int total, int limit);
    // "12 / 30" (the confirmation and add-friend screens).
    static std::string spacedAmountText(int total, int limit);

    // The entries of a friend-list reply that can be shown: each an object with a numeric
    // "account_id" and the fields a player needs. Each other entry is logged and left out.
    // None (logged) when the reply has no list.
    static std::optional<Value> cleanFriendEntries(const Value& userFriendList);

    // The first stored product whose id reads as the integer 1 (none when missing).
    static std::shared_ptr<ShopProduct> friendLimitProduct();
    // Its "credit" requirement and "friend_limit" reward (0 when missing).
    static int32_t productCredit(const ShopProduct* product);
    static int32_t productFriendLimit(const ShopProduct* product);
};

// Removals or withdrawals sent and not yet answered.
class FriendPostingList {
public:
    void add(std::shared_ptr<ActionBase> request, int32_t accountId);
    // Takes out every entry of the account; returns how many.
    int removeAccount(int32_t accountId);
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }
    std::vector<int32_t> accountIds() const;
    // The ids, each followed by ", " (the debug log's form).
    static std::string idsText(const std::vector<int32_t>& ids);

private:
    struct Entry {
        std::shared_ptr<ActionBase> request;
        int32_t accountId = 0;
    };
    std::vector<Entry> entries_;
};
