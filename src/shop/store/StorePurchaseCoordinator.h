#pragma once
// The one owner of the Google Play billing client for the whole application: its event
// subscriptions, its connection, the registered SKUs, the open purchase and the receipts
// in verification. Every selling screen (a GooglePlayPurchaseHost) goes through it, so
//   - the store is connected once per run (again after a failed set-up), and details are
//     retrieved again whenever a host brings SKUs not registered yet;
//   - one purchase is open at a time across all hosts, from the payload request to the
//     answer of its verification (or its store failure, or a payload error); every final
//     outcome of those requests ends it, whatever route the request base gives it;
//   - a purchase-finished event reaches only the host that started the purchase; one that
//     nobody started (or whose host is gone) is verified here all the same;
//   - every purchase the store still holds is verified after each successful retrieval and
//     when a host becomes active, never twice at once, and the answers go to the host whose
//     connect or activation asked;
//   - a purchase is consumed only once the server accepted its receipt or refused it with
//     a code listed in IAP_RECEIPT_REJECT_CODES; any other refusal keeps it held, so it is
//     sent again at the next activation (or the next run), and its message is shown to the
//     player once per refusal (by the host when it shows refusals itself, here otherwise);
//   - a product at its purchase limit is not bought: the server could not credit it.
// It owns the App Store plugin's subscriptions as well (AppStorePurchaseHost):
//   - the store is loaded with force when a host class needs it; a failed load clears the
//     class's IsInitialized, so its next activation loads again;
//   - a transaction reaches the host that started it; a Purchased or Restored one is first
//     stored as a pending receipt and verified here, whoever started it (one that nobody
//     started is answered to the host subscribed last);
//   - the pending pass is shared: a transaction in verification is never sent twice, and
//     every host that asks waits for its answer;
//   - a pending receipt is removed when the server accepted it or refused it with a code
//     listed in IAP_RECEIPT_REJECT_CODES; any other refusal keeps it for the next pass and
//     is told to the player once per refusal, as for Google Play.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/PlainSingleton.h"
#include "platform/engine/Event.h"
#include "platform/services/AppStorePurchases.h"
#include "platform/services/GooglePlayBilling.h"

class ActionBase;
class ActionVerifyReceipt;
class AppStorePurchaseHost;
class GooglePlayPurchaseHost;
struct AppStoreHostRelay;
class ShopPaymentProduct;
struct GooglePlayHostRelay;

class StorePurchaseCoordinator : public PlainSingleton<StorePurchaseCoordinator> {
public:
    ~StorePurchaseCoordinator();

    // The store number of Google Play in every request.
    static constexpr int32_t kStoreId = 2;

    // The application's billing key (the setting GOOGLE_PLAY_PUBLIC_KEY; empty by default,
    // and the set-up then fails).
    static std::string billingPublicKey();
    // True for a refusal code listed in IAP_RECEIPT_REJECT_CODES (comma-separated).
    static bool isDefinitiveRejection(const std::string& errorCode);
    // "af_purchase" for a non-empty reference price.
    static void sendPurchaseAttribution(const std::optional<std::string>& refPrice);

    // A host is active or shown: it hears the store's answers from now on. While the
    // store is connected, purchases it holds that are not being verified are sent now,
    // answered to this host.
    void subscribe(GooglePlayPurchaseHost& host);
    void unsubscribe(GooglePlayPurchaseHost& host);
    bool isSubscribed(const GooglePlayPurchaseHost& host) const;

    // Registers the host's SKUs and connects (or retrieves details again); the host then
    // hears OnBillingConnected and, after a successful set-up, OnRetriveProductsFinised.
    void initIAB(GooglePlayPurchaseHost& host, const std::vector<std::string>& skus);

    // Starts a purchase of the product for the host: its payload request. False (and
    // nothing sent) while another purchase is open.
    bool startPurchase(GooglePlayPurchaseHost& host, const ShopPaymentProduct& product);
    bool purchaseOpen() const { return open_.has_value(); }

    // Sends the purchase's receipt; the answer goes to the host (none: handled here only).
    // A SKU already in verification is not sent twice.
    void verifyPurchase(GooglePlayPurchaseHost* host, const services::Purchase& purchase);
    // Hands a failed purchase's payload back to the server.
    void removePayload(GooglePlayPurchaseHost* host, const std::string& payload);
    bool isVerifying(const std::string& sku) const { return verifying_.count(sku) > 0; }

    // The per-class "connected" flag of the host classes: set only by a successful
    // set-up and details retrieval, kept for the run.
    bool classInitialized(const std::string& hostClass) const { return initializedClasses_.count(hostClass) > 0; }
    void markClassInitialized(const std::string& hostClass) { initializedClasses_.insert(hostClass); }

