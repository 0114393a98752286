/*
 * Plays a Google Play store in memory. Set-up, retrieval and purchase each take their outcome from
 * the front of their own script queue, or work one out from the store's state when the queue is
 * empty. The outcome is settled inside the call, while the event and the state change that goes
 * with it wait in delivery_. registerSku and consume act at once and raise no event. The first
 * successful retrieval copies held_ into inventory_, and from then on changes to held_ are carried
 * over as they happen.
 */
#include "platform/services/RecordingGooglePlayBilling.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "platform/engine/Log.h"

#include "platform/engine/Time.h"
#include "platform/services/BillingSignature.h"

namespace services {

RecordingGooglePlayBilling::RecordingGooglePlayBilling(std::string privateKeyPem) : privateKey_(std::move(privateKeyPem)) {
    // Without a key publicKey_ stays empty. automatic() relies on this: it takes an empty
    // publicKey_ as the sign of a key that does not read.
    if (!privateKey_.empty()) publicKey_ = BillingSignature::publicKeyBase64(privateKey_);
}

std::shared_ptr<RecordingGooglePlayBilling> RecordingGooglePlayBilling::automatic(const std::string& privateKeyPem,
                                                                             const std::string& products) {
    auto store = std::make_shared<RecordingGooglePlayBilling>(privateKeyPem);
    if (store->publicKey_.empty()) {
        engine::Log::error("RecordingGooglePlayBilling: the test store's key does not read; no test store");
        return nullptr;
    }
    // The order count starts again in each store, so two runs both make order 1 and would give the
    // same token for the same SKU. This random mark, put before the number, keeps them apart.
    std::random_device rd;
    std::ostringstream run;
    run << std::hex << rd() << rd() << "-";
    store->tokenRun_ = run.str();
    std::stringstream entries(products);
    std::string entry;
    while (std::getline(entries, entry, ',')) {
        const size_t bar = entry.find('|');
        // Leaves out an entry with no bar, with an empty SKU (bar at 0) or with an empty price
        // (bar last): "a|" has size 2 and its bar at 1, and 1 + 1 == 2. Only the first bar splits,
        // so a second one would stay in the price text.
        if (bar == std::string::npos || bar == 0 || bar + 1 == entry.size()) {
            engine::Log::error("RecordingGooglePlayBilling: the test store's product \"" + entry + "\" is not \"sku|price\"; left out");
            continue;
        }
        const std::string sku = entry.substr(0, bar);
        store->addProduct({sku, sku, "", entry.substr(bar + 1), "USD", 0});
    }
    return store;
}

void RecordingGooglePlayBilling::addProduct(SkuDetails details) {
    // A SKU already on sale is replaced where it stands, so products_ keeps one entry per SKU.
    auto it = std::find_if(products_.begin(), products_.end(), [&](const SkuDetails& d) { return d.sku == details.sku; });
    if (it != products_.end())
        *it = std::move(details);
    else
        products_.push_back(std::move(details));
}

Purchase RecordingGooglePlayBilling::holdPurchase(const std::string& sku, const std::string& developerPayload) {
    Purchase p = makePurchase(sku, developerPayload);
    held_.push_back(p);
    // Before a successful retrieval the inventory is left alone; that retrieval will copy held_
    // into it.
    if (retrieved_) inventory_.setPurchases(held_);
    return p;
}

bool RecordingGooglePlayBilling::sells(const std::string& sku) const {
    return std::any_of(products_.begin(), products_.end(), [&](const SkuDetails& d) { return d.sku == sku; });
}

// Also counts a purchase that has succeeded but whose event is still waiting. Without
// pendingSkus_, a second unscripted purchase of the SKU before delivery would succeed too.
bool RecordingGooglePlayBilling::holds(const std::string& sku) const {
    return std::any_of(held_.begin(), held_.end(), [&](const Purchase& p) { return p.sku == sku; }) ||
           std::find(pendingSkus_.begin(), pendingSkus_.end(), sku) != pendingSkus_.end();
}

Purchase RecordingGooglePlayBilling::makePurchase(const std::string& sku, const std::string& developerPayload) {
    ++orders_;
    Purchase p;
    p.sku = sku;
    p.developerPayload = developerPayload;
    std::string n = std::to_string(orders_);
    // Pads the order number to four digits: "7" gets three zeros and becomes "0007", while "12345"
    // gets none. The size test comes first because 4 - n.size() is unsigned and would wrap round
    // for longer numbers.
    nlohmann::ordered_json data = {{"orderId", "GPA.3300-0000-0000-" + std::string(n.size() < 4 ? 4 - n.size() : 0, '0') + n},
                                   {"productId", sku},
                                   {"purchaseToken", "recording-token-" + tokenRun_ + n + "." + sku},
                                   {"developerPayload", developerPayload},
                                   {"purchaseTime", engine::Clock::utcNowMs()}};
    p.purchaseData = data.dump();
    // The signature covers this exact text, so a check must use purchaseData as it stands and not
    // JSON that was parsed and written again.
    if (!privateKey_.empty()) p.signature = BillingSignature::sign(privateKey_, p.purchaseData);
    return p;
}

void RecordingGooglePlayBilling::registerSku(const std::string& sku) {
    calls_.push_back("registerSku " + sku);
    // A repeated SKU is recorded as a call but keeps its first place and is queried once.
    if (std::find(registered_.begin(), registered_.end(), sku) == registered_.end()) registered_.push_back(sku);
}

void RecordingGooglePlayBilling::connect(const std::string& publicKeyBase64) {
    calls_.push_back("connect " + std::to_string(publicKeyBase64.size()));
    Outcome o;
    // A scripted outcome comes before the key check, so a test can make set-up succeed with any
    // key.
    if (!setups_.empty()) {
        o = setups_.front();
        setups_.pop_front();
    } else if (!BillingSignature::isPublicKey(publicKeyBase64)) {
        o.responseCode = BillingResponse::DeveloperError;
        o.message = publicKeyBase64.empty() ? "no billing public key" : "the billing public key is not a base64 RSA key";
    } else {
        o.message = "Setup successful.";
    }
    BillingResult r{o.responseCode, o.message, std::nullopt};
    delivery_.send(
        [this, r] {
            // Set before the event is raised, so a handler that starts a retrieval at once finds
            // the store connected. A failed set-up leaves an earlier success in force.
            if (r.isSuccess()) connected_ = true;
            setupFinished.raise("setupFinished", r);
        },
        o.hold);
}

void RecordingGooglePlayBilling::retrieveProductDetails() {
    calls_.push_back("retrieve");
    // The SKU list is fixed at the call: one registered while the answer waits is not in it.
    // Products and held purchases are read at delivery instead, so changes to those do show.
    std::vector<std::string> query = registered_;
    queries_.push_back(query);
    Outcome o;
    if (!retrievals_.empty()) {
        o = retrievals_.front();
        retrievals_.pop_front();
    } else if (!connected_) {
        o.responseCode = BillingResponse::ServiceUnavailable;
        o.message = "the billing service is not connected";
    } else {
        o.message = "Inventory refresh successful.";
    }
    BillingResult r{o.responseCode, o.message, std::nullopt};
    delivery_.send(
        [this, r, query] {
            if (r.isSuccess()) {
                std::vector<SkuDetails> found;
                for (const auto& sku : query) {
                    auto it = std::find_if(products_.begin(), products_.end(), [&](const SkuDetails& d) { return d.sku == sku; });
                    if (it != products_.end()) found.push_back(*it);
                }
                inventory_.setSkuDetails(std::move(found));
                inventory_.setPurchases(held_);
                retrieved_ = true;
            }
            productDetailsRetrieved.raise("productDetailsRetrieved", r);
        },
        o.hold);
}

void RecordingGooglePlayBilling::purchase(const std::string& sku, const std::string& developerPayload) {
    calls_.push_back("purchase " + sku + " " + developerPayload);
    PurchaseOutcome o;
    if (!purchases_.empty()) {
        o = purchases_.front();
        purchases_.pop_front();
    } else if (!connected_) {
        o.responseCode = BillingResponse::ServiceUnavailable;
        o.message = "the billing service is not connected";
    } else if (!sells(sku)) {
        o.responseCode = BillingResponse::ItemUnavailable;
        o.message = "Item unavailable: " + sku;
    } else if (holds(sku)) {
        o.responseCode = BillingResponse::ItemAlreadyOwned;
        o.message = "Item already owned: " + sku;
    }
    BillingResult r{o.responseCode, o.message, std::nullopt};
    if (r.isSuccess()) {
        if (r.message.empty()) r.message = "Success";
        // Made and signed now, so a held-back event still carries the order number and purchase
        // time of the call.
        r.purchase = makePurchase(sku, developerPayload);
        pendingSkus_.push_back(sku);
    } else {
        r.purchase = Purchase{sku, "", "", o.echoPayload ? developerPayload : o.payload};
    }
    delivery_.send(
        [this, r] {
            if (r.isSuccess()) {
                // The SKU moves from pending to held before the event is raised, so a handler that
                // consumes the purchase straight away finds it in held_.
                auto it = std::find(pendingSkus_.begin(), pendingSkus_.end(), r.purchase->sku);
                if (it != pendingSkus_.end()) pendingSkus_.erase(it);
                held_.push_back(*r.purchase);
                if (retrieved_) inventory_.setPurchases(held_);
            }
            purchaseFinished.raise("purchaseFinished", r);
        },
        o.hold);
}

void RecordingGooglePlayBilling::consume(const std::string& sku) {
    calls_.push_back("consume " + sku);
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Purchase& p) { return p.sku == sku; });
    // A SKU that is not held is recorded and otherwise ignored. That includes a purchase whose
    // event is still waiting, since it is not in held_ yet.
    if (it == held_.end()) return;
    held_.erase(it);
    inventory_.erasePurchase(sku);
}

}  // namespace services
