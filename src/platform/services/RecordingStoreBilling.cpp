/*
 * Sells registered products from memory and answers at once: a handler runs inside the call that
 * was given it. A purchase uses up a queued failure first, then checks that the SKU is registered,
 * and otherwise makes a numbered order with a signed receipt. The order stays in owned_ until
 * consume removes it by its token.
 */
#include "platform/services/RecordingStoreBilling.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace services {

RecordingStoreBilling::RecordingStoreBilling(std::string signingKey) : key_(std::move(signingKey)) {}

void RecordingStoreBilling::registerProduct(StoreProduct product) { products_.push_back(std::move(product)); }

void RecordingStoreBilling::failNextPurchase(std::string error) { failures_.push_back(std::move(error)); }

std::string RecordingStoreBilling::sign(const std::string& receipt) const {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLen = 0;
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), reinterpret_cast<const unsigned char*>(receipt.data()),
         receipt.size(), mac, &macLen);
    // Base64 gives 4 characters for every 3 bytes begun, and EVP_EncodeBlock adds a terminating
    // zero, hence the + 1. The 32 bytes of a SHA-256 MAC need 4 * 11 + 1 = 45, and the resize
    // below cuts that to the 44 characters written.
    std::string out(4 * ((macLen + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), mac, static_cast<int>(macLen));
    out.resize(static_cast<size_t>(n));
    return out;
}

void RecordingStoreBilling::queryProducts(const std::vector<std::string>& skus, ProductsHandler handler) {
    calls_.push_back("query");
    std::vector<StoreProduct> found;
    // The answer follows the order of the request. An unregistered SKU is left out, and the
    // handler is called even when nothing was found.
    for (const auto& sku : skus) {
        auto it = std::find_if(products_.begin(), products_.end(), [&](const StoreProduct& p) { return p.sku == sku; });
        if (it != products_.end()) found.push_back(*it);
    }
    if (handler) handler(found);
}

void RecordingStoreBilling::purchase(const std::string& sku, const std::string& developerPayload, PurchaseHandler handler) {
    calls_.push_back("purchase " + sku + " " + developerPayload);
    StorePurchaseResult result;
    result.developerPayload = developerPayload;
    bool known = std::any_of(products_.begin(), products_.end(), [&](const StoreProduct& p) { return p.sku == sku; });
    // A queued failure is used up even when the SKU is unknown.
    if (!failures_.empty()) {
        result.error = failures_.front();
        failures_.pop_front();
    } else if (!known) {
        result.error = "unknown product " + sku;
    } else {
        // Counted on success only, so failures leave no gaps: the first purchase that succeeds is
        // "GPA.0000-1" with "token-1".
        ++orders_;
        StorePurchase p;
        p.sku = sku;
        p.developerPayload = developerPayload;
        p.orderId = "GPA.0000-" + std::to_string(orders_);
        p.purchaseToken = "token-" + std::to_string(orders_);
        nlohmann::ordered_json receipt = {{"orderId", p.orderId},
                                          {"productId", sku},
                                          {"purchaseState", 0},
                                          {"developerPayload", developerPayload},
                                          {"purchaseToken", p.purchaseToken}};
        p.receipt = receipt.dump();
        p.signature = sign(p.receipt);
        // Kept before the handler runs, so the handler can already consume the token.
        owned_.push_back(p);
        result.success = true;
        result.purchase = p;
    }
    if (handler) handler(result);
}

bool RecordingStoreBilling::consume(const std::string& purchaseToken) {
    calls_.push_back("consume " + purchaseToken);
    auto it = std::find_if(owned_.begin(), owned_.end(), [&](const StorePurchase& p) { return p.purchaseToken == purchaseToken; });
    // An unknown or already consumed token gives false and is not added to consumed_.
    if (it == owned_.end()) return false;
    owned_.erase(it);
    consumed_.push_back(purchaseToken);
    return true;
}

}  // namespace services
