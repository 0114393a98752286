/*
 * Holds the process-wide billing behind a mutex and supplies the default that refuses purchases.
 * The default calls its handlers before the call returns, so callers must be ready for an answer
 * inside their own call.
 */
#include "platform/services/StoreBilling.h"

#include <mutex>

#include "platform/engine/Log.h"

namespace services {

namespace {
std::mutex& installMutex() {
    static std::mutex m;
    return m;
}
// Callers hold installMutex while using this reference, since install replaces the pointer it
// refers to.
std::shared_ptr<StoreBilling>& installed() {
    static std::shared_ptr<StoreBilling> billing = std::make_shared<HeadlessStoreBilling>();
    return billing;
}
}  // namespace

StoreBilling& StoreBilling::get() {
    std::lock_guard<std::mutex> lock(installMutex());
    return *installed();
}

void StoreBilling::install(std::shared_ptr<StoreBilling> billing) {
    std::lock_guard<std::mutex> lock(installMutex());
    // Null becomes a fresh headless billing, so get() always has an object to dereference.
    installed() = billing ? std::move(billing) : std::make_shared<HeadlessStoreBilling>();
}

void HeadlessStoreBilling::queryProducts(const std::vector<std::string>&, ProductsHandler handler) {
    if (handler) handler({});
}

void HeadlessStoreBilling::purchase(const std::string& sku, const std::string& developerPayload, PurchaseHandler handler) {
    engine::Log::warning("Store billing is not available: purchase of " + sku + " refused");
    // success keeps its false default, and the payload is handed back so the caller can match the
    // refusal to its attempt.
    StorePurchaseResult result;
    result.developerPayload = developerPayload;
    result.error = "store billing is not available";
    if (handler) handler(result);
}

bool HeadlessStoreBilling::consume(const std::string&) { return false; }

}  // namespace services
