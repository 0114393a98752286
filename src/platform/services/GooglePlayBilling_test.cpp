// The Google Play billing plugin: the headless default, the recording store's script and
// records, the dispatch rules its events share with the App Store's, and the signatures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Time.h"
#include "platform/services/BillingSignature.h"
#include "platform/services/GooglePlayBilling.h"
#include "platform/services/RecordingGooglePlayBilling.h"

namespace {

using namespace services;

// One key pair for the whole program: making an RSA-2048 key takes a while.
const std::string& googlePlayTestKeyPem() {
    // Made on the first call and then shared, so tests that compare keys or signatures must
    // remember that this function gives the same pair each time.
    static const std::string pem = BillingSignature::generatePrivateKeyPem();
    return pem;
}

// Installs a recording store with three products and keeps a list of the events it raises. The
// fixture holds the store itself, so a test can still use it after installing another service in
// its place.
class GooglePlayBillingTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        store = std::make_shared<RecordingGooglePlayBilling>(googlePlayTestKeyPem());
        // The last field is the price in millionths: NT$30.00 is 30 x 1000000 = 30000000.
        store->addProduct({"credit_60", "60 credit", "A bag of credit", "NT$30.00", "TWD", 30000000});
        store->addProduct({"credit_300", "300 credit", "A chest of credit", "NT$150.00", "TWD", 150000000});
        store->addProduct({"pack_newbie", "Newbie pack", "", "NT$90.00", "TWD", 90000000});
        GooglePlayBilling::install(store);
        // Every event the store raises, in order.
        store->setupFinished.subscribe([this](const BillingResult& r) { seen.push_back({"setup", r}); });
        // Handlers get a reference to the result, so a copy goes into the list for the checks made
        // after the frame.
        store->productDetailsRetrieved.subscribe([this](const BillingResult& r) { seen.push_back({"details", r}); });
        store->purchaseFinished.subscribe([this](const BillingResult& r) { seen.push_back({"purchase", r}); });
    }
    // Brings the store to the connected state with a filled inventory, then drops the two events
    // this caused. SKUs must be registered before the call to be queried. A failed assertion here
    // leaves this helper but not the calling test, so the checks there go on with the old events.
    void connectAndRetrieve() {
        store->connect(store->publicKey());
        step();
        store->retrieveProductDetails();
        step();
        ASSERT_TRUE(store->isConnected());
        seen.clear();
    }
    struct Seen {
        std::string event;
        BillingResult result;
    };
    std::shared_ptr<RecordingGooglePlayBilling> store;
    std::vector<Seen> seen;
};

// Checks three moments for each request: nothing inside the call, one answer after a frame, and no
// second answer in the frames after that.
TEST_F(GooglePlayBillingTest, EveryAnswerComesOnALaterFrameNeverInsideTheCall) {
    for (const auto& sku : {"credit_60", "credit_300"}) store->registerSku(sku);
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* event;
        bool success;
    };
    // The order matters, because the same store serves all the cases: retrieval and purchase
    // succeed only after the set-up case has connected it.
    const Case cases[] = {
        {"set-up", [&] { store->connect(store->publicKey()); }, "setup", true},
        {"retrieval", [&] { store->retrieveProductDetails(); }, "details", true},
        {"purchase", [&] { store->purchase("credit_60", "payload-1"); }, "purchase", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        c.call();
        EXPECT_TRUE(seen.empty()) << "answered inside the call";
        step();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].event, c.event);
        EXPECT_EQ(seen[0].result.isSuccess(), c.success) << seen[0].result.message;
        // Extra frames give a repeated answer time to show up.
        step(3);
        EXPECT_EQ(seen.size(), 1u) << "answered more than once";
    }
    // The connect entry holds the length of the key text, 392 characters, and not the key itself.
    EXPECT_EQ(store->calls(), (std::vector<std::string>{"registerSku credit_60", "registerSku credit_300", "connect 392", "retrieve",
                                                        "purchase credit_60 payload-1"}));
}

