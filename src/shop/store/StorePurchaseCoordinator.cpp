/*
 * Runs real-money purchases for Google Play and the App Store, between the selling screens
 * (hosts), the store clients and the game server. Google Play goes through connect, details,
 * payload, purchase, verification and consumption; the App Store through load, purchase, a pending
 * receipt, verification and its removal. Hosts are held as weak relays, so a screen may vanish at
 * any step while the purchase goes on. Each store has a table of running verifications, and a
 * reply counts only when its action is the one in the table. A receipt is given up only when the
 * server accepts it or refuses it for good.
 */
#include "shop/store/StorePurchaseCoordinator.h"

#include <algorithm>
#include <sstream>

#include "foundation/DebugHelper.h"
#include "net/ActionGetPayLoad.h"
#include "net/ActionRemovePayLoad.h"
#include "net/ActionVerifyReceipt.h"
#include "net/ErrorType.h"
#include "net/ShopPaymentProduct.h"
#include "platform/engine/Settings.h"
#include "shell/AttributionHelper.h"
#include "shell/GA_Contents.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/gui/Localization.h"
#include "shop/store/AppStorePurchaseHost.h"
#include "shop/store/GooglePlayPurchaseHost.h"
#include "shop/store/PendingReceipts.h"
#include "foundation/LocalizationHelper.h"
#include "ui/SoundGManager.h"

// The most recently constructed coordinator; the destructor clears it only if no newer one has
// taken its place.
StorePurchaseCoordinator* StorePurchaseCoordinator::current_ = nullptr;

namespace {
void storeCoordinatorEvent(const std::string& action, const std::string& label) {
    if (auto* ga = GoogleAnalyticsGManager::GetInstance()) ga->sendEventTracking(action, label, "", 0);
}
}  // namespace

// The coordinator's own request answers (payloads and verifications).
struct StorePurchaseCoordinator::Callback : ActionCallBack {
    // Cleared by the coordinator's destructor, because a request may still hold this callback when
    // its answer comes; such an answer is then dropped.
    StorePurchaseCoordinator* owner = nullptr;
    void actionSuccess(ActionBase& action) override {
        if (!owner) return;
        if (action.actionName() == ActionName::ACTION_GET_PAY_LOAD) {
            owner->onPayload(action);
        } else if (auto* verify = dynamic_cast<ActionVerifyReceipt*>(&action)) {
            // Both stores verify with the same action type. A transaction identifier whose table
            // entry holds this very action marks an App Store receipt; everything else goes to the
            // Google Play path, which checks its own table again.
            auto it = owner->appVerifying_.find(verify->transactionIdentifier);
            if (!verify->transactionIdentifier.empty() && it != owner->appVerifying_.end() && it->second.action.get() == verify)
                owner->onReceiptAccepted(*verify);
            else
                owner->onVerified(*verify);
        }
    }
};

StorePurchaseCoordinator::StorePurchaseCoordinator() : callback_(std::make_shared<Callback>()) {
    callback_->owner = this;
    current_ = this;
}

StorePurchaseCoordinator::~StorePurchaseCoordinator() {
    callback_->owner = nullptr;
    if (current_ == this) current_ = nullptr;
}

// Read like QB_Setting's build settings: environment QB_GOOGLE_PLAY_PUBLIC_KEY, then the
// settings file.
std::string StorePurchaseCoordinator::billingPublicKey() { return engine::Settings::get("GOOGLE_PLAY_PUBLIC_KEY", ""); }

// Decides whether a refused receipt is given up or kept for another try. The setting is a
// comma-separated list, and a code has to match one item exactly. An empty code, as from a failure
// that carries none, is never definitive, so the purchase is kept.
bool StorePurchaseCoordinator::isDefinitiveRejection(const std::string& errorCode) {
    if (errorCode.empty()) return false;
    std::stringstream codes(engine::Settings::get("IAP_RECEIPT_REJECT_CODES", ""));
    std::string code;
    while (std::getline(codes, code, ',')) {
        // Blanks around an item do not count: "A1, B2" yields "A1" and "B2". An item of blanks
        // only is erased whole here, the next line then erases from position 0, and the empty rest
        // is skipped.
        code.erase(0, code.find_first_not_of(' '));
        code.erase(code.find_last_not_of(' ') + 1);
        if (!code.empty() && code == errorCode) return true;
    }
    return false;
}

// Without a reference price there is nothing to report, so no event is sent; a price always goes
// out as USD with quantity 1.
void StorePurchaseCoordinator::sendPurchaseAttribution(const std::optional<std::string>& refPrice) {
    if (!refPrice || refPrice->empty()) return;
    AttributionHelper::trackEvent("af_purchase", {{"af_currency", "USD"}, {"af_revenue", *refPrice}, {"af_quantity", "1"}});
}

// All access to the client goes through here: when the current instance is not the one bound
// before, its events are bound and the connection state starts over before anyone uses it.
services::GooglePlayBilling& StorePurchaseCoordinator::billing() {
    services::GooglePlayBilling& b = services::GooglePlayBilling::get();
    if (&b != bound_) bindEvents(b);
    return b;
}

