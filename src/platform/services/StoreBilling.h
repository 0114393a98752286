#pragma once
// The phone's store billing as the game uses it: products looked up by SKU, a purchase of
// a SKU that carries the developer payload the server issued, the purchase's receipt (the
// store's JSON text and its signature), consumption once the server has credited it, and
// the list of owned purchases not consumed yet.
//
// One process-wide instance: the headless default (no store: every purchase fails) unless
// a platform or a test installs another with StoreBilling::install.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {

struct StoreProduct {
    std::string sku;
    std::string title;
    std::string price;  // the store's price text, as shown to the player
};

struct StorePurchase {
    std::string sku;
    std::string developerPayload;
    std::string orderId;
    std::string purchaseToken;  // what consumption names
    std::string receipt;        // the store's purchase JSON, exactly as issued
    std::string signature;      // the store's signature over `receipt`
};

struct StorePurchaseResult {
    bool success = false;
    StorePurchase purchase;        // on success
    std::string developerPayload;  // always: the payload the attempt carried
    std::string error;             // on failure
};

class StoreBilling {
public:
    using ProductsHandler = std::function<void(const std::vector<StoreProduct>&)>;
    using PurchaseHandler = std::function<void(const StorePurchaseResult&)>;

    virtual ~StoreBilling() = default;

    virtual bool isAvailable() const = 0;
    // The products known for the SKUs, in the order asked; unknown SKUs are left out.
    virtual void queryProducts(const std::vector<std::string>& skus, ProductsHandler handler) = 0;
    // Starts a purchase; the handler runs once with the outcome.
    virtual void purchase(const std::string& sku, const std::string& developerPayload, PurchaseHandler handler) = 0;
    // Marks a purchase as delivered; false when the store does not own it (any more).
    virtual bool consume(const std::string& purchaseToken) = 0;
    // Purchases that were paid for but not consumed yet.
    virtual std::vector<StorePurchase> ownedPurchases() const = 0;

    static StoreBilling& get();
    // Installs the billing in use; none puts the headless default back.
    static void install(std::shared_ptr<StoreBilling> billing);
};

// No store on this device: nothing is known or owned, every purchase fails at once.
class HeadlessStoreBilling : public StoreBilling {
public:
    bool isAvailable() const override { return false; }
    void queryProducts(const std::vector<std::string>& skus, ProductsHandler handler) override;
    void purchase(const std::string& sku, const std::string& developerPayload, PurchaseHandler handler) override;
    bool consume(const std::string& purchaseToken) override;
    std::vector<StorePurchase> ownedPurchases() const override { return {}; }
};

}  // namespace services
