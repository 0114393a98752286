#pragma once
// The App Store purchase plugin as the shop uses it: one client for the application.
//
//   registerProductIdentifier(id)  the next load loads it
//   loadStore(force)    one storeInitialised event follows (success, or an error code and
//                       description). Asked without force while the store is loaded, the
//                       plugin raises success again one second (game time) later; asked
//                       while a load is under way, it adds no event of its own.
//   isStoreLoaded()     after a successful load
//   loadedProducts()    the products the last load returned, in registration order
//   productRecord(id)   title, price, currency symbol, localised price; an empty record
//                       (never none) for an identifier that did not load
//   buyProduct(id, accountToken)  transactionFinished follows: Purchased and Restored
//                       carry the transaction identifier and the receipt, Failed the error
//                       code and description, Deferred neither. The application's account
//                       token (none: empty) goes with the purchase, as the store keeps it:
//                       every transaction of the purchase carries it, and so does its
//                       signed receipt, so the server can tell which game account bought it
//   restoreFinished     raised when a restore of earlier purchases ends
//   showNativeMessageBox(title, text)
// No payload and no consumption. Events arrive on a later frame on the main thread, never
// inside the call that caused them (see StoreEvent for the dispatch rules).
//
// The headless default has no store: every load fails and every purchase fails.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/StoreEvent.h"

namespace services {

enum class TransactionState { Purchased = 0, Failed = 1, Deferred = 2, Restored = 3 };

// The store's error codes that the plugin reports.
namespace AppStoreError {
inline constexpr int Unknown = 0;
inline constexpr int ClientInvalid = 1;
inline constexpr int PaymentCancelled = 2;
inline constexpr int PaymentInvalid = 3;
inline constexpr int PaymentNotAllowed = 4;
inline constexpr int ProductNotAvailable = 5;
}  // namespace AppStoreError

// The outcome of a store load or a restore.
struct AppStoreResult {
    bool success = false;
    int errorCode = 0;
    std::string errorDescription;
};

struct AppStoreTransaction {
    std::string productIdentifier;
    TransactionState state = TransactionState::Failed;
    int errorCode = 0;                  // Failed
    std::string errorDescription;       // Failed
    std::string transactionIdentifier;  // Purchased, Restored
    std::string receipt;                // Purchased, Restored
    std::string accountToken;           // the purchase's account token ("": none)
};

struct AppStoreProduct {
    std::string productIdentifier;
    std::string title;
    std::string description;
    float price = 0;
    std::string currencySymbol;
    std::string localizedPrice;
    bool operator==(const AppStoreProduct&) const = default;
};

class AppStorePurchases {
public:
    using ResultEvent = StoreEvent<const AppStoreResult&>;
    using TransactionEvent = StoreEvent<const AppStoreTransaction&>;

    virtual ~AppStorePurchases() = default;

    virtual void registerProductIdentifier(const std::string& id) = 0;
    virtual void loadStore(bool force) = 0;
    virtual bool isStoreLoaded() const = 0;
    virtual std::vector<AppStoreProduct> loadedProducts() const = 0;
    virtual AppStoreProduct productRecord(const std::string& id) const = 0;
    virtual void buyProduct(const std::string& id, const std::string& accountToken) = 0;
    void buyProduct(const std::string& id) { buyProduct(id, ""); }
    virtual void showNativeMessageBox(const std::string& title, const std::string& text) = 0;

    ResultEvent storeInitialised;
    TransactionEvent transactionFinished;
    ResultEvent restoreFinished;

    static AppStorePurchases& get();
    // Installs the plugin in use; none puts the headless default back (so does an engine reset).
    static void install(std::shared_ptr<AppStorePurchases> store);
};

class HeadlessAppStorePurchases : public AppStorePurchases {
public:
    void registerProductIdentifier(const std::string&) override {}
    void loadStore(bool force) override;
    bool isStoreLoaded() const override { return false; }
    std::vector<AppStoreProduct> loadedProducts() const override { return {}; }
    AppStoreProduct productRecord(const std::string&) const override { return {}; }
    using AppStorePurchases::buyProduct;
    void buyProduct(const std::string& id, const std::string& accountToken) override;
    void showNativeMessageBox(const std::string& title, const std::string& text) override;

private:
    StoreDelivery delivery_;
};

}  // namespace services