void StorePurchaseCoordinator::bindEvents(services::GooglePlayBilling& b) {
    // A newly installed client starts from nothing: no connection, no registered SKU.
    bound_ = &b;
    state_ = State::Idle;
    registered_.clear();
    // The handlers capture this but can outlive the coordinator on the client. The weak token
    // expires together with alive_, and each handler tests it before touching a member.
    std::weak_ptr<char> alive = alive_;
    b.setupFinished += [this, alive](const services::BillingResult& r) {
        if (!alive.expired()) onSetupFinished(r);
    };
    b.productDetailsRetrieved += [this, alive](const services::BillingResult& r) {
        if (!alive.expired()) onDetailsRetrieved(r);
    };
    b.purchaseFinished += [this, alive](const services::BillingResult& r) {
        if (!alive.expired()) onPurchaseFinished(r);
    };
}

// Resolves a weak relay to its screen, or null when the relay is gone or no longer points to a
// host. Results are used at once and not stored, as any callback may close a screen.
GooglePlayPurchaseHost* StorePurchaseCoordinator::alive(const HostRef& host) {
    auto relay = host.lock();
    return relay ? relay->host : nullptr;
}

// Stricter than alive: the host must also be subscribed. Connection, details and purchase events
// use this test, while verification answers use alive, so a host that unsubscribed after its
// purchase still hears the outcome.
GooglePlayPurchaseHost* StorePurchaseCoordinator::listening(const HostRef& host) const {
    GooglePlayPurchaseHost* h = alive(host);
    return h && isSubscribed(*h) ? h : nullptr;
}

void StorePurchaseCoordinator::subscribe(GooglePlayPurchaseHost& host) {
    // Called for its side effect: it binds the events of a newly installed client and resets
    // state_, which is tested below.
    billing();
    if (!isSubscribed(host)) subscribers_.push_back(host.relay());
    // With the details already there, no later event would trigger the check for held purchases,
    // so each subscription runs it. This is also how a receipt kept after a refusal gets its next
    // try.
    if (state_ == State::Ready) runHeldPass(host.relay());
}

void StorePurchaseCoordinator::unsubscribe(GooglePlayPurchaseHost& host) {
    subscribers_.erase(std::remove_if(subscribers_.begin(), subscribers_.end(),
                                      [&](const HostRef& r) {
                                          // Relays whose host is gone are swept out along with the
                                          // one asked for.
                                          GooglePlayPurchaseHost* h = alive(r);
                                          return !h || h == &host;
                                      }),
                       subscribers_.end());
}

bool StorePurchaseCoordinator::isSubscribed(const GooglePlayPurchaseHost& host) const {
    return std::any_of(subscribers_.begin(), subscribers_.end(), [&](const HostRef& r) { return alive(r) == &host; });
}

// Empties the queue before anyone is called, so a host that calls initIAB from its own callback
// lands in a fresh queue and does not disturb the loop over the old one.
std::vector<StorePurchaseCoordinator::HostRef> StorePurchaseCoordinator::takeWaiters() {
    std::vector<HostRef> out;
    out.swap(waiters_);
    return out;
}

// Brings a host to the point where its products have details, from whatever state the connection
// is in. With "a" registered, a call with "a" and "b" registers only "b" and needs a new
// retrieval; a call with just "a" in state Ready is answered at once without asking the store.
void StorePurchaseCoordinator::initIAB(GooglePlayPurchaseHost& host, const std::vector<std::string>& skus) {
    services::GooglePlayBilling& b = billing();
    bool newSku = false;
    for (const auto& sku : skus) {
        if (sku.empty() || std::find(registered_.begin(), registered_.end(), sku) != registered_.end()) continue;
        registered_.push_back(sku);
        b.registerSku(sku);
        newSku = true;
    }
    // A host queues once however often it calls, so it gets one answer per retrieval.
    bool waiting = std::any_of(waiters_.begin(), waiters_.end(), [&](const HostRef& r) { return alive(r) == &host; });
    if (!waiting) waiters_.push_back(host.relay());
    switch (state_) {
        case State::Idle: {
            std::string key = billingPublicKey();
            if (key.empty())
                DebugHelper::LogError("StorePurchaseCoordinator: the setting GOOGLE_PLAY_PUBLIC_KEY is empty; the store set-up will fail");
            // Set before connect, because onSetupFinished ignores an answer in any state but
            // Connecting, and the answer could come during the call.
            state_ = State::Connecting;
            b.connect(key);
            return;
        }
        case State::Connecting: return;
        case State::Retrieving:
            // The running retrieval may have started without the new SKU, so its answer must not
            // count as complete; onDetailsRetrieved sees the flag and asks again.
            if (newSku) retrieveAgain_ = true;
            return;
        case State::Connected:
            // The connection stands from an earlier set-up whose retrieval failed. No set-up event
            // will follow, so the host gets a made-up success in its place.
            host.OnBillingConnected(services::BillingResult{services::BillingResponse::Ok, "connected", std::nullopt});
            state_ = State::Retrieving;
            b.retrieveProductDetails();
            return;
        case State::Ready:
            host.OnBillingConnected(services::BillingResult{services::BillingResponse::Ok, "connected", std::nullopt});
            if (newSku) {
                state_ = State::Retrieving;
                b.retrieveProductDetails();
                return;
            }
            // Everything this host sells has its details already.
            waiters_.erase(std::remove_if(waiters_.begin(), waiters_.end(), [&](const HostRef& r) { return alive(r) == &host; }),
                           waiters_.end());
            // Held purchases are sent before the host hears that its products are ready, the same
            // order as in onDetailsRetrieved.
            runHeldPass(host.relay());
            host.OnRetriveProductsFinised(services::BillingResult{services::BillingResponse::Ok, "retrieved", std::nullopt});
            return;
    }
}

