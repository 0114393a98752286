/*
 * Requests the payment bonuses of one type and rebuilds paymentBonusList from the rows of the
 * reply's "i"."up" before the base class step.
 */
#include "net/ActionGetUserPaymentBonusList.h"

#include "net/ActionReply.h"
#include "net/JsonWriter.h"

void ActionGetUserPaymentBonusList::setParams(int32_t bonusType) {
    Value i = Value::object();
    // Type 3 is sent as {"up": {"type": 3}}; 0 is sent like any other value.
    i["up"] = Value{{"type", bonusType}};
    Value p = Value::object();
    p["i"] = JsonWriter::Serialize(i);
    setActionParams(p);
}

void ActionGetUserPaymentBonusList::send() {
    _actionName = ActionName::ACTION_GET_USER_PAYMENT_BONUS_LIST;
    postRequest(true);
}

void ActionGetUserPaymentBonusList::parseResponse(Value& responseDict) {
    if (Value* info = ActionReply::info(responseDict)) {
        // The list is replaced as a whole; without an "up" list the earlier one stays.
        if (Value* up = ActionReply::listOrNull(*info, "up")) paymentBonusList = ActionReply::rows<PaymentBonusData>(*up, "up", &PaymentBonusData::paymentBonusDict);
    }
    ActionBase::parseResponse(responseDict);
}
