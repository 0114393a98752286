/*
 * Sends a star id and takes the chip rate, the reward and the profile from the reply before
 * ActionBase gets it.
 */
#include "net/ActionStarDetermine.h"

#include "net/ActionReply.h"
#include "net/DictReader.h"
#include "net/ResponseParserHelper.h"

void ActionStarDetermine::setParams(int32_t starId) {
    Value p = Value::object();
    p["c"] = "s";
    p["a"] = "d";
    p["s"] = starId;
    // "i" travels as JSON text, here {"us":[]}, not as a nested object.
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}});
    setActionParams(p);
}

void ActionStarDetermine::send() {
    _actionName = ActionName::ACTION_STAR_DETERMINE;
    postRequest(true);
}

void ActionStarDetermine::parseResponse(Value& responseDict) {
    reward_chip_rate = 0;  // this reply's rate alone
    if (responseDict.contains("reward_chip_rate")) reward_chip_rate = DictReader::toInt(responseDict, "reward_chip_rate");
    determineReward = ResponseParserHelper::updateReward(responseDict);
    // Runs after updateReward, so the profile under "i" is applied later than one embedded in the
    // reward block.
    if (Value* info = ActionReply::info(responseDict)) ResponseParserHelper::updateUserInfo(*info);
    ActionBase::parseResponse(responseDict);
}
