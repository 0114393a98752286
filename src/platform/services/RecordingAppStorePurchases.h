#pragma once
// A scriptable App Store for tests. It records every call in order:
//   "registerProductIdentifier <id>", "loadStore force" / "loadStore", "buy <id>",
//   "messageBox <title>: <text>", and the restores it was told to end ("restoreFinished")
// and answers on a later frame from its script:
//   - load: one scripted outcome per load that starts (success by default). A success
//     loads the registered identifiers the store sells, in registration order; a failure
//     leaves the store not loaded with no products. Without force while loaded: success
//     again one second of game time later. While a load is under way: no event.
//   - purchase: one scripted outcome per buy. Without one, a loaded product is Purchased,
//     anything else Failed (ClientInvalid before a load, ProductNotAvailable for an
//     identifier that did not load). Purchased and Restored carry a new transaction
//     identifier and a receipt signed with the store's private key (AppStoreReceipt);
//     both carry the purchase's account token (a restore's transactions carry none);
//     Failed carries the script's code and description; Deferred only the identifier.
// The store's state changes when the event is delivered. Events can be held back (hold,
// an outcome's own hold) and released on a frame the test chooses.
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/AppStorePurchases.h"

namespace services {

class RecordingAppStorePurchases : public AppStorePurchases {
public:
    struct LoadOutcome {
        bool success = true;
        int errorCode = 0;
        std::string errorDescription;
        bool hold = false;
    };
    struct BuyOutcome {
        TransactionState state = TransactionState::Purchased;
        int errorCode = 0;
        std::string errorDescription;
        bool hold = false;
    };

    // privateKeyPem signs receipts; without one the receipts are left empty.
    explicit RecordingAppStorePurchases(std::string privateKeyPem = "");

    // --- the store's script ---
    void addProduct(AppStoreProduct product);
    void scriptLoad(LoadOutcome outcome) { loads_.push_back(std::move(outcome)); }
    void scriptBuy(BuyOutcome outcome) { buys_.push_back(std::move(outcome)); }
    // Ends a restore of earlier purchases: a Restored transaction for each identifier, then
    // restoreFinished with the result, on a later frame.
    void finishRestore(AppStoreResult result, const std::vector<std::string>& restoredIdentifiers = {});
    const std::string& publicKey() const { return publicKey_; }

    // --- held events ---
    void hold(bool on) { delivery_.hold(on); }
    size_t heldCount() const { return delivery_.heldCount(); }
    bool releaseNext() { return delivery_.releaseNext(); }
    size_t releaseAll() { return delivery_.releaseAll(); }

    // --- what was asked ---
    const std::vector<std::string>& calls() const { return calls_; }
    const std::vector<std::pair<std::string, std::string>>& messageBoxes() const { return messageBoxes_; }
    bool isLoading() const { return loading_; }

    void registerProductIdentifier(const std::string& id) override;
    void loadStore(bool force) override;
    bool isStoreLoaded() const override { return loaded_; }
    std::vector<AppStoreProduct> loadedProducts() const override { return loadedProducts_; }
    AppStoreProduct productRecord(const std::string& id) const override;
    using AppStorePurchases::buyProduct;
    void buyProduct(const std::string& id, const std::string& accountToken) override;
    void showNativeMessageBox(const std::string& title, const std::string& text) override;

private:
    AppStoreTransaction makeTransaction(const std::string& id, const BuyOutcome& outcome, const std::string& accountToken = "");
    bool isLoadedProduct(const std::string& id) const;

    std::string privateKey_;
    std::string publicKey_;
    std::vector<AppStoreProduct> catalogue_;
    std::vector<std::string> registered_;
    std::vector<AppStoreProduct> loadedProducts_;
    std::deque<LoadOutcome> loads_;
    std::deque<BuyOutcome> buys_;
    std::vector<std::string> calls_;
    std::vector<std::pair<std::string, std::string>> messageBoxes_;
    bool loaded_ = false;
    bool loading_ = false;
    int transactions_ = 0;
    StoreDelivery delivery_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);  // for the one-second answer
};

}  // namespace services
