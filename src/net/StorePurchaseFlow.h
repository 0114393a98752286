#pragma once
// An App Store purchase from transaction to credit: each finished transaction is saved
// under "iapDataDict" in the global settings file and its receipt sent; saved transactions
// are sent again by reverifyPending (the screens call it when they open). (Google Play
// purchases go through shop/store's StorePurchaseCoordinator.)
//
// A saved transaction is removed only once the server has credited it or refused its
// receipt for good (an error code listed in the setting IAP_RECEIPT_REJECT_CODES,
// comma-separated). Any other failure — a transport failure, a busy or unknown server
// error — keeps it for the next verification, since the player has paid and the credit is
// not yet certain.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "net/ActionCallBack.h"

class ActionVerifyReceipt;

class StorePurchaseFlow : public ActionCallBack, public std::enable_shared_from_this<StorePurchaseFlow> {
public:
    enum class Store : int32_t { AppStore = 1 };

    static std::shared_ptr<StorePurchaseFlow> create(Store store);

    // The credited purchase: its store SKU and the reference price (US dollars), if any.
    std::function<void(const std::string& sku, const std::optional<std::string>& refPrice)> onVerified;
    // A purchase that did not reach credit: the SKU (empty when no purchase was made),
    // the server's error code and message, and whether the purchase is kept to be sent again.
    std::function<void(const std::string& sku, const std::string& code, const std::string& message, bool kept)> onFailed;

    // App Store: saves the finished transaction, then sends its receipt.
    void finishAppStoreTransaction(const std::string& transactionId, const std::string& productId,
                                   const std::string& receipt, const std::string& accountId);
    // Sends every saved App Store transaction again.
    void reverifyPending();

    // The saved App Store transactions: transaction id -> {"account_id", "product_identifier",
    // "transaction_identifier", "receipt"}.
    static Value savedTransactions();
    static bool isDefinitiveRejection(const std::string& errorCode);

    void actionSuccess(ActionBase& action) override;

private:
    explicit StorePurchaseFlow(Store store) : store_(store) {}
    void verify(const std::string& sku, const std::string& receipt, const std::string& transactionId);
    void settle(const std::string& transactionId);
    static void saveTransactions(const Value& dict);

    Store store_;
    // Verifications in flight.
    std::vector<std::shared_ptr<ActionVerifyReceipt>> pending_;
};
