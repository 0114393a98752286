/*
 * Implements the inventory lookups and the billing fallback for devices without a store. The
 * fallback answers set-up, retrieval and purchase by handing a failed result to its delivery
 * queue, which raises the matching event later, so callers wait for events in the same way as with
 * a real store.
 */
#include "platform/services/GooglePlayBilling.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace services {

using GooglePlayBillingSlot = ServiceSlot<GooglePlayBilling, HeadlessGooglePlayBilling>;

GooglePlayBilling& GooglePlayBilling::get() { return GooglePlayBillingSlot::get(); }
void GooglePlayBilling::install(std::shared_ptr<GooglePlayBilling> billing) { GooglePlayBillingSlot::install(std::move(billing)); }

// Returns a copy, so the result stays valid when a later retrieval replaces the list.
std::optional<SkuDetails> Inventory::getSkuDetails(const std::string& sku) const {
    auto it = std::find_if(details_.begin(), details_.end(), [&](const SkuDetails& d) { return d.sku == sku; });
    if (it == details_.end()) return std::nullopt;
    return *it;
}

std::optional<Purchase> Inventory::getPurchase(const std::string& sku) const {
    auto it = std::find_if(purchases_.begin(), purchases_.end(), [&](const Purchase& p) { return p.sku == sku; });
    if (it == purchases_.end()) return std::nullopt;
    return *it;
}

// Removes the first match and leaves the others in purchase order; false means that nothing was
// held under the SKU.
bool Inventory::erasePurchase(const std::string& sku) {
    auto it = std::find_if(purchases_.begin(), purchases_.end(), [&](const Purchase& p) { return p.sku == sku; });
    if (it == purchases_.end()) return false;
    purchases_.erase(it);
    return true;
}

namespace {
const char* const kHeadlessBillingMessage = "Google Play billing is not available on this device";
}  // namespace

void HeadlessGooglePlayBilling::connect(const std::string&) {
    engine::Log::log(std::string(kHeadlessBillingMessage) + ": the billing set-up fails");
    BillingResult r{BillingResponse::BillingUnavailable, kHeadlessBillingMessage, std::nullopt};
    // The result is captured by value because the local is gone when the event is raised.
    delivery_.send([this, r] { setupFinished.raise("setupFinished", r); });
}

void HeadlessGooglePlayBilling::retrieveProductDetails() {
    BillingResult r{BillingResponse::BillingUnavailable, kHeadlessBillingMessage, std::nullopt};
    delivery_.send([this, r] { productDetailsRetrieved.raise("productDetailsRetrieved", r); });
}

void HeadlessGooglePlayBilling::purchase(const std::string& sku, const std::string& developerPayload) {
    engine::Log::log(std::string(kHeadlessBillingMessage) + ": the purchase of " + sku + " fails");
    // The failed result still names the SKU and payload so the shop can match it to its attempt;
    // purchase data and signature stay empty, as nothing was bought.
    BillingResult r{BillingResponse::BillingUnavailable, kHeadlessBillingMessage, Purchase{sku, "", "", developerPayload}};
    delivery_.send([this, r] { purchaseFinished.raise("purchaseFinished", r); });
}

}  // namespace services
