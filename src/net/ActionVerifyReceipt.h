#pragma once
// Hands a store receipt to the server, which credits the purchase once; the reply's reward
// block and profile go into the model store.
#include <cstdint>
#include <optional>
#include <string>

#include "net/ActionBase.h"

class ActionVerifyReceipt : public ActionBase {
public:
    std::string product_id;             // the store SKU, sent as "p"
    std::string transactionIdentifier;  // kept on the client only
    std::optional<std::string> ref_price;  // the reply's reference price in US dollars

    // Store id: 1 App Store, 2 Google Play. The signature is empty for the App Store.
    void setParams(const std::string& productId, const std::string& receipt, const std::string& signature, int32_t storeId,
                   const std::string& transactionId);
    void send();
    void parseResponse(Value& responseDict) override;
};