void StorePurchaseCoordinator::onSetupFinished(const services::BillingResult& result) {
    if (state_ != State::Connecting) {
        DebugHelper::LogWarning("StorePurchaseCoordinator: a store set-up answer nobody asked for is ignored");
        return;
    }
    if (result.isFailure()) {
        DebugHelper::LogError("StorePurchaseCoordinator: the store set-up failed (" + std::to_string(result.responseCode) + " " +
                              result.message + "); the next selling screen connects again");
        // Back to Idle before the hosts are told, so that a host calling initIAB in response
        // connects anew and is not left waiting on a dead attempt.
        state_ = State::Idle;
        for (const auto& w : takeWaiters())
            if (auto* h = listening(w)) h->OnBillingConnected(result);
        return;
    }
    // The waiters stay queued here, unlike in the failure branch: they still have the details
    // answer to come.
    state_ = State::Retrieving;
    for (const auto& w : waiters_)
        if (auto* h = listening(w)) h->OnBillingConnected(result);
    billing().retrieveProductDetails();
}

void StorePurchaseCoordinator::onDetailsRetrieved(const services::BillingResult& result) {
    if (state_ != State::Retrieving) {
        DebugHelper::LogWarning("StorePurchaseCoordinator: a details answer nobody asked for is ignored");
        return;
    }
    if (result.isFailure()) {
        // Only the retrieval failed, so the state falls back to Connected and not to Idle; the
        // next initIAB skips the set-up.
        state_ = State::Connected;  // the next host retrieves again
        retrieveAgain_ = false;
        for (const auto& w : takeWaiters())
            if (auto* h = listening(w)) h->OnRetriveProductsFinised(result);
        return;
    }
    if (retrieveAgain_) {
        // A host brought SKUs while this retrieval ran: ask once more for all of them.
        retrieveAgain_ = false;
        // State and queue stay as they are, so the waiters hear one answer, that of the last
        // retrieval.
        billing().retrieveProductDetails();
        return;
    }
    state_ = State::Ready;
    std::vector<HostRef> waiters = takeWaiters();
    // One host is enough for the held purchases, since each Google Play verification has room for
    // a single host. If no waiter is listening, the reference stays empty and the purchases are
    // verified without a host.
    HostRef first;
    for (const auto& w : waiters)
        if (listening(w)) {
            first = w;
            break;
        }
    runHeldPass(first);
    for (const auto& w : waiters)
        if (auto* h = listening(w)) h->OnRetriveProductsFinised(result);
}

// Sends each purchase the store still lists as owned but not consumed, such as one whose
// verification was cut off by closing the game or refused for the moment.
void StorePurchaseCoordinator::runHeldPass(const HostRef& host) {
    std::vector<services::Purchase> held = billing().inventory().getPurchases();
    for (const auto& p : held) {
        // Skipped here although verifyPurchase makes the same test, which would log a warning for
        // what is normal in this pass.
        if (isVerifying(p.sku)) continue;
        verifyPurchase(alive(host), p);
    }
}

// First step of a Google Play purchase: takes the single open slot and asks the server for a
// payload; onPayload then starts the store's own purchase. False means nothing was started and no
// callback will follow. The slot stays taken until endOpenPurchase, and until then further taps
// are turned away.
bool StorePurchaseCoordinator::startPurchase(GooglePlayPurchaseHost& host, const ShopPaymentProduct& product) {
    if (open_) {
        DebugHelper::LogWarning("StorePurchaseCoordinator: a purchase is open already; the tap starts nothing");
        return false;
    }
    if (product.payment_product_ID.empty()) {
        DebugHelper::LogError("StorePurchaseCoordinator: the product has no payment_product_ID; nothing is bought");
        return false;
    }
    if (product.atPurchaseLimit()) {
        // The store would charge and the server could not credit it.
        DebugHelper::LogWarning("StorePurchaseCoordinator: " + product.product_ID + " is at its purchase limit; nothing is bought");
        return false;
    }
    auto payload = std::make_shared<ActionGetPayLoad>();
    // Filled before send, so an immediate answer finds its purchase. The SKU stays empty until the
    // payload reply names it, and the action's address serves only to recognise the request.
    open_ = OpenPurchase{host.relay(), "", payload.get()};
    payload->setCallbackWeak(callback_);
    std::weak_ptr<char> alive = alive_;
    payload->actionFailCallback = [](ActionBase& a, const std::string&, const std::string& msg) {
        // The refusal is still shown to the player, as for any request.
        a.ShowError(ErrorType::SKIP, msg, a.shared_from_this());
    };
    // Every end without a payload frees the purchase, the answers the request base handles
    // itself (maintenance, invalid token) too.
    payload->actionEndedCallback = [this, alive](ActionBase& a, const ActionOutcome& outcome) {
        // A success is left to onPayload. The address test keeps the late end of an earlier
        // request from closing a purchase opened since.
        if (alive.expired() || outcome.succeeded || !open_ || open_->payload != &a) return;
        endOpenPurchase("the payload request ended without a payload (" + outcome.errorCode + ")");
    };
    payload->setParams(product.payment_product_ID);
    payload->send();
    return true;
}

