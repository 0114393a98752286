#pragma once
// A real-money purchase from payload to credit, as the shop screens drive it.
//
// Google Play: the server's payload for the product, the store purchase carrying it, then
// the receipt to the server; a failed store purchase hands the payload back. App Store:
// each finished transaction is saved under "iapDataDict" in the global settings file and
// its receipt sent. Owned but unconsumed purchases and saved transactions are sent again
// by reverifyPending (the screens call it when they open).
//
// A purchase is consumed at the store, and a saved transaction removed, only once the
// server has credited it or refused its receipt for good (an error code listed in the
// setting IAP_RECEIPT_REJECT_CODES, comma-separated). Any other failure — a transport
// failure, a busy or unknown server error — keeps the purchase for the next verification,
// since the player has paid and the credit is not yet certain.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "net/ActionCallBack.h"

class ActionVerifyReceipt;
class ShopPaymentProduct;

class StorePurchaseFlow : public ActionCallBack, public std::enable_shared_from_this<StorePurchaseFlow> {
public:
    enum class Store : int32_t { AppStore = 1, GooglePlay = 2 };

    static std::shared_ptr<StorePurchaseFlow> create(Store store);

    // The credited purchase: its store SKU and the reference price (US dollars), if any.
    std::function<void(const std::string& sku, const std::optional<std::string>& refPrice)> onVerified;
    // A purchase that did not reach credit: the SKU (empty when no purchase was made),
    // the server's error code and message, and whether the purchase is kept to be sent again.
    std::function<void(const std::string& sku, const std::string& code, const std::string& message, bool kept)> onFailed;

    // Google Play: the payload for the product's payment_product_ID, the store purchase,
    // then verification or payload removal. A product without its id is refused here.
    void buy(const ShopPaymentProduct& product);
    // App Store: saves the finished transaction, then sends its receipt.
    void finishAppStoreTransaction(const std::string& transactionId, const std::string& productId,
                                   const std::string& receipt, const std::string& accountId);
    // Sends every owned, unconsumed Google Play purchase or saved App Store transaction again.
    void reverifyPending();

    // The saved App Store transactions: transaction id -> {"account_id", "product_identifier",
    // "transaction_identifier", "receipt"}.
    static Value savedTransactions();
    static bool isDefinitiveRejection(const std::string& errorCode);

    void actionSuccess(ActionBase& action) override;

private:
    explicit StorePurchaseFlow(Store store) : store_(store) {}
    void verify(const std::string& sku, const std::string& receipt, const std::string& signature,
                const std::string& transactionId, const std::string& purchaseToken);
    void settle(const std::string& transactionId, const std::string& purchaseToken);
    static void saveTransactions(const Value& dict);

    Store store_;
    // Verifications in flight: which store purchase each one settles.
    struct Pending {
        std::shared_ptr<ActionVerifyReceipt> action;
        std::string purchaseToken;
    };
    std::vector<Pending> pending_;
};
