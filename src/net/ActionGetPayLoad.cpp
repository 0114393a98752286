/*
 * Sends a payment product's id and copies two fields of the reply into strings for the sender.
 * Both are read from the top level of the reply, not from an "i" block.
 */
#include "net/ActionGetPayLoad.h"

#include "foundation/ObjectExtensions.h"

void ActionGetPayLoad::setParams(const std::string& paymentProductId) {
    Value p = Value::object();
    p["c"] = "p";
    p["a"] = "p";
    p["k"] = paymentProductId;
    setActionParams(p);
}

void ActionGetPayLoad::send() {
    _actionName = ActionName::ACTION_GET_PAY_LOAD;
    postRequest(true);
}

void ActionGetPayLoad::parseResponse(Value& responseDict) {
    auto payload = responseDict.find("payment_payload");
    // A missing or null field leaves its string as it was, which is empty on a fresh request.
    if (payload != responseDict.end() && !payload->is_null()) payLoad = ObjectExtensions::ToString(*payload);
    auto product = responseDict.find("product_id");
    if (product != responseDict.end() && !product->is_null()) product_id = ObjectExtensions::ToString(*product);
    ActionBase::parseResponse(responseDict);
}
