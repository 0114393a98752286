/*
 * Claims message rewards and works from what the reply reports, not from the ids sent:
 * "reward_list" is keyed by message id, and its entries feed one summed bundle and one set of
 * pending changes. parseResponse sets the fields and applies those changes after the whole list
 * has been read, then handles the profile and the base class's parsing.
 */
#include "net/ActionClaimMessageReward.h"
#include "net/ResponseParserHelper.h"

#include "foundation/ObjectExtensions.h"
#include "net/ClaimedStateMerge.h"
#include "net/JsonWriter.h"
#include "platform/engine/Log.h"

void ActionClaimMessageReward::setParams(const std::vector<int32_t>& messageIds) {
    Value p = Value::object();
    p["c"] = "m";
    p["a"] = "g";
    p["u"] = JsonWriter::Serialize(Value(messageIds));
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}});
    setActionParams(p);
}

void ActionClaimMessageReward::send() {
    _actionName = ActionName::ACTION_CLAIM_MESSAGE_REWARD;
    postRequest(true);
}

void ActionClaimMessageReward::parseResponse(Value& responseDict) {
    auto list = responseDict.find("reward_list");
    if (list != responseDict.end()) {
        auto sum = std::make_shared<Reward>();
        std::vector<int32_t> ids;
        ClaimedStateMerge pending;
        if (list->is_object()) {
            for (auto entry = list->begin(); entry != list->end(); ++entry) {
                int32_t id = 0;
                // A key that is not a number is only left out of the claimed ids; the rewards of
                // its entry still count.
                if (ObjectExtensions::tryParseInt32(entry.key(), id))
                    ids.push_back(id);
                else
                    engine::Log::warning("Claimed message id is not a number: " + entry.key());
                const Value& v = entry.value();
                // The id was recorded above, so an entry that is not an object still counts as
                // claimed, just without a reward.
                if (!v.is_object()) continue;
                auto bundle = v.find("reward");
                if (bundle != v.end() && bundle->is_object()) sum->addReward(Reward(std::make_shared<Value>(*bundle)));
                if (auto items = v.find("user_item_list"); items != v.end()) pending.addItems(*items);
                if (auto heroes = v.find("user_hero_list"); heroes != v.end()) pending.addHeroes(*heroes);
            }
        } else {
            engine::Log::warning("Message claim reply: reward_list is not a dictionary");
        }
        // Reached for a malformed list too: claimedMessage then holds an empty list, which differs
        // from none, the state before such a reply.
        rewardClaimed = sum;
        claimedMessage = std::move(ids);
        pending.apply();
    }
    if (auto i = responseDict.find("i"); i != responseDict.end()) ResponseParserHelper::updateUserInfo(*i);
    ActionBase::parseResponse(responseDict);
}
