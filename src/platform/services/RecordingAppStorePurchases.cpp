/*
 * Simulates a store whose answers come from queued outcomes and go out as events through one
 * delivery object. Products pass from the catalogue to the loaded list only when a load's answer
 * is delivered, and unscripted purchases are judged against that list. Purchases and restores
 * build their transactions through the same helper, so they share one running number.
 */
#include "platform/services/RecordingAppStorePurchases.h"

#include <algorithm>
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "platform/services/BillingSignature.h"

namespace services {

namespace {
// The loaded store's repeated answer comes a second later.
engine::Routine appStoreAnswerAfterOneSecond(std::function<void()> answer) {
    // The coroutine takes answer by value, so the callback lives in its frame across the wait.
    engine::WaitForSeconds second(1.0f);
    co_await second;
    answer();
}
}  // namespace

RecordingAppStorePurchases::RecordingAppStorePurchases(std::string privateKeyPem) : privateKey_(std::move(privateKeyPem)) {
    // Tests the member, as the parameter has already been moved from.
    if (!privateKey_.empty()) publicKey_ = BillingSignature::publicKeyBase64(privateKey_);
}

void RecordingAppStorePurchases::addProduct(AppStoreProduct product) {
    // A known identifier is replaced in place. Loaded products are copies, so they keep the old
    // data until the next load is delivered.
    auto it = std::find_if(catalogue_.begin(), catalogue_.end(),
                           [&](const AppStoreProduct& p) { return p.productIdentifier == product.productIdentifier; });
    if (it != catalogue_.end())
        *it = std::move(product);
    else
        catalogue_.push_back(std::move(product));
}

void RecordingAppStorePurchases::registerProductIdentifier(const std::string& id) {
    calls_.push_back("registerProductIdentifier " + id);
    // A repeated identifier keeps its first position, which sets its place in the loaded list.
    if (std::find(registered_.begin(), registered_.end(), id) == registered_.end()) registered_.push_back(id);
}

void RecordingAppStorePurchases::loadStore(bool force) {
    calls_.push_back(force ? "loadStore force" : "loadStore");
    // Returns before the script is read, so the call uses up no outcome. A held load keeps this
    // path active until it is released.
    if (loading_) return;  // the load under way answers for this one too
    if (loaded_ && !force) {
        // The routine may still be waiting when this object is destroyed; the weak pointer then no
        // longer locks and the answer is dropped without touching this.
        std::weak_ptr<char> guard = alive_;
        engine::Engine::startRoutine(appStoreAnswerAfterOneSecond([this, guard] {
            if (!guard.lock()) return;
            delivery_.sendNow([this] { storeInitialised.raise("storeInitialised", AppStoreResult{true, 0, ""}); });
        }));
        return;
    }
    LoadOutcome o;
    if (!loads_.empty()) {
        o = loads_.front();
        loads_.pop_front();
    }
    loading_ = true;
    // Identifiers registered after this point wait for the next load, whereas the catalogue is
    // read at delivery, so products added meanwhile are still found.
    std::vector<std::string> ids = registered_;
    delivery_.send(
        [this, o, ids] {
            // State is updated before the event is raised, so a handler sees the new products and
            // can start another load. Until then a forced reload leaves the previous products in
            // place.
            loading_ = false;
            loadedProducts_.clear();
            loaded_ = o.success;
            if (o.success)
                for (const auto& id : ids) {
                    auto it = std::find_if(catalogue_.begin(), catalogue_.end(),
                                           [&](const AppStoreProduct& p) { return p.productIdentifier == id; });
                    if (it != catalogue_.end()) loadedProducts_.push_back(*it);
                }
            // A success reports code 0 and no text, even if its scripted outcome carries an error.
            storeInitialised.raise("storeInitialised", AppStoreResult{o.success, o.success ? 0 : o.errorCode,
                                                                      o.success ? "" : o.errorDescription});
        },
        o.hold);
}

bool RecordingAppStorePurchases::isLoadedProduct(const std::string& id) const {
    return std::any_of(loadedProducts_.begin(), loadedProducts_.end(),
                       [&](const AppStoreProduct& p) { return p.productIdentifier == id; });
}

AppStoreProduct RecordingAppStorePurchases::productRecord(const std::string& id) const {
    auto it = std::find_if(loadedProducts_.begin(), loadedProducts_.end(),
                           [&](const AppStoreProduct& p) { return p.productIdentifier == id; });
    // An identifier that is not loaded yields a default-constructed record.
    if (it == loadedProducts_.end()) return {};
    return *it;
}

AppStoreTransaction RecordingAppStorePurchases::makeTransaction(const std::string& id, const BuyOutcome& outcome,
                                                                const std::string& accountToken) {
    AppStoreTransaction t;
    t.productIdentifier = id;
    t.state = outcome.state;
    switch (outcome.state) {
        case TransactionState::Purchased:
        case TransactionState::Restored: {
            ++transactions_;
            // The first transaction gets 100000000001. Only purchased and restored ones advance
            // the counter, so failed or deferred ones leave no gap in the numbers.
            t.transactionIdentifier = std::to_string(100000000000LL + transactions_);
            t.accountToken = accountToken;
            if (!privateKey_.empty())
                t.receipt = AppStoreReceipt{t.transactionIdentifier, id, engine::Clock::utcNowMs(), accountToken}.make(privateKey_);
            break;
        }
        case TransactionState::Failed:
            t.errorCode = outcome.errorCode;
            t.errorDescription = outcome.errorDescription;
            break;
        case TransactionState::Deferred:
            break;
    }
    return t;
}

void RecordingAppStorePurchases::buyProduct(const std::string& id, const std::string& accountToken) {
    calls_.push_back("buy " + id);
    BuyOutcome o;
    // A scripted outcome wins over the checks below, so a test can have a purchase succeed with no
    // store loaded.
    if (!buys_.empty()) {
        o = buys_.front();
        buys_.pop_front();
    } else if (!loaded_) {
        o = BuyOutcome{TransactionState::Failed, AppStoreError::ClientInvalid, "the store is not loaded", false};
    } else if (!isLoadedProduct(id)) {
        o = BuyOutcome{TransactionState::Failed, AppStoreError::ProductNotAvailable, "Product not available: " + id, false};
    }
    // Built at the time of the call, so the number, the receipt time and the loaded check reflect
    // the moment of buying, even if the event is held.
    AppStoreTransaction t = makeTransaction(id, o, accountToken);
    delivery_.send([this, t] { transactionFinished.raise("transactionFinished", t); }, o.hold);
}

void RecordingAppStorePurchases::finishRestore(AppStoreResult result, const std::vector<std::string>& restoredIdentifiers) {
    calls_.push_back(result.success ? std::string("restoreFinished")
                                    : "restoreFinished " + std::to_string(result.errorCode) + " " + result.errorDescription);
    // The identifiers are not checked against the loaded products, and they are sent even when the
    // result is a failure. The closing event is sent after them.
    for (const auto& id : restoredIdentifiers) {
        AppStoreTransaction t = makeTransaction(id, BuyOutcome{TransactionState::Restored, 0, "", false});
        delivery_.send([this, t] { transactionFinished.raise("transactionFinished", t); });
    }
    delivery_.send([this, result] { restoreFinished.raise("restoreFinished", result); });
}

void RecordingAppStorePurchases::showNativeMessageBox(const std::string& title, const std::string& text) {
    calls_.push_back("messageBox " + title + ": " + text);
    messageBoxes_.emplace_back(title, text);
}

}  // namespace services
