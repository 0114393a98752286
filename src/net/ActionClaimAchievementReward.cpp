/*
 * Claims a list of achievements and looks up the reply's results by the ids that were sent, so
 * achievementIdList has to stay as setParams left it until the reply is parsed. parseResponse
 * gathers bundles, item and hero changes and the next step in locals, then publishes the fields
 * and applies the merge, and finally passes on the profile and the reply itself.
 */
#include "net/ActionClaimAchievementReward.h"
#include "net/ResponseParserHelper.h"

#include <algorithm>

#include "net/ClaimedStateMerge.h"
#include "net/JsonWriter.h"

void ActionClaimAchievementReward::setParams(const std::vector<int32_t>& achievementIds) {
    achievementIdList = achievementIds;
    Value p = Value::object();
    p["c"] = "a";
    p["a"] = "g";
    p["l"] = JsonWriter::Serialize(Value(achievementIds));
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}});
    setActionParams(p);
}

void ActionClaimAchievementReward::send() {
    _actionName = ActionName::ACTION_CLAIM_ACHIEVEMENT_REWARD;
    postRequest(true);
}

void ActionClaimAchievementReward::parseResponse(Value& responseDict) {
    // The fields belong to this reply alone: one without results must neither present the
    // last claim's reward nor slide in its next step.
    rewardClaimed.reset();
    claimedRewardList.clear();
    nextAchievementData.reset();
    auto results = responseDict.find("claim_result_list");
    if (results != responseDict.end()) {
        auto sum = std::make_shared<Reward>();
        std::map<int32_t, std::shared_ptr<Reward>> perId;
        ClaimedStateMerge pending;
        // Kept aside with the rest, so a bad entry fails the reply without changing anything.
        std::shared_ptr<AchievementData> next;
        // A result list that is not an object counts as zero entries, so the claim ends with an
        // empty sum, no rewards per id and no next step.
        size_t count = results->is_object() ? results->size() : 0;
        for (size_t index = 0; index < count && index < achievementIdList.size(); ++index) {
            int32_t id = achievementIdList[index];
            // Results are keyed by the id as decimal text, so id 12 looks up "12". The walk
            // follows the order of the requested ids, which decides whose "next" is kept.
            auto entry = results->find(std::to_string(id));
            if (entry == results->end() || !entry->is_object()) continue;
            auto block = entry->find("reward");
            if (block != entry->end() && block->is_object()) {
                auto bundle = block->find("reward");
                if (bundle != block->end() && bundle->is_object()) {
                    auto reward = std::make_shared<Reward>(std::make_shared<Value>(*bundle));
                    sum->addReward(reward);
                    perId[id] = reward;
                }
                // The item and hero lists sit beside the inner bundle, so they are collected even
                // when the entry has no bundle.
                if (auto items = block->find("user_item_list"); items != block->end()) pending.addItems(*items);
                if (auto heroes = block->find("user_hero_list"); heroes != block->end()) pending.addHeroes(*heroes);
            }
            // Cleared for each entry processed: if the first has a "next" and the second has none,
            // the result is no next step.
            next = nullptr;
            if (auto n = entry->find("next"); n != entry->end() && !n->is_null()) {
                next = std::make_shared<AchievementData>();
                if (n->is_object()) next->achievementDict = std::make_shared<Value>(*n);
                next->init(true);
            }
        }
        rewardClaimed = sum;
        claimedRewardList = std::move(perId);
        nextAchievementData = std::move(next);
        pending.apply();
    }
    if (auto i = responseDict.find("i"); i != responseDict.end()) ResponseParserHelper::updateUserInfo(*i);
    ActionBase::parseResponse(responseDict);
}