void StorePurchaseCoordinator::onPayload(ActionBase& action) {
    auto* payload = dynamic_cast<ActionGetPayLoad*>(&action);
    if (!open_) {
        DebugHelper::LogWarning("StorePurchaseCoordinator: a payload arrived with no purchase open; nothing is bought");
        return;
    }
    if (!payload || payload->payLoad.empty() || payload->product_id.empty()) {
        DebugHelper::LogError("StorePurchaseCoordinator: the payload reply lacks \"payment_payload\" or \"product_id\"; nothing is bought");
        // Resolved before endOpenPurchase, which resets open_ and the host reference in it.
        GooglePlayPurchaseHost* host = alive(open_->host);
        endOpenPurchase("");
        if (host) host->closeLoadingForStore();
        return;
    }
    // Stored before the purchase starts, since onPurchaseFinished compares the event's SKU with it
    // to tell whether the event is ours.
    open_->sku = payload->product_id;
    billing().purchase(payload->product_id, payload->payLoad);
}

void StorePurchaseCoordinator::onPurchaseFinished(const services::BillingResult& result) {
    std::string sku = result.purchase ? result.purchase->sku : std::string();
    // An event without a SKU, such as a cancellation that carries no purchase, is taken as the
    // open one's. With "a" open, an event for "a" or for none is ours and one for "b" is not.
    // While the payload is still awaited, no event is ours.
    bool ours = open_ && !open_->sku.empty() && (sku.empty() || sku == open_->sku);
    GooglePlayPurchaseHost* host = ours ? listening(open_->host) : nullptr;
    if (result.isSuccess()) {
        if (!result.purchase) {
            DebugHelper::LogError("StorePurchaseCoordinator: a successful purchase event carries no purchase");
            if (ours) endOpenPurchase("");
            return;
        }
        // The open purchase ends with its verification's answer.
        if (host) {
            host->OnProductPurchased(result);
        } else {
            if (!ours) DebugHelper::LogWarning("StorePurchaseCoordinator: purchase of " + sku + " started by nobody here; verified");
            // The player has paid, so the receipt is verified even if nobody listens. A host that
            // is alive but unsubscribed is still passed on and gets the verification's answer.
            verifyPurchase(ours ? alive(open_->host) : nullptr, *result.purchase);
        }
        return;
    }
    if (host) {
        host->OnProductPurchased(result);
    } else {
        // With no listening host to clean up, the coordinator itself gives the payload back to the
        // server and records the failure.
        removePayload(nullptr, result.purchase ? result.purchase->developerPayload : std::string());
        storeCoordinatorEvent(GA_Contents::ACTION_IAB_FAIL, "OnProductPurchased fail: " + sku + " " + result.message);
    }
    // No verification follows a failed purchase, so the slot is freed here; otherwise
    // startPurchase would refuse every later tap.
    if (ours) endOpenPurchase("");
}

// Sends a paid purchase's receipt to the server, one request per SKU at a time. The outcome
// arrives in onVerified or onVerifyRefused; a null host is allowed and means that nobody but the
// coordinator handles it.
void StorePurchaseCoordinator::verifyPurchase(GooglePlayPurchaseHost* host, const services::Purchase& purchase) {
    if (purchase.sku.empty()) {
        DebugHelper::LogError("StorePurchaseCoordinator: a purchase without a SKU is not verified");
        return;
    }
    if (isVerifying(purchase.sku)) {
        DebugHelper::LogWarning("StorePurchaseCoordinator: " + purchase.sku + " is in verification already; not sent twice");
        return;
    }
    auto action = std::make_shared<ActionVerifyReceipt>();
    action->setCallbackWeak(callback_);
    std::weak_ptr<char> alive = alive_;
    // The callbacks capture a plain pointer, because an action owning callbacks that own the
    // action would never be freed. The table entry made below keeps the action alive.
    ActionVerifyReceipt* raw = action.get();
    // The server's refusal. One that keeps the purchase held is told to the player here,
    // unless the host shows refusals itself; the rest is handled at the request's end below.
    action->actionFailCallback = [this, alive, raw, sku = purchase.sku](ActionBase& a, const std::string& code, const std::string& msg) {
        if (alive.expired() || isDefinitiveRejection(code)) return;
        // The host is looked up when the refusal comes, as it may have closed meanwhile. The entry
        // is still needed at this point; onVerifyRefused erases it. The qualified call below is
        // required because the captured token is also named alive.
        auto it = verifying_.find(sku);
        GooglePlayPurchaseHost* h =
            it != verifying_.end() && it->second.action.get() == raw ? StorePurchaseCoordinator::alive(it->second.host) : nullptr;
        if (!h || !h->showsRefusals()) tellPurchaseKept(a, msg);
    };
    action->actionEndedCallback = [this, alive, raw](ActionBase&, const ActionOutcome& outcome) {
        if (!alive.expired() && !outcome.succeeded) onVerifyRefused(*raw, outcome.errorCode, outcome.errorMsg);
    };
    action->setParams(purchase.sku, purchase.purchaseData, purchase.signature, kStoreId, "");
    // Entered before send, so that an answer arriving during the call finds its entry; without one
    // it would be ignored.
    verifying_[purchase.sku] = Verification{action, host ? host->relay() : HostRef{}};
    action->send();
}