TEST_F(GooglePlayBillingTest, EveryHandlerRegisteredWhenTheEventIsRaisedRunsOnceWhateverTheHandlersChange) {
    // A removes itself and B, and adds D: B still runs for this event (it was registered
    // when the event was raised), D only from the next one.
    std::vector<std::string> calls;
    // Declared before the handlers because A captures both by reference; they have their real
    // values by the time A runs.
    engine::EventToken a = 0, b = 0;
    a = store->purchaseFinished.subscribe([&](const BillingResult&) {
        calls.push_back("A");
        store->purchaseFinished.unsubscribe(a);
        store->purchaseFinished.unsubscribe(b);
        store->purchaseFinished.subscribe([&](const BillingResult&) { calls.push_back("D"); });
    });
    b = store->purchaseFinished.subscribe([&](const BillingResult&) { calls.push_back("B"); });
    // Placed between B and C, so that C's entry proves the event went on past the exception.
    store->purchaseFinished.subscribe([&](const BillingResult&) { throw std::runtime_error("handler fault"); });
    store->purchaseFinished.subscribe([&](const BillingResult&) { calls.push_back("C"); });

    store->purchase("credit_60", "p1");  // not connected: fails, still an event
    step();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(logs.count("handler fault", engine::LogLevel::Exception), 1) << "a throwing handler is logged; the rest run";

    calls.clear();
    store->purchase("credit_60", "p2");
    step();
    // A and B are gone, and the throwing handler leaves no entry. C comes before D because D was
    // subscribed later, during the first event.
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "D"}));
}

TEST_F(GooglePlayBillingTest, RegisteredSkusAreQueriedInRegistrationOrderAndUnknownOnesHaveNoDetails) {
    // Limited packs first, then the newbie pack, then a SKU the store does not sell; a
    // second registration keeps the first place.
    for (const auto& sku : {"credit_300", "pack_newbie", "gone_sku", "credit_300", "credit_60"}) store->registerSku(sku);
    connectAndRetrieve();
    ASSERT_EQ(store->queries().size(), 1u);
    // Five registrations give four queries: the repeated credit_300 neither adds an entry nor
    // moves to its later place.
    EXPECT_EQ(store->queries()[0], (std::vector<std::string>{"credit_300", "pack_newbie", "gone_sku", "credit_60"}));

    const Inventory& inv = store->inventory();
    ASSERT_EQ(inv.allSkuDetails().size(), 3u);
    EXPECT_EQ(inv.allSkuDetails()[0].sku, "credit_300");
    EXPECT_EQ(inv.allSkuDetails()[1].sku, "pack_newbie");
    // The details follow the query order and not the order in which the products were added
    // (credit_60 first); gone_sku was queried but leaves no gap.
    EXPECT_EQ(inv.allSkuDetails()[2].sku, "credit_60");
    ASSERT_TRUE(inv.getSkuDetails("credit_300").has_value());
    EXPECT_EQ(inv.getSkuDetails("credit_300")->price, "NT$150.00");
    EXPECT_FALSE(inv.getSkuDetails("gone_sku").has_value());
    EXPECT_FALSE(inv.getSkuDetails("never_registered").has_value()) << "sold by nobody asked";

    // A SKU sold by the store but not registered is not in the inventory.
    store->addProduct({"credit_900", "900 credit", "", "NT$450.00", "TWD", 450000000});
    store->retrieveProductDetails();
    step();
    EXPECT_FALSE(store->inventory().getSkuDetails("credit_900").has_value());
}

