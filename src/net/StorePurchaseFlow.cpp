/*
 * Sends store receipts for verification and keeps the saved transactions in step with the answers.
 * New and saved purchases both go through verify, which holds each request in pending_ until its
 * reply. Success comes back through actionSuccess, failure through the callbacks set in verify.
 * Both take the request out of pending_ and then tell the owner through onVerified or onFailed;
 * settle is what deletes a saved entry. Each change to the saved dictionary loads it, edits it and
 * writes it back whole.
 */
#include "net/StorePurchaseFlow.h"

#include <algorithm>
#include <sstream>

#include "foundation/UserDefaultGManager.h"
#include "net/ActionVerifyReceipt.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace {
const char* const kIapDataDict = "iapDataDict";
}

// The constructor is private, so std::make_shared can't reach it. Going through create means the
// flow is owned by a shared_ptr, which weak_from_this in verify relies on.
std::shared_ptr<StorePurchaseFlow> StorePurchaseFlow::create(Store store) {
    return std::shared_ptr<StorePurchaseFlow>(new StorePurchaseFlow(store));
}

// Codes are compared exactly and whole: with the setting "A,B", B matches, but with "A, B" it does
// not, because the space stays part of the second entry.
bool StorePurchaseFlow::isDefinitiveRejection(const std::string& errorCode) {
    if (errorCode.empty()) return false;
    std::stringstream codes(engine::Settings::get("IAP_RECEIPT_REJECT_CODES", ""));
    std::string code;
    while (std::getline(codes, code, ','))
        if (code == errorCode) return true;
    return false;
}

// Each path returns a JSON object, so callers can index, iterate or erase without checking. Text
// that parses to something else, such as [1], falls out of the try block to the last error.
Value StorePurchaseFlow::savedTransactions() {
    std::string text = UserDefaultGManager::GetInstance()->Load<std::string>(kIapDataDict, UserDefaultFileType::GlobalDefault, "");
    if (text.empty()) return Value::object();
    try {
        Value dict = Value::parse(text);
        if (dict.is_object()) return dict;
    } catch (const std::exception& e) {
        engine::Log::error(std::string("Saved store transactions are unreadable and kept as they are: ") + e.what());
        return Value::object();
    }
    engine::Log::error("Saved store transactions are not a dictionary");
    return Value::object();
}

void StorePurchaseFlow::saveTransactions(const Value& dict) {
    UserDefaultGManager::GetInstance()->Save(dict.dump(), kIapDataDict, UserDefaultFileType::GlobalDefault);
}

void StorePurchaseFlow::finishAppStoreTransaction(const std::string& transactionId, const std::string& productId,
                                                  const std::string& receipt, const std::string& accountId) {
    Value saved = savedTransactions();
    // The transaction id is the key, so finishing the same transaction twice overwrites its entry.
    // Saving comes before sending: if the app stops before the reply, reverifyPending still finds
    // the receipt.
    saved[transactionId] = Value{{"account_id", accountId},
                                 {"product_identifier", productId},
                                 {"transaction_identifier", transactionId},
                                 {"receipt", receipt}};
    saveTransactions(saved);
    verify(productId, receipt, transactionId);
}

void StorePurchaseFlow::reverifyPending() {
    Value saved = savedTransactions();
    // The loop walks a local copy, so a settle during it changes the stored text and not the
    // dictionary being iterated.
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        const Value& t = it.value();
        if (!t.is_object() || !t.contains("product_identifier") || !t.contains("receipt") || !t["receipt"].is_string() ||
            !t["product_identifier"].is_string()) {
            engine::Log::error("Saved store transaction " + it.key() + " is incomplete and left as it is");
            continue;
        }
        // The key is passed as transaction id because settle erases by key.
        verify(t["product_identifier"].get<std::string>(), t["receipt"].get<std::string>(), it.key());
    }
}

void StorePurchaseFlow::verify(const std::string& sku, const std::string& receipt, const std::string& transactionId) {
    auto action = std::make_shared<ActionVerifyReceipt>();
    // The flow owns the request through pending_, so the request refers back to it weakly; a
    // strong reference would keep both alive in a cycle.
    action->setCallbackWeak(weak_from_this());
    std::weak_ptr<StorePurchaseFlow> self = weak_from_this();
    ActionVerifyReceipt* raw = action.get();
    auto failed = [self, raw](const std::string& code, const std::string& msg, bool definitive) {
        auto flow = self.lock();
        // With the flow gone nothing is settled, so the saved entry remains for a later
        // reverifyPending.
        if (!flow) return;
        std::string sku = raw->product_id;
        auto it = std::find_if(flow->pending_.begin(), flow->pending_.end(), [&](const auto& p) { return p.get() == raw; });
        if (definitive) {
            engine::Log::warning("Receipt of " + sku + " refused by the server (" + code + "): the purchase is settled");
            flow->settle(raw->transactionIdentifier);
        } else {
            engine::Log::warning("Receipt of " + sku + " not verified (" + code + "): kept for the next verification");
        }
        // The request stays alive until its own failure handler, running now, returns.
        std::shared_ptr<ActionVerifyReceipt> keepAlive;
        if (it != flow->pending_.end()) {
            keepAlive = *it;
            flow->pending_.erase(it);
        }
        if (flow->onFailed) flow->onFailed(sku, code, msg, !definitive);
    };
    action->actionFailCallback = [failed](ActionBase&, const std::string& code, const std::string& msg) {
        failed(code, msg, isDefinitiveRejection(code));
    };
    // A lost connection carries no verdict from the server, so it is never definitive and onFailed
    // reports the purchase as kept.
    action->networkDisconnectedCallback = [failed](ActionBase&, const std::string& msg) { failed("", msg, false); };
    action->setParams(sku, receipt, "", static_cast<int32_t>(store_), transactionId);
    // Registered before send, so that a reply handler finds the request in pending_ however early
    // it runs.
    pending_.push_back(action);
    action->send();
}

void StorePurchaseFlow::settle(const std::string& transactionId) {
    Value saved = savedTransactions();
    // Writes only when an entry was removed; settling an unknown or already settled id changes
    // nothing.
    if (saved.erase(transactionId) > 0) saveTransactions(saved);
}

void StorePurchaseFlow::actionSuccess(ActionBase& action) {
    if (auto* verified = dynamic_cast<ActionVerifyReceipt*>(&action)) {
        auto it = std::find_if(pending_.begin(), pending_.end(), [&](const auto& p) { return p.get() == verified; });
        // The entry is removed before onVerified runs, so a callback that calls reverifyPending
        // does not send this credited receipt again.
        settle(verified->transactionIdentifier);
        std::string sku = verified->product_id;
        auto refPrice = verified->ref_price;
        std::shared_ptr<ActionVerifyReceipt> keepAlive;  // its reply handling is still running
        if (it != pending_.end()) {
            keepAlive = *it;
            pending_.erase(it);
        }
        if (onVerified) onVerified(sku, refPrice);
    }
}