// The server has credited the purchase: it leaves the table, is consumed so that the product can
// be bought again, and frees the open slot if it was the one being bought.
void StorePurchaseCoordinator::onVerified(ActionVerifyReceipt& action) {
    const std::string sku = action.product_id;
    auto it = verifying_.find(sku);
    if (it == verifying_.end() || it->second.action.get() != &action) {
        DebugHelper::LogWarning("StorePurchaseCoordinator: an accepted receipt of " + sku + " nobody waits for");
        return;
    }
    std::shared_ptr<ActionVerifyReceipt> keep = it->second.action;  // its reply handling still runs
    // Copied out because the erase on the next line destroys the entry it lives in.
    HostRef hostRef = it->second.host;
    verifying_.erase(it);
    billing().consume(sku);
    storeCoordinatorEvent(GA_Contents::ACTION_IAB_COMPLETE, sku);
    // A held purchase of "b" accepted while "a" is being bought leaves the slot of "a" alone.
    if (open_ && open_->sku == sku) endOpenPurchase("");
    // With a live host the rest is left to its actionSuccess. The attribution below is sent only
    // when there is none, unlike for the App Store, where onReceiptAccepted sends it in either
    // case.
    if (GooglePlayPurchaseHost* host = alive(hostRef)) {
        host->actionSuccess(action);
        return;
    }
    sendPurchaseAttribution(action.ref_price);
    DebugHelper::Log("StorePurchaseCoordinator: purchase of " + sku + " credited and consumed");
}

// Handles each verification that ended without success, server refusals and lost requests alike.
// The table entry is removed in both cases, as isVerifying would otherwise block the next try.
void StorePurchaseCoordinator::onVerifyRefused(ActionVerifyReceipt& action, const std::string& code, const std::string& message) {
    const std::string sku = action.product_id;
    auto it = verifying_.find(sku);
    if (it == verifying_.end() || it->second.action.get() != &action) return;
    std::shared_ptr<ActionVerifyReceipt> keep = it->second.action;
    HostRef hostRef = it->second.host;
    verifying_.erase(it);
    if (isDefinitiveRejection(code)) {
        DebugHelper::LogWarning("StorePurchaseCoordinator: receipt of " + sku + " refused for good (" + code + "); consumed");
        // Consumed although nothing was credited: a purchase left in the inventory would be sent
        // and refused again in every held pass.
        billing().consume(sku);
    } else {
        DebugHelper::LogWarning("StorePurchaseCoordinator: receipt of " + sku + " not accepted (" + code +
                                "); kept for the next verification");
    }
    storeCoordinatorEvent(GA_Contents::ACTION_IAB_FAIL, sku + " | " + message);
    if (open_ && open_->sku == sku) endOpenPurchase("");
    if (GooglePlayPurchaseHost* host = alive(hostRef)) host->actionFail(action, code, message);
}

// Gives back a payload that no purchase will use. The answer goes to the host if there is one,
// else to the coordinator's own callback, which has no branch for it and lets it pass.
void StorePurchaseCoordinator::removePayload(GooglePlayPurchaseHost* host, const std::string& payload) {
    auto remove = std::make_shared<ActionRemovePayLoad>();
    if (host)
        remove->setCallbackWeak(std::weak_ptr<ActionCallBack>(host->relay()));
    else
        remove->setCallbackWeak(callback_);
    remove->setParams(payload);
    remove->send();
}

void StorePurchaseCoordinator::tellPurchaseKept(ActionBase& action, const std::string& message) {
    // A paid purchase the server did not credit is never dropped in silence: the player hears
    // it once per refusal (the server's message says why), and it is sent again later.
    action.ShowError(ErrorType::SKIP, message, action.shared_from_this());
}

// The one place that frees the slot taken by startPurchase. A reason is given only for an unusual
// end and is then logged.
void StorePurchaseCoordinator::endOpenPurchase(const std::string& why) {
    if (!why.empty()) DebugHelper::LogWarning("StorePurchaseCoordinator: " + why + "; the purchase is over");
    open_.reset();
}

// ---------------------------------------------------------------- the App Store

namespace {
// A text of the content, or its English default when the content has none.
std::string storeCoordinatorText(const std::string& key, const std::string& english) {
    return gui::Localization::exists(key) ? LocalizationHelper::GetLocalizedString(key) : english;
}
}  // namespace

// The account as text, because it is compared with the account token of a transaction and used as
// the key of pending receipts: account 42 becomes "42". It is empty when no player is stored.
std::string StorePurchaseCoordinator::currentAccountId() {
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    return user ? std::to_string(user->account_id) : std::string();
}

// The App Store counterpart of billing(): it binds the events whenever the plugin instance has
// changed.
services::AppStorePurchases& StorePurchaseCoordinator::appStore() {
    services::AppStorePurchases& s = services::AppStorePurchases::get();
    if (&s != appBound_) bindAppStore(s);
    return s;
}

void StorePurchaseCoordinator::bindAppStore(services::AppStorePurchases& s) {
    // A newly installed plugin starts from nothing: no load, no registered identifier.
    appBound_ = &s;
    appLoading_ = false;
    appLoadAgain_ = false;
    appRegistered_.clear();
    std::weak_ptr<char> alive = alive_;
    s.storeInitialised += [this, alive](const services::AppStoreResult& r) {
        if (!alive.expired()) onStoreKitInit(r);
    };
    s.transactionFinished += [this, alive](const services::AppStoreTransaction& t) {
        if (!alive.expired()) onAppStoreTransaction(t);
    };
    s.restoreFinished += [this, alive](const services::AppStoreResult& r) {
        if (!alive.expired()) onAppStoreRestore(r);
    };
}