    // --- the App Store ---
    static constexpr int32_t kAppStoreId = 1;
    // The current player's account id as decimal text ("" when no player is stored).
    static std::string currentAccountId();

    void subscribe(AppStorePurchaseHost& host);
    void unsubscribe(AppStorePurchaseHost& host);
    bool isSubscribed(const AppStorePurchaseHost& host) const;
    // Registers the identifiers not registered yet, marks the host's class initialised and
    // loads the store with force; the host hears OnStoreKitInitComplete.
    void loadAppStore(AppStorePurchaseHost& host, const std::vector<std::string>& productIdentifiers);
    bool appStoreClassInitialized(const std::string& hostClass) const { return appInitializedClasses_.count(hostClass) > 0; }
    // Buys for the host; false (nothing asked) while another host buys the same product.
    bool buyAppStore(AppStorePurchaseHost& host, const std::string& productIdentifier);
    // The shared pending pass: every pending receipt of the current account is verified,
    // those in verification already are not sent again; the host waits for all of them.
    int verifyPendingReceipts(AppStorePurchaseHost* host);
    bool isVerifyingReceipt(const std::string& transactionIdentifier) const {
        return appVerifying_.count(transactionIdentifier) > 0;
    }

    // The coordinator of this run, or none (after an engine reset, before first use).
    static StorePurchaseCoordinator* existing() { return current_; }

private:
    friend class PlainSingleton<StorePurchaseCoordinator>;
    StorePurchaseCoordinator();

    enum class State { Idle, Connecting, Connected, Retrieving, Ready };
    using HostRef = std::weak_ptr<GooglePlayHostRelay>;

    struct OpenPurchase {
        HostRef host;
        std::string sku;                      // known once the payload reply named it
        const ActionBase* payload = nullptr;  // its payload request, compared only
    };
    struct Verification {
        std::shared_ptr<ActionVerifyReceipt> action;
        HostRef host;
    };
    struct Callback;

    services::GooglePlayBilling& billing();
    void bindEvents(services::GooglePlayBilling& billing);
    void onSetupFinished(const services::BillingResult& result);
    void onDetailsRetrieved(const services::BillingResult& result);
    void onPurchaseFinished(const services::BillingResult& result);
    void runHeldPass(const HostRef& host);
    void onPayload(ActionBase& action);
    void onVerified(ActionVerifyReceipt& action);
    void onVerifyRefused(ActionVerifyReceipt& action, const std::string& code, const std::string& message);
    void endOpenPurchase(const std::string& why);
    static void tellPurchaseKept(ActionBase& action, const std::string& message);
    // The host behind a reference when it is alive and subscribed.
    GooglePlayPurchaseHost* listening(const HostRef& host) const;
    static GooglePlayPurchaseHost* alive(const HostRef& host);
    std::vector<HostRef> takeWaiters();

    using AppHostRef = std::weak_ptr<AppStoreHostRelay>;
    struct AppVerification {
        std::shared_ptr<ActionVerifyReceipt> action;
        std::vector<AppHostRef> hosts;  // the first one started the purchase or the pass
    };
    services::AppStorePurchases& appStore();
    void bindAppStore(services::AppStorePurchases& store);
    void onStoreKitInit(const services::AppStoreResult& result);
    void onAppStoreTransaction(const services::AppStoreTransaction& transaction);
    void onAppStoreRestore(const services::AppStoreResult& result);
    void sendReceipt(const std::string& productIdentifier, const std::string& receipt, const std::string& transactionIdentifier,
                     const AppHostRef& host);
    void onReceiptAccepted(ActionVerifyReceipt& action);
    void onReceiptRefused(ActionVerifyReceipt& action, const std::string& code, const std::string& message);
    static AppStorePurchaseHost* alive(const AppHostRef& host);
    AppStorePurchaseHost* lastSubscribed() const;

    static StorePurchaseCoordinator* current_;
    services::GooglePlayBilling* bound_ = nullptr;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    std::shared_ptr<Callback> callback_;
    State state_ = State::Idle;
    bool retrieveAgain_ = false;
    std::vector<std::string> registered_;
    std::vector<HostRef> subscribers_;
    std::vector<HostRef> waiters_;  // hosts waiting for the set-up or details answer
    std::optional<OpenPurchase> open_;
    std::map<std::string, Verification> verifying_;  // by SKU
    std::set<std::string> initializedClasses_;

    services::AppStorePurchases* appBound_ = nullptr;
    bool appLoading_ = false;
    bool appLoadAgain_ = false;
    std::vector<std::string> appRegistered_;
    std::vector<AppHostRef> appSubscribers_;
    std::vector<AppHostRef> appLoadWaiters_;
    std::map<std::string, AppHostRef> appOpen_;           // product identifier -> the buying host
    std::map<std::string, AppVerification> appVerifying_;  // by transaction identifier
    std::set<std::string> appInitializedClasses_;
};
