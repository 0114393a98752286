/*
 * Works out what the friend screens show and keeps track of requests without an answer. Reply
 * entries are filtered by cleanFriendEntries, while split sorts the stored players and drops
 * unreadable ones again, so one bad player does not cost the others in either step. The product
 * functions search the stored products and read their numbers, with 0 as the fallback.
 * FriendPostingList ties a request to its account until the account is removed or the list is
 * cleared.
 */
#include "social/FriendListRules.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "net/ActionBase.h"
#include "net/InfoController.h"
#include "net/ShopProduct.h"

// The tabs share their players with the stored list and do not copy them, so a change made through
// a tab is seen there too. A null list gives three empty tabs.
FriendListRules::Tabs FriendListRules::split(const UserFriendList* list) {
    Tabs tabs;
    if (!list) return tabs;
    for (const auto& f : *list) {
        if (!f) continue;
        try {
            f->init(false);
        } catch (const std::exception& e) {
            DebugHelper::LogError(std::string("FriendListRules: a stored player cannot be read: ") + e.what());
            continue;
        }
        switch (f->friendStatus) {
            case UserFriend::FriendStatus::Friend: tabs.friends.push_back(f); break;
            case UserFriend::FriendStatus::Being_invited: tabs.requests.push_back(f); break;
            case UserFriend::FriendStatus::Invited: tabs.invited.push_back(f); break;
            default: break;
        }
    }
    return tabs;
}

// Counts through split, so the number matches the rows of the friends tab, with unreadable players
// left out of both.
int FriendListRules::friendCount(const UserFriendList* list) { return static_cast<int>(split(list).friends.size()); }

std::string FriendListRules::amountText(int total, int limit) { return std::to_string(total) + "/" + std::to_string(limit); }

std::string FriendListRules::spacedAmountText(int total, int limit) {
    return std::to_string(total) + " / " + std::to_string(limit);
}

std::optional<Value> FriendListRules::cleanFriendEntries(const Value& userFriendList) {
    if (!userFriendList.is_array()) {
        DebugHelper::LogError("FriendListLayer: the friend-list reply has no \"i\".\"uf\" list; the shown list is kept");
        return std::nullopt;
    }
    Value kept = Value::array();
    size_t index = 0;
    for (const auto& e : userFriendList) {
        // The index goes up before an entry can be skipped, so the log names its place in the
        // reply and not in the cleaned list.
        const std::string at = "FriendListLayer: friend entry " + std::to_string(index++);
        if (!e.is_object()) {
            DebugHelper::LogError(at + " is not an object; skipped");
            continue;
        }
        auto id = e.find("account_id");
        int32_t parsed = 0;
        // The missing-key test comes first, so the iterator is not read at the end. A string such
        // as "1001" passes and "abc" does not.
        if (id == e.end() || !(id->is_number_integer() ||
                               (id->is_string() && ObjectExtensions::tryParseInt32(id->get<std::string>(), parsed)))) {
            DebugHelper::LogError(at + " has no numeric \"account_id\"; skipped");
            continue;
        }
        // A player the models cannot read is left out rather than ending the whole reply.
        try {
            // A throwaway player built on a copy: if reading it throws, the entry is dropped, and
            // otherwise the untouched original is kept.
            UserFriend probe;
            probe.userFriendDataDict = std::make_shared<Value>(e);
            probe.init(true);
        } catch (const std::exception& ex) {
            DebugHelper::LogError(at + " cannot be read: " + ex.what() + "; skipped");
            continue;
        }
        kept.push_back(e);
    }
    return kept;
}

std::shared_ptr<ShopProduct> FriendListRules::friendLimitProduct() {
    auto products = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopProduct>>();
    if (!products) return nullptr;
    for (const auto& p : *products) {
        if (!p) continue;
        p->init(false);
        int32_t id = 0;
        // The id is stored as text, so it is parsed before the comparison.
        if (ObjectExtensions::tryParseInt32(p->product_ID, id) && id == 1) return p;
    }
    return nullptr;
}

namespace {

// A missing dictionary, a missing key and an unreadable value all give 0, so callers cannot tell
// these from a real 0.
int32_t friendRulesNumber(const std::shared_ptr<Value>& dict, const char* key) {
    if (!dict || !dict->is_object()) return 0;
    auto it = dict->find(key);
    if (it == dict->end()) return 0;
    int32_t v = 0;
    if (ObjectExtensions::tryParseInt32(ObjectExtensions::ToString(*it), v)) return v;
    return 0;
}

}  // namespace

int32_t FriendListRules::productCredit(const ShopProduct* product) {
    return product ? friendRulesNumber(product->requirementDict, "credit") : 0;
}

int32_t FriendListRules::productFriendLimit(const ShopProduct* product) {
    return product ? friendRulesNumber(product->rewardDict, "friend_limit") : 0;
}

void FriendPostingList::add(std::shared_ptr<ActionBase> request, int32_t accountId) {
    entries_.push_back({std::move(request), accountId});
}

// With accounts 5, 7, 5, removing 5 leaves one entry and returns 3 - 1 = 2. An unknown account
// returns 0. The list's hold on the removed requests ends here.
int FriendPostingList::removeAccount(int32_t accountId) {
    auto before = entries_.size();
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.accountId == accountId; }),
                   entries_.end());
    return static_cast<int>(before - entries_.size());
}

// Ids come in the order they were added, with repeats kept.
std::vector<int32_t> FriendPostingList::accountIds() const {
    std::vector<int32_t> out;
    for (const auto& e : entries_) out.push_back(e.accountId);
    return out;
}

std::string FriendPostingList::idsText(const std::vector<int32_t>& ids) {
    std::string out;
    for (int32_t id : ids) out += std::to_string(id) + ", ";
    return out;
}