// The store's held purchases and the client's inventory are two lists. This test follows one set
// of purchases through both: held, listed by a retrieval, added to, consumed and listed again.
TEST_F(GooglePlayBillingTest, HeldPurchasesAreListedAfterARetrievalInPurchaseOrderAndLeaveTheListWhenConsumed) {
    for (const auto& sku : {"credit_60", "credit_300", "pack_newbie"}) store->registerSku(sku);
    // The returned records are kept so that the listed ones can be compared whole, signature and
    // all.
    Purchase first = store->holdPurchase("credit_300", "payload-old-1");
    Purchase second = store->holdPurchase("credit_60", "payload-old-2");
    EXPECT_TRUE(store->inventory().getPurchases().empty()) << "nothing is listed before a retrieval";

    store->connect(store->publicKey());
    step();
    EXPECT_TRUE(store->inventory().getPurchases().empty()) << "a set-up alone lists nothing";
    // Checked on both sides of the frame: the request alone must not touch the list, since a
    // caller may still be reading it.
    store->retrieveProductDetails();
    EXPECT_TRUE(store->inventory().getPurchases().empty()) << "the inventory changes when the answer comes";
    step();
    EXPECT_EQ(store->inventory().getPurchases(), (std::vector<Purchase>{first, second}));
    seen.clear();

    // A new purchase joins at the end when its event comes.
    store->purchase("pack_newbie", "payload-3");
    step();
    ASSERT_EQ(store->inventory().getPurchases().size(), 3u);
    EXPECT_EQ(store->inventory().getPurchases()[2].sku, "pack_newbie");

    // Consume takes effect at once, with no frame between the call and the checks, unlike the
    // requests that answer by event.
    store->consume("credit_300");
    EXPECT_FALSE(store->inventory().hasPurchase("credit_300"));
    ASSERT_EQ(store->inventory().getPurchases().size(), 2u);
    // With credit_300 gone from the front, the credit_60 purchase moves up to index 0.
    EXPECT_EQ(store->inventory().getPurchases()[0], second);
    step();
    EXPECT_TRUE(seen.size() == 1 && seen[0].event == "purchase") << "consume raises no event";

    // Consumed: it can be bought again; still held: already owned.
    store->purchase("credit_300", "payload-4");
    store->purchase("credit_60", "payload-5");
    // One frame delivers both answers, in the order of the calls, so seen[1] belongs to credit_300
    // and seen[2] to credit_60.
    step();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[1].result.isSuccess()) << seen[1].result.message;
    EXPECT_EQ(seen[2].result.responseCode, BillingResponse::ItemAlreadyOwned);

    // The next retrieval lists what the store holds, in purchase order.
    store->retrieveProductDetails();
    step();
    std::vector<std::string> skus;
    for (const auto& p : store->inventory().getPurchases()) skus.push_back(p.sku);
    // The second credit_300 is a new purchase and goes to the end, behind pack_newbie; the refused
    // credit_60 attempt leaves the old record in its place.
    EXPECT_EQ(skus, (std::vector<std::string>{"credit_60", "pack_newbie", "credit_300"}));
}

