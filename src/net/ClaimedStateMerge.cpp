/*
 * Gathers rows from several claimed entries in two pending lists and hands them to the response
 * parser in one go. Each add drops the pending rows with the same id before appending, so the last
 * row given wins, and nothing reaches the store until apply runs. Apply is const and leaves the
 * lists filled, so a second call merges the same rows again. The single-claim path is static and
 * does not touch the pending lists.
 */
#include "net/ClaimedStateMerge.h"
#include "net/ResponseParserHelper.h"

#include "foundation/ObjectExtensions.h"
#include "platform/engine/Log.h"

namespace {

// The key's text form, or none when the row lacks it.
bool keyText(const Value& row, const char* key, std::string& out) {
    if (!row.is_object()) return false;
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) return false;
    out = ObjectExtensions::ToString(*it);
    return true;
}

// Copies the rows to keep into a new array and moves it over the old one, so nothing is erased
// while the loop runs. A row without a usable key stays.
void removeRows(Value& pending, const char* key, const std::string& id) {
    Value kept = Value::array();
    for (auto& row : pending) {
        std::string other;
        if (!(keyText(row, key, other) && other == id)) kept.push_back(row);
    }
    pending = std::move(kept);
}

}  // namespace

void ClaimedStateMerge::addItems(const Value& userItemList) {
    if (!userItemList.is_array()) return;
    for (const auto& row : userItemList) {
        std::string id;
        if (!keyText(row, "user_item_id", id)) {
            engine::Log::warning("Claimed item row without user_item_id skipped");
            continue;
        }
        // Removal comes before the quantity test: qty 2 and then qty 0 for the same id leaves
        // nothing pending. A missing or null qty acts like 0.
        removeRows(items_, "user_item_id", id);
        auto qty = row.find("qty");
        if (qty != row.end() && !qty->is_null() && ObjectExtensions::ToInt(*qty) >= 1) items_.push_back(row);
    }
}

void ClaimedStateMerge::addHeroes(const Value& userHeroList) {
    if (!userHeroList.is_array()) return;
    for (const auto& row : userHeroList) {
        std::string id;
        if (!keyText(row, "user_hero_id", id)) {
            engine::Log::warning("Claimed hero row without user_hero_id skipped");
            continue;
        }
        removeRows(heroes_, "user_hero_id", id);
        heroes_.push_back(row);
    }
}

void ClaimedStateMerge::apply() const {
    if (!items_.empty()) {
        Value block = Value::object();
        block["user_item_list"] = items_;
        ResponseParserHelper::updateUserItem(block);
    }
    if (!heroes_.empty()) {
        Value block = Value::object();
        block["user_hero_list"] = heroes_;
        ResponseParserHelper::updateUserHeroes(block, true);  // new kinds join the seen-hero record
    }
}

std::shared_ptr<Reward> ClaimedStateMerge::applyClaimReward(Value& responseDict) {
    auto block = responseDict.find("reward");
    if (block == responseDict.end() || !block->is_object()) return nullptr;
    // The bundle alone, read before the parser empties the blocks its models consume.
    std::shared_ptr<Value> bundle;
    if (auto inner = block->find("reward"); inner != block->end() && inner->is_object()) bundle = std::make_shared<Value>(*inner);
    auto reward = ResponseParserHelper::updateReward(responseDict);
    if (!reward) return nullptr;
    // Replaces whatever dictionary the parser set, even with null when the block has no inner
    // "reward".
    reward->rewardDict = bundle;
    return reward;
}
