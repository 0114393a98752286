#include "net/ActionGetUserPaymentBonusList.h"

#include "net/JsonWriter.h"

void ActionGetUserPaymentBonusList::setParams(int32_t bonusType) {
    Value i = Value::object();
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
    // The payment bonus rows (PaymentBonusData) are built here once their model exists; until then the reply
    // only runs the base handling.
    ActionBase::parseResponse(responseDict);
}