TEST_F(GooglePlayBillingTest, AFailedOrCancelledPurchaseNamesTheSkuAndThePayload) {
    for (const auto& sku : {"credit_60", "credit_300"}) store->registerSku(sku);
    // Held before the set-up, so that the last case meets a SKU that is already owned.
    store->holdPurchase("credit_300", "held");
    connectAndRetrieve();
    using PO = RecordingGooglePlayBilling::PurchaseOutcome;
    struct Case {
        const char* name;
        // Without a script the store decides by its own rules, which the last two cases rely on.
        std::optional<PO> script;
        const char* sku;
        int code;
        std::string payload;
    };
    // In a scripted outcome the fourth field, when true, reports the payload of the attempt
    // itself, and the fifth holds the answer back until the test releases it.
    const Case cases[] = {
        {"cancelled, the attempt's payload reported", PO{BillingResponse::UserCanceled, "User canceled.", "", true, false}, "credit_60",
         BillingResponse::UserCanceled, "payload-a"},
        {"failed, the script gives a payload", PO{BillingResponse::Error, "Error", "other-payload", false, false}, "credit_60",
         BillingResponse::Error, "other-payload"},
        {"failed, the script gives none", PO{BillingResponse::Error, "Error", "", false, false}, "credit_60", BillingResponse::Error, ""},
        {"not sold by the store", std::nullopt, "unknown_sku", BillingResponse::ItemUnavailable, ""},
        {"still held", std::nullopt, "credit_300", BillingResponse::ItemAlreadyOwned, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        if (c.script) store->scriptPurchase(*c.script);
        // Each case passes the same payload, so an expected empty or different one shows that the
        // record carries what the store reports and does not simply echo the argument.
        store->purchase(c.sku, "payload-a");
        step();
        ASSERT_EQ(seen.size(), 1u);
        const BillingResult& r = seen[0].result;
        EXPECT_EQ(r.responseCode, c.code);
        EXPECT_FALSE(r.message.empty());
        ASSERT_TRUE(r.purchase.has_value()) << "a failure still carries the record";
        EXPECT_EQ(r.purchase->sku, c.sku);
        EXPECT_EQ(r.purchase->developerPayload, c.payload);
        // A failed purchase has no store data, so there is nothing here that could be verified or
        // granted.
        EXPECT_TRUE(r.purchase->purchaseData.empty());
    }
    // The one left is the credit_300 purchase placed at the start.
    EXPECT_EQ(store->heldPurchases().size(), 1u) << "no failure leaves a purchase behind";
}

TEST_F(GooglePlayBillingTest, AFailedSetUpStillRaisesSetupFinished) {
    using O = RecordingGooglePlayBilling::Outcome;
    struct Case {
        const char* name;
        std::optional<O> script;
        std::string key;
        int code;
    };
    // The 392 letters have the length and alphabet of a real key text, so that case has to be
    // refused for what it contains. The last case passes a good key, so its failure comes from the
    // script alone.
    const Case cases[] = {
        {"no key", std::nullopt, "", BillingResponse::DeveloperError},
        {"not a key", std::nullopt, std::string(392, 'A'), BillingResponse::DeveloperError},
        {"the store is down", O{BillingResponse::BillingUnavailable, "Billing service unavailable on device.", false}, store->publicKey(),
         BillingResponse::BillingUnavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        if (c.script) store->scriptSetup(*c.script);
        store->connect(c.key);
        step();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].event, "setup");
        EXPECT_EQ(seen[0].result.responseCode, c.code);
        EXPECT_FALSE(seen[0].result.message.empty());
        // A set-up event does not mean a connection; callers have to look at the result.
        EXPECT_FALSE(store->isConnected());
    }
    // Not connected: the retrieval and a purchase fail, each with its event.
    seen.clear();
    // Registered so that the retrieval has something to ask for and the empty inventory below is
    // due to the missing connection.
    store->registerSku("credit_60");
    store->retrieveProductDetails();
    store->purchase("credit_60", "p");
    step();
    // Both requests go out before one frame, and their failures arrive in call order.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].result.responseCode, BillingResponse::ServiceUnavailable);
    EXPECT_EQ(seen[1].result.responseCode, BillingResponse::ServiceUnavailable);
    EXPECT_TRUE(store->inventory().allSkuDetails().empty());
}

