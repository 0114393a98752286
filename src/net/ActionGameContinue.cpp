/*
 * Posts the game and map ids with an empty "us" list in "i", then reads the price and applies the
 * player block before the base handling.
 */
#include "net/ActionGameContinue.h"

#include "net/DictReader.h"
#include "net/JsonWriter.h"
#include "net/ResponseParserHelper.h"

void ActionGameContinue::setParams(int32_t userGameId, int32_t mapId) {
    Value p{{"c", "g"}, {"a", "r"}};
    p["g"] = userGameId;
    p["m"] = mapId;
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}});
    setActionParams(p);
}

void ActionGameContinue::send() {
    _actionName = ActionName::ACTION_GAMECONTINUE;
    postRequest(true);
}

void ActionGameContinue::parseResponse(Value& responseDict) {
    int32_t price = -1;
    // A missing key throws here, before the player block is applied; a null value leaves the price
    // at -1.
    const Value& requirement = DictReader::require(responseDict, "continue_requirement");
    if (!requirement.is_null()) price = DictReader::toInt(requirement, "credit");
    if (auto info = responseDict.find("i"); info != responseDict.end() && info->is_object())
        ResponseParserHelper::updateUserInfo(*info);
    continueReuireCredits = price;
    ActionBase::parseResponse(responseDict);
}
