/*
 * Requests the shop products of one type and keeps the reply's "i"."sp" list as it came, with its
 * first entry also built as a ShopProduct. Sending clears that product but not the list.
 */
#include "net/ActionGetShopProductList.h"

#include "net/JsonWriter.h"

void ActionGetShopProductList::setParams(int32_t productType) {
    Value i = Value::object();
    i["sp"] = Value{{"type", productType}};
    Value p = Value::object();
    p["i"] = JsonWriter::Serialize(i);
    setActionParams(p);
}

void ActionGetShopProductList::send() {
    product = nullptr;
    _actionName = ActionName::ACTION_GET_SHOP_PRODUCT;
    postRequest(true);
}

void ActionGetShopProductList::parseResponse(Value& responseDict) {
    auto i = responseDict.find("i");
    if (i != responseDict.end() && i->is_object()) {
        auto sp = i->find("sp");
        if (sp != i->end() && sp->is_array()) {
            // Set for an empty list as well, which tells it from a reply without "sp", where the
            // optional is left alone.
            shopProductList = *sp;
            if (!sp->empty()) {
                auto first = std::make_shared<ShopProduct>();
                // The entry is copied, so the product does not point into the reply.
                first->productDict = std::make_shared<Value>((*sp)[0]);
                first->init(true);
                product = first;
            }
        }
    }
    ActionBase::parseResponse(responseDict);
}
