#pragma once
// A scriptable Google Play store for tests. It records every call in order:
//   "registerSku <sku>", "connect <key length>", "retrieve", "purchase <sku> <payload>",
//   "consume <sku>"
// and answers each on a later frame from its script:
//   - set-up: one scripted outcome per connect (queued); without one, the set-up succeeds
//     when the key is a base64 RSA public key and fails with DeveloperError otherwise;
//   - retrieval: one scripted outcome per retrieval (success by default); a success
//     fills the inventory with the store's details of the registered SKUs (in
//     registration order; a SKU the store does not sell has none) and the purchases it
//     holds (in purchase order); before a successful set-up it fails;
//   - purchase: one scripted outcome per purchase (success by default). A success makes
//     the purchase data JSON {"orderId", "productId", "purchaseToken", "developerPayload",
//     "purchaseTime"} and signs it with the store's private key (RSA-SHA256, base64); the
//     store then holds it until consumed. A failure's record names the SKU and the payload
//     the script gives (empty when it gives none; echoPayload reports the attempt's own).
//     Without a script, a SKU the store does not sell fails with ItemUnavailable, a held
//     one with ItemAlreadyOwned, and any purchase before a successful set-up with
//     ServiceUnavailable.
// Its automatic mode (automatic()) is the play path's test store: it sells the SKUs of a
// products text, answers every call with success (set-up with a valid key, details of the
// registered SKUs it sells, every purchase signed with its key) and gives each purchase a
// token that no earlier run of the program gave, so a server crediting each token once
// credits every run's purchases.
// The store's state (connected, inventory, held purchases) changes when the event is
// delivered, as a real store's answer would. Events can be held back (hold, a purchase
// script's own hold) and released on a frame the test chooses: releaseNext sends the
// oldest on the next frame.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/GooglePlayBilling.h"

namespace services {

class RecordingGooglePlayBilling : public GooglePlayBilling {
public:
    struct Outcome {
        int responseCode = BillingResponse::Ok;
        std::string message;
        bool hold = false;  // this event waits to be released
    };
    struct PurchaseOutcome {
        int responseCode = BillingResponse::Ok;
        std::string message;
        std::string payload;       // what a failed purchase's record carries
        bool echoPayload = false;  // a failed purchase's record carries the attempt's payload instead
        bool hold = false;         // the event waits to be released (a purchase the player leaves open)
    };

    // privateKeyPem signs purchases; without one they carry an empty signature.
    explicit RecordingGooglePlayBilling(std::string privateKeyPem = "");

    // The automatic test store: signs with privateKeyPem and sells each "sku|price text" of
    // the comma-separated products text; an entry without a SKU or price is logged and left
    // out. None (logged) when the key does not read.
    static std::shared_ptr<RecordingGooglePlayBilling> automatic(const std::string& privateKeyPem, const std::string& products);

    // --- the store's script ---
    // A product the store sells (its details are returned when its SKU is registered).
    void addProduct(SkuDetails details);
    // A purchase the store holds already (made in an earlier run and not consumed).
    Purchase holdPurchase(const std::string& sku, const std::string& developerPayload);
    void scriptSetup(Outcome outcome) { setups_.push_back(std::move(outcome)); }
    void scriptRetrieval(Outcome outcome) { retrievals_.push_back(std::move(outcome)); }
    void scriptPurchase(PurchaseOutcome outcome) { purchases_.push_back(std::move(outcome)); }
    // The base64 DER public key matching the store's private key (the billing key).
    const std::string& publicKey() const { return publicKey_; }

    // --- held events ---
    void hold(bool on) { delivery_.hold(on); }
    size_t heldCount() const { return delivery_.heldCount(); }
    bool releaseNext() { return delivery_.releaseNext(); }
    size_t releaseAll() { return delivery_.releaseAll(); }

    // --- what was asked ---
    const std::vector<std::string>& calls() const { return calls_; }
    // The SKUs each retrieval queried, in order.
    const std::vector<std::vector<std::string>>& queries() const { return queries_; }
    // Every purchase the store holds now, in purchase order (whether retrieved or not).
    const std::vector<Purchase>& heldPurchases() const { return held_; }

    void registerSku(const std::string& sku) override;
    void connect(const std::string& publicKeyBase64) override;
    bool isConnected() const override { return connected_; }
    void retrieveProductDetails() override;
    const Inventory& inventory() const override { return inventory_; }
    void purchase(const std::string& sku, const std::string& developerPayload) override;
    void consume(const std::string& sku) override;

private:
    Purchase makePurchase(const std::string& sku, const std::string& developerPayload);
    bool sells(const std::string& sku) const;
    bool holds(const std::string& sku) const;

    std::string privateKey_;
    std::string publicKey_;
    std::vector<SkuDetails> products_;
    std::vector<std::string> registered_;
    std::deque<Outcome> setups_, retrievals_;
    std::deque<PurchaseOutcome> purchases_;
    std::vector<Purchase> held_;
    std::vector<std::string> pendingSkus_;  // successful purchases not delivered yet
    std::vector<std::string> calls_;
    std::vector<std::vector<std::string>> queries_;
    Inventory inventory_;
    bool connected_ = false;
    bool retrieved_ = false;
    int orders_ = 0;
    std::string tokenRun_;  // the automatic mode's run mark in each purchase token
    StoreDelivery delivery_;
};

}  // namespace services