AppStorePurchaseHost* StorePurchaseCoordinator::alive(const AppHostRef& host) {
    auto relay = host.lock();
    return relay ? relay->host : nullptr;
}

void StorePurchaseCoordinator::subscribe(AppStorePurchaseHost& host) {
    appStore();
    // Removing first also moves a host that was subscribed already to the end: with A, B in the
    // list, subscribing A again gives B, A.
    unsubscribe(host);  // the last one subscribed hears what nobody started
    appSubscribers_.push_back(host.relay());
}

void StorePurchaseCoordinator::unsubscribe(AppStorePurchaseHost& host) {
    appSubscribers_.erase(std::remove_if(appSubscribers_.begin(), appSubscribers_.end(),
                                         [&](const AppHostRef& r) {
                                             AppStorePurchaseHost* h = alive(r);
                                             return !h || h == &host;
                                         }),
                          appSubscribers_.end());
}

bool StorePurchaseCoordinator::isSubscribed(const AppStorePurchaseHost& host) const {
    return std::any_of(appSubscribers_.begin(), appSubscribers_.end(), [&](const AppHostRef& r) { return alive(r) == &host; });
}

// Searches from the newest back and skips hosts that are gone, so a closed screen gives way to the
// one under it.
AppStorePurchaseHost* StorePurchaseCoordinator::lastSubscribed() const {
    for (auto it = appSubscribers_.rbegin(); it != appSubscribers_.rend(); ++it)
        if (AppStorePurchaseHost* h = alive(*it)) return h;
    return nullptr;
}

// Loads the store's products for a host, one load at a time. Callers arriving during a load join
// the queue and share its answer; a second load follows only if one of them brought an identifier
// not registered before.
void StorePurchaseCoordinator::loadAppStore(AppStorePurchaseHost& host, const std::vector<std::string>& productIdentifiers) {
    services::AppStorePurchases& s = appStore();
    bool added = false;
    for (const auto& id : productIdentifiers) {
        if (id.empty() || std::find(appRegistered_.begin(), appRegistered_.end(), id) != appRegistered_.end()) continue;
        appRegistered_.push_back(id);
        s.registerProductIdentifier(id);
        added = true;
    }
    // Entered ahead of the answer; onStoreKitInit takes the class out again if the load fails.
    appInitializedClasses_.insert(host.hostClassName());
    if (std::none_of(appLoadWaiters_.begin(), appLoadWaiters_.end(), [&](const AppHostRef& r) { return alive(r) == &host; }))
        appLoadWaiters_.push_back(host.relay());
    if (appLoading_) {
        // The plugin adds no event for a load asked during a load: ask again after it.
        if (added) appLoadAgain_ = true;
        return;
    }
    appLoading_ = true;
    s.loadStore(true);
}

void StorePurchaseCoordinator::onStoreKitInit(const services::AppStoreResult& result) {
    if (!appLoading_) return;  // a repeated success of a load without force: nobody here asked
    // The finished load may lack identifiers added while it ran. The waiters are not told yet and
    // appLoading_ stays true, so the second load's answer reaches all of them.
    if (result.success && appLoadAgain_) {
        appLoadAgain_ = false;
        appStore().loadStore(true);
        return;
    }
    // Load state and queue are cleared before any host is called, so a host may call loadAppStore
    // again from its callback and start a new load.
    appLoading_ = false;
    appLoadAgain_ = false;
    std::vector<AppHostRef> waiters;
    waiters.swap(appLoadWaiters_);
    // Done for all waiters before the first one is told: a host that retries at once enters its
    // class again, and a later erase would undo that.
    if (!result.success) {
        for (const auto& w : waiters)
            if (AppStorePurchaseHost* h = alive(w)) appInitializedClasses_.erase(h->hostClassName());
    }
    for (const auto& w : waiters)
        if (AppStorePurchaseHost* h = alive(w)) h->OnStoreKitInitComplete(result);
}

// Starts an App Store purchase. Unlike Google Play's single slot, purchases are open per product,
// so different products may be bought side by side. Only another live host blocks a product; the
// same host may ask again, and a starter that is gone is replaced.
bool StorePurchaseCoordinator::buyAppStore(AppStorePurchaseHost& host, const std::string& productIdentifier) {
    auto it = appOpen_.find(productIdentifier);
    if (it != appOpen_.end() && alive(it->second) && alive(it->second) != &host) {
        DebugHelper::LogWarning("StorePurchaseCoordinator: " + productIdentifier + " is being bought by another screen");
        return false;
    }
    // Recorded before buyProduct, so a transaction reported during the call already finds its
    // starter.
    appOpen_[productIdentifier] = host.relay();
    // The account token binds the transaction to this game account: its receipt carries it,
    // and the server credits no other account with it.
    appStore().buyProduct(productIdentifier, currentAccountId());
    return true;
}

