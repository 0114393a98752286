#include "net/StorePurchaseFlow.h"

#include <algorithm>
#include <sstream>

#include "foundation/UserDefaultGManager.h"
#include "net/ActionGetPayLoad.h"
#include "net/ActionRemovePayLoad.h"
#include "net/ActionVerifyReceipt.h"
#include "net/ShopPaymentProduct.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/services/StoreBilling.h"

namespace {
const char* const kIapDataDict = "iapDataDict";
}

std::shared_ptr<StorePurchaseFlow> StorePurchaseFlow::create(Store store) {
    return std::shared_ptr<StorePurchaseFlow>(new StorePurchaseFlow(store));
}

bool StorePurchaseFlow::isDefinitiveRejection(const std::string& errorCode) {
    if (errorCode.empty()) return false;
    std::stringstream codes(engine::Settings::get("IAP_RECEIPT_REJECT_CODES", ""));
    std::string code;
    while (std::getline(codes, code, ','))
        if (code == errorCode) return true;
    return false;
}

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

void StorePurchaseFlow::buy(const ShopPaymentProduct& product) {
    if (product.payment_product_ID.empty()) {
        engine::Log::error("StorePurchaseFlow: the product has no payment_product_ID; nothing is bought");
        if (onFailed) onFailed("", "", "", false);
        return;
    }
    auto payload = std::make_shared<ActionGetPayLoad>();
    payload->setCallbackWeak(weak_from_this());
    std::weak_ptr<StorePurchaseFlow> self = weak_from_this();
    payload->actionFailCallback = [self](ActionBase&, const std::string& code, const std::string& msg) {
        if (auto flow = self.lock(); flow && flow->onFailed) flow->onFailed("", code, msg, false);
    };
    payload->setParams(product.payment_product_ID);
    payload->send();
}

void StorePurchaseFlow::finishAppStoreTransaction(const std::string& transactionId, const std::string& productId,
                                                  const std::string& receipt, const std::string& accountId) {
    Value saved = savedTransactions();
    saved[transactionId] = Value{{"account_id", accountId},
                                 {"product_identifier", productId},
                                 {"transaction_identifier", transactionId},
                                 {"receipt", receipt}};
    saveTransactions(saved);
    verify(productId, receipt, "", transactionId, "");
}

void StorePurchaseFlow::reverifyPending() {
    if (store_ == Store::GooglePlay) {
        for (const auto& p : services::StoreBilling::get().ownedPurchases())
            verify(p.sku, p.receipt, p.signature, "", p.purchaseToken);
        return;
    }
    Value saved = savedTransactions();
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        const Value& t = it.value();
        if (!t.is_object() || !t.contains("product_identifier") || !t.contains("receipt") || !t["receipt"].is_string() ||
            !t["product_identifier"].is_string()) {
            engine::Log::error("Saved store transaction " + it.key() + " is incomplete and left as it is");
            continue;
        }
        verify(t["product_identifier"].get<std::string>(), t["receipt"].get<std::string>(), "", it.key(), "");
    }
}

void StorePurchaseFlow::verify(const std::string& sku, const std::string& receipt, const std::string& signature,
                               const std::string& transactionId, const std::string& purchaseToken) {
    auto action = std::make_shared<ActionVerifyReceipt>();
    action->setCallbackWeak(weak_from_this());
    std::weak_ptr<StorePurchaseFlow> self = weak_from_this();
    ActionVerifyReceipt* raw = action.get();
    auto failed = [self, raw](const std::string& code, const std::string& msg, bool definitive) {
        auto flow = self.lock();
        if (!flow) return;
        std::string sku = raw->product_id;
        std::string token;
        auto it = std::find_if(flow->pending_.begin(), flow->pending_.end(), [&](const Pending& p) { return p.action.get() == raw; });
        if (it != flow->pending_.end()) token = it->purchaseToken;
        if (definitive) {
            engine::Log::warning("Receipt of " + sku + " refused by the server (" + code + "): the purchase is settled");
            flow->settle(raw->transactionIdentifier, token);
        } else {
            engine::Log::warning("Receipt of " + sku + " not verified (" + code + "): kept for the next verification");
        }
        // The request stays alive until its own failure handler, running now, returns.
        std::shared_ptr<ActionVerifyReceipt> keepAlive;
        if (it != flow->pending_.end()) {
            keepAlive = it->action;
            flow->pending_.erase(it);
        }
        if (flow->onFailed) flow->onFailed(sku, code, msg, !definitive);
    };
    action->actionFailCallback = [failed](ActionBase&, const std::string& code, const std::string& msg) {
        failed(code, msg, isDefinitiveRejection(code));
    };
    action->networkDisconnectedCallback = [failed](ActionBase&, const std::string& msg) { failed("", msg, false); };
    action->setParams(sku, receipt, signature, static_cast<int32_t>(store_), transactionId);
    pending_.push_back({action, purchaseToken});
    action->send();
}

void StorePurchaseFlow::settle(const std::string& transactionId, const std::string& purchaseToken) {
    if (store_ == Store::GooglePlay) {
        if (!services::StoreBilling::get().consume(purchaseToken))
            engine::Log::warning("Store purchase " + purchaseToken + " was not owned any more at consumption");
        return;
    }
    Value saved = savedTransactions();
    if (saved.erase(transactionId) > 0) saveTransactions(saved);
}

void StorePurchaseFlow::actionSuccess(ActionBase& action) {
    if (auto* payload = dynamic_cast<ActionGetPayLoad*>(&action)) {
        std::weak_ptr<StorePurchaseFlow> self = weak_from_this();
        std::string sku = payload->product_id;
        services::StoreBilling::get().purchase(sku, payload->payLoad, [self, sku](const services::StorePurchaseResult& result) {
            auto flow = self.lock();
            if (!flow) return;
            if (result.success) {
                flow->verify(result.purchase.sku, result.purchase.receipt, result.purchase.signature, "",
                             result.purchase.purchaseToken);
                return;
            }
            auto remove = std::make_shared<ActionRemovePayLoad>();
            remove->setCallbackWeak(self);
            remove->setParams(result.developerPayload);
            remove->send();
            if (flow->onFailed) flow->onFailed(sku, "", result.error, false);
        });
        return;
    }
    if (auto* verified = dynamic_cast<ActionVerifyReceipt*>(&action)) {
        auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.action.get() == verified; });
        settle(verified->transactionIdentifier, it != pending_.end() ? it->purchaseToken : std::string());
        std::string sku = verified->product_id;
        auto refPrice = verified->ref_price;
        std::shared_ptr<ActionVerifyReceipt> keepAlive;  // its reply handling is still running
        if (it != pending_.end()) {
            keepAlive = it->action;
            pending_.erase(it);
        }
        if (onVerified) onVerified(sku, refPrice);
    }
}
