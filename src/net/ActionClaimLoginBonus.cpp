#include "net/ActionClaimLoginBonus.h"

#include "net/DictReader.h"
#include "net/JsonWriter.h"
#include "net/ResponseParserHelper.h"
#include "net/Reward.h"

void ActionClaimLoginBonus::setParams() {
    setActionParams(Value{{"c", "u"}, {"a", "g"}, {"i", JsonWriter::Serialize(Value{{"ub", Value::array()}})}});
}

void ActionClaimLoginBonus::send() {
    _actionName = ActionName::ACTION_CLAIM_LOGIN_BONUS;
    postRequest(true);
}

void ActionClaimLoginBonus::parseResponse(Value& reply) {
    // The reward belongs to this reply alone: a reply without one must not present the
    // last claim's.
    rewardClaimed.reset();
    userHeroList.reset();
    if (DictReader::require(reply, "reward").is_object()) {
        std::shared_ptr<ModelList<UserHero>> heroes;
        rewardClaimed = ResponseParserHelper::updateReward(reply, heroes);
        // The bonus itself is the inner "reward" of the block.
        const Value& outer = reply["reward"];
        auto inner = outer.find("reward");
        if (rewardClaimed)
            rewardClaimed->rewardDict =
                inner != outer.end() && inner->is_object() ? std::make_shared<Value>(*inner) : nullptr;
        userHeroList = heroes;
    }
    if (reply.contains("i")) ResponseParserHelper::updateUserLoginBonusInfo(reply["i"]);
    ActionBase::parseResponse(reply);
}
