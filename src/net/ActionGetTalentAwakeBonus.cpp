/*
 * Asks for the "ab" block and reads the two bonuses from its "fail" and "shop" entries before the
 * base class gets the reply.
 */
#include "net/ActionGetTalentAwakeBonus.h"

#include "foundation/Exceptions.h"
#include "net/ActionReply.h"
#include "net/DictReader.h"

void ActionGetTalentAwakeBonus::setParams() {
    setActionParams(Value{{"i", JsonWriter::Serialize(Value{{"ab", Value::array()}})}});
}

void ActionGetTalentAwakeBonus::send() {
    _actionName = ActionName::ACTION_GET_TALENT_AWAKE_BONUS;
    postRequest(true);
}

void ActionGetTalentAwakeBonus::parseResponse(Value& responseDict) {
    DictReader::require(responseDict, "i");
    if (Value* info = ActionReply::info(responseDict)) {
        if (Value* ab = ActionReply::objectOrNull(*info, "ab")) {
            // The keys are tested separately: a block with just "shop" sets creditBonus and leaves
            // failureBonus at its former value, 0 at first.
            if (ab->contains("fail")) failureBonus = DictReader::toFloat(*ab, "fail");
            if (ab->contains("shop")) creditBonus = DictReader::toFloat(*ab, "shop");
        }
    }
    ActionBase::parseResponse(responseDict);
}
