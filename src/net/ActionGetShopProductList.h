#pragma once
// Lists the in-game shop products of one type.
#include <cstdint>
#include <memory>
#include <optional>

#include "net/ActionBase.h"
#include "net/ShopProduct.h"

class ActionGetShopProductList : public ActionBase {
public:
    std::optional<Value> shopProductList;  // the reply's "sp" list as sent
    std::shared_ptr<ShopProduct> product;  // the first product; none for an empty list

    // A ShopProductType value.
    void setParams(int32_t productType);
    void send();
    void parseResponse(Value& responseDict) override;
};
