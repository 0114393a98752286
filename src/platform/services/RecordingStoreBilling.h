#pragma once
// A scriptable store for tests: products are registered, purchases succeed (or fail when
// scripted) at once, each with a receipt JSON and a signature over it under the fake's own
// key, and every call is recorded in order ("query", "purchase <sku> <payload>",
// "consume <token>").
#include <deque>
#include <string>
#include <vector>

#include "platform/services/StoreBilling.h"

namespace services {

class RecordingStoreBilling : public StoreBilling {
public:
    explicit RecordingStoreBilling(std::string signingKey = "recording-store-key");

    void registerProduct(StoreProduct product);
    // The next purchase fails with this error (queued, one per purchase).
    void failNextPurchase(std::string error = "user cancelled");
    // The signature this store gives a receipt text.
    std::string sign(const std::string& receipt) const;
    bool verify(const std::string& receipt, const std::string& signature) const { return sign(receipt) == signature; }

    bool isAvailable() const override { return true; }
    void queryProducts(const std::vector<std::string>& skus, ProductsHandler handler) override;
    void purchase(const std::string& sku, const std::string& developerPayload, PurchaseHandler handler) override;
    bool consume(const std::string& purchaseToken) override;
    std::vector<StorePurchase> ownedPurchases() const override { return owned_; }

    const std::vector<std::string>& calls() const { return calls_; }
    const std::vector<std::string>& consumed() const { return consumed_; }

private:
    std::string key_;
    std::vector<StoreProduct> products_;
    std::deque<std::string> failures_;
    std::vector<StorePurchase> owned_;
    std::vector<std::string> calls_;
    std::vector<std::string> consumed_;
    int orders_ = 0;
};

}  // namespace services
