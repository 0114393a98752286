#pragma once
// Lists the real-money products of one store; the sender builds and stores the product rows.
#include <cstdint>
#include <optional>

#include "net/ActionBase.h"

class ActionPaymentProductList : public ActionBase {
public:
    // The reply's "pp" list as sent; none until a reply carries it.
    std::optional<Value> paymentProductList;

    // Product type, store type (1 App Store, 2 Google Play), feature (1: limited packs).
    void setParams(int32_t productType, int32_t storeType, int32_t feature);
    void send();
    void parseResponse(Value& responseDict) override;
};
