/*
 * Turns a purchase into request parameters and feeds the reply to the model store in a fixed
 * order: reward blocks, then the profile, then the base class's parsing. Both setParams overloads
 * build the same kind of request, and either one has to run before send.
 */
#include "net/ActionBuyProduct.h"
#include "net/ResponseParserHelper.h"

#include "foundation/ObjectExtensions.h"
#include "net/JsonWriter.h"

void ActionBuyProduct::setParams(const ShopProduct& product, int32_t quantity) {
    Value p = Value::object();
    p["c"] = "b";
    p["a"] = "b";
    p["p"] = ObjectExtensions::ToInt(Value(product.product_ID));
    p["q"] = quantity;
    // The wanted blocks travel as JSON text inside "i": "us" alone, or "us" and "ui" for an
    // item-priced product.
    Value i = Value::object();
    i["us"] = Value::array();
    if (product.isItemPriced()) i["ui"] = Value::array();
    p["i"] = JsonWriter::Serialize(i);
    setActionParams(p);
}

void ActionBuyProduct::setParams(int32_t productId, int32_t quantity) {
    Value p = Value::object();
    p["c"] = "b";
    p["a"] = "b";
    p["p"] = productId;
    p["q"] = quantity;
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}});
    setActionParams(p);
}

void ActionBuyProduct::send() {
    _actionName = ActionName::ACTION_BUY_PRODUCT;
    postRequest(true);
}

void ActionBuyProduct::parseResponse(Value& responseDict) {
    ResponseParserHelper::updateReward(responseDict);  // its player-state blocks reach the store
    if (auto i = responseDict.find("i"); i != responseDict.end()) ResponseParserHelper::updateUserInfo(*i);
    ActionBase::parseResponse(responseDict);
}