// Takes each transaction the store reports, whether bought here, restored or left over from an
// earlier session. A paid one is recorded as pending and sent to the server; a failed or deferred
// one only reaches the host that started it.
void StorePurchaseCoordinator::onAppStoreTransaction(const services::AppStoreTransaction& t) {
    AppHostRef starter;
    if (auto it = appOpen_.find(t.productIdentifier); it != appOpen_.end()) {
        starter = it->second;
        // The starter is used up by the first event, whatever its state.
        appOpen_.erase(it);
    }
    AppStorePurchaseHost* host = alive(starter);
    switch (t.state) {
        case services::TransactionState::Purchased:
        case services::TransactionState::Restored: {
            if (t.transactionIdentifier.empty()) {
                // It could never be removed again: not stored, and the purchase is over.
                DebugHelper::LogError("StorePurchaseCoordinator: a transaction of " + t.productIdentifier +
                                      " without a transaction identifier is not stored");
                if (host) {
                    // The host gets a changed copy with state Failed, so its purchase ends in the
                    // same way as one the store refused.
                    services::AppStoreTransaction failed = t;
                    failed.state = services::TransactionState::Failed;
                    failed.errorDescription = "no transaction identifier";
                    host->OnTransactionComplete(failed);
                }
                return;
            }
            // Kept for the account that bought it, which may not be the one logged in now (a
            // transaction the store finishes after a switch of accounts): only that account
            // sends it.
            const std::string buyer = t.accountToken.empty() ? currentAccountId() : t.accountToken;
            if (buyer != currentAccountId()) {
                PendingReceipts::add(buyer, t.productIdentifier, t.transactionIdentifier, t.receipt);
                DebugHelper::Log("StorePurchaseCoordinator: transaction " + t.transactionIdentifier + " of " + t.productIdentifier +
                                 " was bought by account " + buyer + "; kept pending for it");
                if (host) {
                    services::AppStoreTransaction other = t;
                    other.state = services::TransactionState::Failed;
                    other.errorDescription = "bought by another account";
                    host->OnTransactionComplete(other);
                }
                return;
            }
            if (!host) {
                host = lastSubscribed();
                DebugHelper::Log("StorePurchaseCoordinator: transaction " + t.transactionIdentifier + " of " + t.productIdentifier +
                                 " started by nobody here; stored and verified");
            }
            // Recorded before anything is sent: if the request is lost or the game closes,
            // verifyPendingReceipts still finds the receipt. It is removed only on acceptance or a
            // definitive refusal.
            PendingReceipts::add(buyer, t.productIdentifier, t.transactionIdentifier, t.receipt);
            if (isVerifyingReceipt(t.transactionIdentifier)) {
                // The same transaction is on its way already, so the host joins that request's
                // listeners and no second one is sent.
                if (host) appVerifying_[t.transactionIdentifier].hosts.push_back(host->relay());
                return;
            }
            if (host) host->beforeVerification(t);
            sendReceipt(t.productIdentifier, t.receipt, t.transactionIdentifier, host ? host->relay() : AppHostRef{});
            return;
        }
        case services::TransactionState::Failed:
            DebugHelper::Log("StorePurchaseCoordinator: transaction of " + t.productIdentifier + " failed. Error code: " +
                             std::to_string(t.errorCode) + "\nError description:" + t.errorDescription);
            storeCoordinatorEvent(GA_Contents::ACTION_IAP_FAIL, t.productIdentifier);
            if (host) host->OnTransactionComplete(t);
            return;
        case services::TransactionState::Deferred:
            // Deferred means the purchase awaits approval, so nothing is verified yet. As the
            // starter's entry is gone, a later Purchased event goes to the last subscribed host.
            if (host) host->OnTransactionComplete(t);
            return;
    }
}

void StorePurchaseCoordinator::onAppStoreRestore(const services::AppStoreResult& result) {
    services::AppStorePurchases& s = appStore();
    if (result.success)
        s.showNativeMessageBox(storeCoordinatorText("[[iap_restore_success_title]]", "Success"),
                               storeCoordinatorText("[[iap_restore_completed]]", "Restore Compleated"));
    else
        s.showNativeMessageBox("Error: " + std::to_string(result.errorCode), result.errorDescription);
    // A copy, because a host may unsubscribe from within OnRestoreComplete, which would change the
    // list under the loop.
    std::vector<AppHostRef> hosts = appSubscribers_;
    for (const auto& r : hosts)
        if (AppStorePurchaseHost* h = alive(r)) h->OnRestoreComplete(result);
}

// Sends the current account's pending receipts again. The result counts every pending entry, also
// those already on their way: with three entries and one in verification, two are sent and 3 is
// returned.
int StorePurchaseCoordinator::verifyPendingReceipts(AppStorePurchaseHost* host) {
    // Makes sure the plugin's events are bound even if no screen has used the App Store yet.
    appStore();
    std::string account = currentAccountId();
    if (account.empty()) {
        DebugHelper::LogError("StorePurchaseCoordinator: no player is stored; no pending receipt is verified");
        return 0;
    }
    std::vector<PendingReceipts::Entry> entries = PendingReceipts::entriesOf(account);
    for (const auto& e : entries) {
        auto it = appVerifying_.find(e.transactionIdentifier);
        if (it != appVerifying_.end()) {
            if (host) it->second.hosts.push_back(host->relay());  // its answer reaches this host too
            continue;
        }
        sendReceipt(e.productIdentifier, e.receipt, e.transactionIdentifier, host ? host->relay() : AppHostRef{});
    }
    return static_cast<int>(entries.size());
}

