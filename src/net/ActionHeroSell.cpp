/*
 * Sends the ids of the heroes to sell and applies the reward from the reply. The stored hero list
 * is not touched here; the ids are kept for the code that removes them.
 */
#include "net/ActionHeroSell.h"

#include "foundation/DebugHelper.h"
#include "net/ActionReply.h"
#include "net/ResponseParserHelper.h"

void ActionHeroSell::setParams(const std::vector<int32_t>& userHeroIdList) {
    DebugHelper::Log("Sell Heroes : " + ActionReply::joined(userHeroIdList));
    userHeroIds_ = userHeroIdList;
    Value p = Value::object();
    p["c"] = "h";
    p["a"] = "s";
    p["h"] = ActionReply::idListJson(userHeroIdList);
    setActionParams(p);
}

void ActionHeroSell::send() {
    _actionName = ActionName::ACTION_HEROSELL;
    postRequest(true);
}

void ActionHeroSell::parseResponse(Value& responseDict) {
    // Takes the whole reply, as this request asks for no "i" block.
    ResponseParserHelper::updateReward(responseDict);
    ActionBase::parseResponse(responseDict);
}
