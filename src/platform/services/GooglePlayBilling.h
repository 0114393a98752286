#pragma once
// The Google Play billing plugin as the shop uses it: one client for the application.
//
//   registerSku(sku)          the next details retrieval queries it (registered SKUs are
//                             queried in registration order, each once)
//   connect(publicKeyBase64)  set-up with the application's billing key; setupFinished
//                             follows, also when the set-up fails
//   retrieveProductDetails()  productDetailsRetrieved follows; after a success the
//                             inventory holds the details the store returned and the
//                             purchases it still holds
//   purchase(sku, payload)    purchaseFinished follows; on failure or cancel the result's
//                             purchase record still names the SKU and the payload the
//                             plugin reports (possibly empty)
//   consume(sku)              the store forgets the held purchase of the SKU; no event
//
// Every event carries a BillingResult and arrives on a later frame on the main thread,
// never inside the call that caused it (see StoreEvent for the dispatch rules).
//
// The headless default has no store: set-up, retrieval and every purchase fail with a
// clear message; nothing is sold.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/StoreEvent.h"

namespace services {

// The store's response codes; 0 and only 0 is success.
namespace BillingResponse {
inline constexpr int Ok = 0;
inline constexpr int UserCanceled = 1;
inline constexpr int ServiceUnavailable = 2;
inline constexpr int BillingUnavailable = 3;
inline constexpr int ItemUnavailable = 4;
inline constexpr int DeveloperError = 5;
inline constexpr int Error = 6;
inline constexpr int ItemAlreadyOwned = 7;
inline constexpr int ItemNotOwned = 8;
}  // namespace BillingResponse

struct Purchase {
    std::string sku;
    std::string purchaseData;  // the store's JSON text, passed on unread
    std::string signature;     // base64 RSA-SHA256 signature of purchaseData
    std::string developerPayload;
    bool operator==(const Purchase&) const = default;
};

struct BillingResult {
    int responseCode = BillingResponse::Error;
    std::string message;
    std::optional<Purchase> purchase;
    bool isSuccess() const { return responseCode == BillingResponse::Ok; }
    bool isFailure() const { return !isSuccess(); }
};

struct SkuDetails {
    std::string sku;
    std::string title;
    std::string description;
    std::string price;          // the store's localised price text ("NT$90.00")
    std::string currencyCode;   // ISO 4217
    int64_t priceAmountMicros = 0;
    bool operator==(const SkuDetails&) const = default;
};

// What the last successful retrieval returned, kept up to date by purchases and consumes.
class Inventory {
public:
    // None for a SKU the store did not return.
    std::optional<SkuDetails> getSkuDetails(const std::string& sku) const;
    // The details returned, in the order the SKUs were queried.
    const std::vector<SkuDetails>& allSkuDetails() const { return details_; }
    // Bought and not consumed, in purchase order.
    const std::vector<Purchase>& getPurchases() const { return purchases_; }
    std::optional<Purchase> getPurchase(const std::string& sku) const;
    bool hasPurchase(const std::string& sku) const { return getPurchase(sku).has_value(); }

    void setSkuDetails(std::vector<SkuDetails> details) { details_ = std::move(details); }
    void setPurchases(std::vector<Purchase> purchases) { purchases_ = std::move(purchases); }
    void addPurchase(Purchase p) { purchases_.push_back(std::move(p)); }
    bool erasePurchase(const std::string& sku);
    void clear() {
        details_.clear();
        purchases_.clear();
    }

private:
    std::vector<SkuDetails> details_;
    std::vector<Purchase> purchases_;
};

class GooglePlayBilling {
public:
    using Event = StoreEvent<const BillingResult&>;

    virtual ~GooglePlayBilling() = default;

    virtual void registerSku(const std::string& sku) = 0;
    virtual void connect(const std::string& publicKeyBase64) = 0;
    // True between a successful set-up and the end of the run.
    virtual bool isConnected() const = 0;
    virtual void retrieveProductDetails() = 0;
    virtual const Inventory& inventory() const = 0;
    virtual void purchase(const std::string& sku, const std::string& developerPayload) = 0;
    virtual void consume(const std::string& sku) = 0;

    Event setupFinished;
    Event productDetailsRetrieved;
    Event purchaseFinished;

    static GooglePlayBilling& get();
    // Installs the plugin in use; none puts the headless default back (so does an engine reset).
    static void install(std::shared_ptr<GooglePlayBilling> billing);
};

class HeadlessGooglePlayBilling : public GooglePlayBilling {
public:
    void registerSku(const std::string&) override {}
    void connect(const std::string& publicKeyBase64) override;
    bool isConnected() const override { return false; }
    void retrieveProductDetails() override;
    const Inventory& inventory() const override { return inventory_; }
    void purchase(const std::string& sku, const std::string& developerPayload) override;
    void consume(const std::string&) override {}

private:
    Inventory inventory_;
    StoreDelivery delivery_;
};

}  // namespace services