// Sends one receipt, keyed by its transaction identifier, not by product as on Google Play, so two
// purchases of one product can be verified at the same time. Callers first make sure that the
// transaction is not in the table, since the entry is overwritten here.
void StorePurchaseCoordinator::sendReceipt(const std::string& productIdentifier, const std::string& receipt,
                                           const std::string& transactionIdentifier, const AppHostRef& host) {
    auto action = std::make_shared<ActionVerifyReceipt>();
    action->setCallbackWeak(callback_);
    std::weak_ptr<char> alive = alive_;
    ActionVerifyReceipt* raw = action.get();
    // The server's refusal. One that keeps the receipt pending is told to the player here,
    // unless a waiting host shows refusals itself; the rest is handled at the request's end.
    action->actionFailCallback = [this, alive, raw](ActionBase& a, const std::string& code, const std::string& msg) {
        if (alive.expired() || isDefinitiveRejection(code)) return;
        auto it = appVerifying_.find(raw->transactionIdentifier);
        // Several hosts may wait for one receipt; a single one that shows refusals itself is
        // enough to keep the general message away.
        bool shown = false;
        if (it != appVerifying_.end() && it->second.action.get() == raw)
            for (const auto& r : it->second.hosts)
                if (AppStorePurchaseHost* h = StorePurchaseCoordinator::alive(r)) shown = shown || h->showsRefusals();
        if (!shown) tellPurchaseKept(a, msg);
    };
    action->actionEndedCallback = [this, alive, raw](ActionBase&, const ActionOutcome& outcome) {
        if (!alive.expired() && !outcome.succeeded) onReceiptRefused(*raw, outcome.errorCode, outcome.errorMsg);
    };
    // A lost reply is sent once more by the request base and then offered in its network
    // popup: the entry stays pending (and in verification) until an answer comes.
    action->setParams(productIdentifier, receipt, "", kAppStoreId, transactionIdentifier);
    AppVerification v{action, {}};
    // An empty reference is not listed, so an empty host list means that nobody waits.
    if (!host.expired()) v.hosts.push_back(host);
    appVerifying_[transactionIdentifier] = std::move(v);
    action->send();
}

void StorePurchaseCoordinator::onReceiptAccepted(ActionVerifyReceipt& action) {
    auto it = appVerifying_.find(action.transactionIdentifier);
    if (it == appVerifying_.end() || it->second.action.get() != &action) return;
    // Moved out before the erase: v now keeps the action alive, which this method goes on using,
    // and holds the hosts still to be told.
    AppVerification v = std::move(it->second);
    appVerifying_.erase(it);
    // Removed before the hosts are told, so a host that calls verifyPendingReceipts in response
    // does not send the credited receipt again.
    PendingReceipts::remove(action.transactionIdentifier);
    storeCoordinatorEvent(GA_Contents::ACTION_IAP_COMPLETE, action.product_id);
    sendPurchaseAttribution(action.ref_price);
    SoundGManager::Play("#sfx_1014");
    bool heard = false;
    // A host can be listed twice, as joining a running verification does not check for it. Hosts
    // A, A, B are told as A, B. Each relay is resolved in its own turn, since an earlier host's
    // reaction may close a later one.
    std::vector<AppStorePurchaseHost*> told;
    for (const auto& r : v.hosts) {
        AppStorePurchaseHost* h = alive(r);
        if (!h || std::find(told.begin(), told.end(), h) != told.end()) continue;
        told.push_back(h);
        heard = true;
        h->actionSuccess(action);
    }
    if (!heard) DebugHelper::Log("StorePurchaseCoordinator: receipt of " + action.product_id + " accepted");
}

void StorePurchaseCoordinator::onReceiptRefused(ActionVerifyReceipt& action, const std::string& code, const std::string& message) {
    auto it = appVerifying_.find(action.transactionIdentifier);
    if (it == appVerifying_.end() || it->second.action.get() != &action) return;
    AppVerification v = std::move(it->second);
    appVerifying_.erase(it);
    if (isDefinitiveRejection(code)) {
        DebugHelper::LogWarning("StorePurchaseCoordinator: receipt of " + action.product_id + " refused for good (" + code +
                                "); removed");
        // The server will not change its answer, so the receipt leaves the pending list; otherwise
        // each call of verifyPendingReceipts would send it again.
        PendingReceipts::remove(action.transactionIdentifier);
    } else {
        DebugHelper::LogWarning("StorePurchaseCoordinator: receipt of " + action.product_id + " not accepted (" + code +
                                "); kept for the next verification");
    }
    // The first host in the list decides whether the failure event is sent here. If there is none,
    // or it is gone, the event is sent.
    AppStorePurchaseHost* first = v.hosts.empty() ? nullptr : alive(v.hosts.front());
    if (!first || first->sendsRefusalAnalytics())
        storeCoordinatorEvent(GA_Contents::ACTION_IAP_FAIL, action.product_id + " | " + message);
    // As on acceptance, each live host hears the refusal once, however often it is listed.
    std::vector<AppStorePurchaseHost*> told;
    for (const auto& r : v.hosts) {
        AppStorePurchaseHost* h = alive(r);
        if (!h || std::find(told.begin(), told.end(), h) != told.end()) continue;
        told.push_back(h);
        h->actionFail(action, code, message);
    }
}
