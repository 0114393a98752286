/*
 * Requests the products of one store and keeps the returned list for the sender to read.
 */
#include "net/ActionPaymentProductList.h"

#include "net/JsonWriter.h"

void ActionPaymentProductList::setParams(int32_t productType, int32_t storeType, int32_t feature) {
    Value pp = Value::object();
    pp["y"] = productType;
    pp["s"] = storeType;
    // "f" is left out for all values other than 1.
    if (feature == 1) pp["f"] = 1;
    Value i = Value::object();
    i["pp"] = pp;
    Value p = Value::object();
    p["i"] = JsonWriter::Serialize(i);
    setActionParams(p);
}

void ActionPaymentProductList::send() {
    _actionName = ActionName::ACTION_GET_PAYMENT_PRODUCT;
    postRequest(true);
}

void ActionPaymentProductList::parseResponse(Value& responseDict) {
    auto i = responseDict.find("i");
    if (i != responseDict.end() && i->is_object()) {
        auto pp = i->find("pp");
        // Copied before the base handling; a missing or wrongly typed "pp" raises nothing and
        // keeps the earlier list.
        if (pp != i->end() && pp->is_array()) paymentProductList = *pp;
    }
    ActionBase::parseResponse(responseDict);
}
