/*
 * Sends the evolution of one hero, then applies the evolved hero, the profile and the items from
 * the reply. The last two come back because setParams asks for "us" and "ui" along with the
 * action.
 */
#include "net/ActionHeroEvolution.h"

#include "foundation/DebugHelper.h"
#include "net/ActionReply.h"
#include "net/ResponseParserHelper.h"

void ActionHeroEvolution::setParams(int32_t userHeroId, int32_t evolveId) {
    DebugHelper::Log("Hero " + std::to_string(userHeroId) + " is going to evolve with evolveId " + std::to_string(evolveId));
    Value p = Value::object();
    p["c"] = "h";
    p["a"] = "e";
    // "v" takes the evolution's id and "h" the player's own hero, the reverse of the argument
    // order.
    p["v"] = evolveId;
    p["h"] = userHeroId;
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}, {"ui", Value::array()}});
    setActionParams(p);
}

void ActionHeroEvolution::send() {
    _actionName = ActionName::ACTION_HERO_EVOLUTION;
    postRequest(true);
}

void ActionHeroEvolution::parseResponse(Value& responseDict) {
    // Reads the top level of the reply, so the hero is updated even when there is no "i" block.
    evolvedUserHeroId = ResponseParserHelper::updateUserHero(responseDict, true);
    if (Value* info = ActionReply::info(responseDict)) {
        ResponseParserHelper::updateUserInfo(*info);
        ResponseParserHelper::updateUserItem(*info);
    }
    ActionBase::parseResponse(responseDict);
}