TEST_F(GooglePlayBillingTest, AHeldEventIsDeliveredOnlyOnTheFrameTheTestReleasesIt) {
    store->registerSku("credit_60");
    store->registerSku("credit_300");
    connectAndRetrieve();
    // The player leaves the first purchase open; a second host's purchase answers at once.
    store->scriptPurchase({BillingResponse::Ok, "", "", false, true});
    // This purchase uses up the script, so the next one gets the store's ordinary answer and
    // overtakes it.
    store->purchase("credit_60", "host-a");
    store->purchase("credit_300", "host-b");
    step(30);
    ASSERT_EQ(seen.size(), 1u);
    // The payload tells the two hosts apart, since answers need not come in the order of the
    // purchases.
    EXPECT_EQ(seen[0].result.purchase->developerPayload, "host-b");
    EXPECT_EQ(store->heldCount(), 1u);
    EXPECT_FALSE(store->inventory().hasPurchase("credit_60")) << "not bought until the store answers";

    // Releasing puts the answer back on the normal path, so it still needs a frame to reach the
    // handlers.
    ASSERT_TRUE(store->releaseNext());
    EXPECT_EQ(seen.size(), 1u) << "released, not delivered inside the call";
    step();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].result.isSuccess());
    EXPECT_EQ(seen[1].result.purchase->developerPayload, "host-a");
    EXPECT_TRUE(store->inventory().hasPurchase("credit_60"));
    // False reports that nothing is held any more.
    EXPECT_FALSE(store->releaseNext());

    // Holding everything models a slow store: nothing comes until released, then in order.
    seen.clear();
    store->hold(true);
    store->retrieveProductDetails();
    // Works even while answers are held, because consume has no answer to hold; it frees the SKU
    // for the purchase on the next line.
    store->consume("credit_60");
    store->purchase("credit_60", "late");
    step(10);
    EXPECT_TRUE(seen.empty());
    // Two and not three: the retrieval and the purchase are waiting, and the consume never queued
    // anything.
    EXPECT_EQ(store->releaseAll(), 2u);
    step();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].event, "details");
    EXPECT_EQ(seen[1].event, "purchase");
}

TEST_F(GooglePlayBillingTest, ASuccessfulPurchaseCarriesSignedStorePurchaseData) {
    // A fixed clock, in milliseconds, lets the purchase time be compared exactly.
    engine::Clock::setFixed(1700000000123LL);
    store->registerSku("credit_60");
    connectAndRetrieve();
    store->purchase("credit_60", "payload-77");
    step();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_TRUE(seen[0].result.purchase.has_value());
    const Purchase& p = *seen[0].result.purchase;
    EXPECT_EQ(p.sku, "credit_60");
    EXPECT_EQ(p.developerPayload, "payload-77");
    // The ordered type keeps members as they stand in the text; the plain json type sorts its
    // keys, which would hide a change of order.
    auto data = nlohmann::ordered_json::parse(p.purchaseData);
    std::vector<std::string> keys;
    for (auto it = data.begin(); it != data.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"orderId", "productId", "purchaseToken", "developerPayload", "purchaseTime"}));
    EXPECT_EQ(data["productId"], "credit_60");
    EXPECT_EQ(data["developerPayload"], "payload-77");
    EXPECT_EQ(data["purchaseTime"], 1700000000123LL);
    EXPECT_EQ(store->publicKey().size(), 392u);
    EXPECT_TRUE(BillingSignature::verify(store->publicKey(), p.purchaseData, p.signature));
    // Covers the first byte, a digit inside the payload and a byte near the end, to show that the
    // signature spans the whole text.
    for (size_t i : {size_t(0), p.purchaseData.find("payload-77") + 8, p.purchaseData.size() - 2}) {
        SCOPED_TRACE(i);
        std::string changed = p.purchaseData;
        // Flips one bit. In the payload, 7 (0x37) becomes 3 (0x33), so payload-77 reads
        // payload-37: still good JSON, which only the signature check can refuse.
        changed[i] = static_cast<char>(changed[i] ^ 0x04);
        EXPECT_FALSE(BillingSignature::verify(store->publicKey(), changed, p.signature)) << "one changed byte";
    }

    // Each purchase has its own order and token.
    store->consume("credit_60");
    // The consume above is needed, or this purchase would fail as already owned. From here on use
    // data and not p: p refers into seen, whose storage may move when the next event is added.
    store->purchase("credit_60", "payload-78");
    step();
    // The list was not cleared, so index 1 is the second purchase; at() throws if its event never
    // came.
    auto again = nlohmann::ordered_json::parse(seen.at(1).result.purchase->purchaseData);
    EXPECT_NE(again["orderId"], data["orderId"]);
    EXPECT_NE(again["purchaseToken"], data["purchaseToken"]);
}

