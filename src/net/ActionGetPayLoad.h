#pragma once
// Asks the server for the developer payload of one purchase and the store SKU to buy.
#include <string>

#include "net/ActionBase.h"

class ActionGetPayLoad : public ActionBase {
public:
    std::string payLoad;     // "payment_payload"
    std::string product_id;  // "product_id": the store's SKU

    // The payment product's payment_product_id.
    void setParams(const std::string& paymentProductId);
    void send();
    void parseResponse(Value& responseDict) override;
};
