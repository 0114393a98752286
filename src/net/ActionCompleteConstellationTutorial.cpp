/*
 * Reports the finished tutorial group and keeps a copy of the reply's reward map on the action.
 * Nothing here applies that reward to the model store.
 */
#include "net/ActionCompleteConstellationTutorial.h"

#include "net/DictReader.h"
#include "net/Reward.h"

void ActionCompleteConstellationTutorial::setParams(int32_t group) {
    setActionParams(Value{{"c", "u"}, {"a", "e"}, {"g", group}});
}

void ActionCompleteConstellationTutorial::send() {
    _actionName = ActionName::ACTION_COMPLETE_CONSTELLATION_TUTORIAL;
    postRequest(true);
}

void ActionCompleteConstellationTutorial::parseResponse(Value& reply) {
    completeTutoReward.reset();  // this reply's reward alone
    // The key is required but its value need not be an object; otherwise completeTutoReward stays
    // empty and parsing continues.
    const Value& reward = DictReader::require(reply, "reward");
    if (reward.is_object()) completeTutoReward = std::make_shared<Reward>(std::make_shared<Value>(reward));
    ActionBase::parseResponse(reply);
}