TEST_F(GooglePlayBillingTest, TheHeadlessDefaultFailsTheSetUpAndSellsNothing) {
    GooglePlayBilling::install(nullptr);
    GooglePlayBilling& billing = GooglePlayBilling::get();
    ASSERT_NE(dynamic_cast<HeadlessGooglePlayBilling*>(&billing), nullptr);
    std::vector<BillingResult> got;
    billing.setupFinished.subscribe([&](const BillingResult& r) { got.push_back(r); });
    billing.productDetailsRetrieved.subscribe([&](const BillingResult& r) { got.push_back(r); });
    billing.purchaseFinished.subscribe([&](const BillingResult& r) { got.push_back(r); });
    billing.registerSku("credit_60");
    // A good key, so the failure can only come from the missing store.
    billing.connect(store->publicKey());
    billing.retrieveProductDetails();
    billing.purchase("credit_60", "payload-h");
    billing.consume("credit_60");
    EXPECT_TRUE(got.empty());
    step();
    // Three answers for five calls: registering and consuming raise nothing. They come in call
    // order, which makes got[2] the purchase.
    ASSERT_EQ(got.size(), 3u);
    for (const auto& r : got) {
        EXPECT_EQ(r.responseCode, BillingResponse::BillingUnavailable);
        EXPECT_EQ(r.message, "Google Play billing is not available on this device");
    }
    ASSERT_TRUE(got[2].purchase.has_value());
    EXPECT_EQ(got[2].purchase->sku, "credit_60");
    EXPECT_EQ(got[2].purchase->developerPayload, "payload-h");
    EXPECT_FALSE(billing.isConnected());
    // Registering a SKU with the fallback has no effect on its inventory.
    EXPECT_FALSE(billing.inventory().getSkuDetails("credit_60").has_value());
    EXPECT_TRUE(billing.inventory().getPurchases().empty());
    EXPECT_TRUE(logs.contains("the billing set-up fails"));

    // An installed store is replaced by the default at an engine reset.
    GooglePlayBilling::install(store);
    // Compares addresses, to show that the slot hands out the installed object itself.
    EXPECT_EQ(&GooglePlayBilling::get(), store.get());
    engine::Engine::resetForTests();
    EXPECT_NE(dynamic_cast<HeadlessGooglePlayBilling*>(&GooglePlayBilling::get()), nullptr);
}

TEST_F(GooglePlayBillingTest, AnAnswerForAStoreThatIsGoneReachesNobody) {
    int calls = 0;
    {
        // Never installed, so this pointer is the sole owner the test sets up and the store dies
        // at the closing brace with its answer still pending.
        auto gone = std::make_shared<RecordingGooglePlayBilling>();
        gone->setupFinished.subscribe([&](const BillingResult&) { ++calls; });
        gone->connect("");
    }
    // Running frames now would reach the handler if the pending answer outlived its store; the
    // counter is declared outside the block so it can be read afterwards.
    step(2);
    EXPECT_EQ(calls, 0);
}

// ---------------------------------------------------------------- signatures

TEST(GooglePlayBillingSignatureTest, TheStoresSignatureVerifiesAgainstTheBillingKeyAndFailsAfterOneChangedByte) {
    const std::string& pem = googlePlayTestKeyPem();
    ASSERT_FALSE(pem.empty());
    std::string key = BillingSignature::publicKeyBase64(pem);
    // The DER form takes 294 bytes, and base64 turns every 3 bytes into 4 characters: 98 x 4 =
    // 392.
    EXPECT_EQ(key.size(), 392u) << "the billing key of a 2048-bit RSA key";
    EXPECT_TRUE(BillingSignature::isPublicKey(key));

    RecordingGooglePlayBilling store(pem);
    EXPECT_EQ(store.publicKey(), key);
    const std::string data = R"({"orderId":"GPA.1","productId":"credit_60","purchaseToken":"t","developerPayload":"p","purchaseTime":1})";
    std::string sig = BillingSignature::sign(pem, data);
    ASSERT_FALSE(sig.empty());
    EXPECT_TRUE(BillingSignature::verify(key, data, sig));

    for (size_t i : {size_t(0), data.size() / 2, data.size() - 1}) {
        SCOPED_TRACE(i);
        std::string changed = data;
        // Flipping the lowest bit always gives a different byte, for example { (0x7B) becomes z
        // (0x7A).
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        EXPECT_FALSE(BillingSignature::verify(key, changed, sig));
    }
    // A fresh pair is generated because the shared function would return the same key again.
    std::string otherKey = BillingSignature::publicKeyBase64(BillingSignature::generatePrivateKeyPem());
    EXPECT_FALSE(BillingSignature::verify(otherKey, data, sig)) << "another store's key";
}

