#pragma once
// Buys a shop product with premium currency or coins; the reward block and profile of the
// reply go into the model store.
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"
#include "net/ShopProduct.h"

class ActionBuyProduct : public ActionBase {
public:
    // A shop product: asks for the items too when the product is priced in items.
    void setParams(const ShopProduct& product, int32_t quantity);
    // A product known by its id: asks for the profile alone.
    void setParams(int32_t productId, int32_t quantity);
    void send();
    void parseResponse(Value& responseDict) override;
};
