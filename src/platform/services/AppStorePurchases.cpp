/*
 * Answers for a device without a store: loads and purchases end in a failure event rather than
 * silence, so a caller waiting for the outcome still gets one. Each such request logs, builds a
 * failed result and hands the event to the delivery object instead of raising it inside the call.
 */
#include "platform/services/AppStorePurchases.h"

#include "platform/engine/Log.h"

namespace services {

using AppStorePurchasesSlot = ServiceSlot<AppStorePurchases, HeadlessAppStorePurchases>;

AppStorePurchases& AppStorePurchases::get() { return AppStorePurchasesSlot::get(); }
void AppStorePurchases::install(std::shared_ptr<AppStorePurchases> store) { AppStorePurchasesSlot::install(std::move(store)); }

namespace {
const char* const kHeadlessAppStoreMessage = "The App Store is not available on this device";
}  // namespace

void HeadlessAppStorePurchases::loadStore(bool) {
    engine::Log::log(std::string(kHeadlessAppStoreMessage) + ": the store load fails");
    AppStoreResult r{false, AppStoreError::ClientInvalid, kHeadlessAppStoreMessage};
    // Captured by value, since the local r is gone once this call returns.
    delivery_.send([this, r] { storeInitialised.raise("storeInitialised", r); });
}

void HeadlessAppStorePurchases::buyProduct(const std::string& id, const std::string&) {
    engine::Log::log(std::string(kHeadlessAppStoreMessage) + ": the purchase of " + id + " fails");
    // The transaction identifier and receipt stay empty, as a failed purchase has neither.
    AppStoreTransaction t;
    t.productIdentifier = id;
    t.state = TransactionState::Failed;
    t.errorCode = AppStoreError::PaymentNotAllowed;
    t.errorDescription = kHeadlessAppStoreMessage;
    delivery_.send([this, t] { transactionFinished.raise("transactionFinished", t); });
}

void HeadlessAppStorePurchases::showNativeMessageBox(const std::string& title, const std::string&) {
    // Only the title is logged, and no event follows.
    engine::Log::log("No native message boxes on this device: \"" + title + "\" is not shown");
}

}  // namespace services