TEST(GooglePlayBillingSignatureTest, MalformedKeysAndSignaturesAreRefusedWithAReason) {
    // These tests run without the engine fixture, so they capture the log themselves.
    qbtest::LogCapture logs;
    const std::string& pem = googlePlayTestKeyPem();
    std::string key = BillingSignature::publicKeyBase64(pem);
    std::string sig = BillingSignature::sign(pem, "data");
    struct Case {
        const char* name;
        std::string key, signature;
    };
    // The damaged texts keep a length that is a multiple of four, so the length check cannot hide
    // the fault under test: 388 is 392 - 4, and the ! and *** replace as many characters as they
    // displace. Cutting the last four characters of a signature takes it from 256 bytes to 255.
    const Case cases[] = {
        {"empty key", "", sig},
        {"key not base64", key.substr(0, 100) + "!" + key.substr(101), sig},
        {"key cut short", key.substr(0, 388), sig},
        {"empty signature", key, ""},
        {"signature not base64", key, "***" + sig.substr(3)},
        {"signature cut short", key, sig.substr(0, sig.size() - 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The data is the signed text in each case, so a refusal is due to the key or the
        // signature.
        EXPECT_FALSE(BillingSignature::verify(c.key, "data", c.signature));
    }
    EXPECT_FALSE(BillingSignature::isPublicKey("not a key"));
    EXPECT_TRUE(BillingSignature::sign("not a pem", "data").empty());
    EXPECT_TRUE(BillingSignature::publicKeyBase64("").empty());
    // A lower bound, so refusals may log more than one line each without breaking the test.
    EXPECT_GE(logs.countLevel(engine::LogLevel::Warning), 4);
    // These words stand in the header and footer of a PEM private key, so a logged key would be
    // found by them.
    EXPECT_FALSE(logs.contains("PRIVATE KEY")) << "no key material in the log";
}

TEST(GooglePlayBillingSignatureTest, Base64RoundTripsAndRejectsWhatIsNotBase64) {
    // Lengths 0 to 3 cover each padding: "a" ends in two = signs, "ab" in one, "abc" in none. The
    // last text needs its explicit length, since it starts with a zero byte that would otherwise
    // end it.
    for (const std::string& bytes : {std::string(""), std::string("a"), std::string("ab"), std::string("abc"), std::string("\0\xff\x10", 3)}) {
        std::string back;
        ASSERT_TRUE(BillingSignature::base64Decode(BillingSignature::base64Encode(bytes), back));
        EXPECT_EQ(back, bytes);
    }
    std::string out;
    // Two bytes are 16 bits, split 6 + 6 + 4; the last group is filled up with zero bits and one =
    // completes the four characters.
    EXPECT_EQ(BillingSignature::base64Encode("ab"), "YWI=");
    // In order: three characters, padding before a letter, a lone letter whose 6 bits cannot make
    // a byte, a trailing line break that makes five characters, and a space in a text of the right
    // length.
    for (const char* bad : {"YWI", "YW=I", "Y===", "YWI=\n", "YW I"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(BillingSignature::base64Decode(bad, out));
    }
}

}  // namespace
