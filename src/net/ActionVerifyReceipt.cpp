/*
 * Sends a purchase's receipt, signature and product id for checking, then applies the reward block
 * and the profile from the reply. The product and transaction ids stay on the action, so whoever
 * handles the result can tell which purchase it belongs to.
 */
#include "net/ActionVerifyReceipt.h"
#include "net/ResponseParserHelper.h"

#include "foundation/ObjectExtensions.h"
#include "net/JsonWriter.h"

void ActionVerifyReceipt::setParams(const std::string& productId, const std::string& receipt, const std::string& signature,
                                    int32_t storeId, const std::string& transactionId) {
    product_id = productId;
    transactionIdentifier = transactionId;
    Value p = Value::object();
    p["c"] = "p";
    p["a"] = "v";
    p["m"] = storeId;
    p["p"] = productId;
    p["r"] = receipt;
    p["s"] = signature;
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}});
    setActionParams(p);
}

void ActionVerifyReceipt::send() {
    _actionName = ActionName::ACTION_VERIFY_RECEIPT;
    postRequest(true);
}

void ActionVerifyReceipt::parseResponse(Value& responseDict) {
    ResponseParserHelper::updateReward(responseDict);  // its player-state blocks reach the store
    auto price = responseDict.find("ref_price");
    // A missing or null price leaves ref_price without a value, which keeps "no price" apart from
    // an empty text.
    if (price != responseDict.end() && !price->is_null()) ref_price = ObjectExtensions::ToString(*price);
    // Applied after the reward block, so the profile under "i" is the later of the two.
    if (auto i = responseDict.find("i"); i != responseDict.end()) ResponseParserHelper::updateUserInfo(*i);
    ActionBase::parseResponse(responseDict);
}
