#include "net/ActionBuyProduct.h"

#include "foundation/ObjectExtensions.h"
#include "net/JsonWriter.h"

//@@OVERLOADIMPL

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
    //@@REWARD
    //@@USER
    ActionBase::parseResponse(responseDict);
}
