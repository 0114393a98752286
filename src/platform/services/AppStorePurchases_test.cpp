// The App Store purchase plugin: the headless default, the recording store's loads,
// product records, transactions, restores and message boxes, and its signed receipts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Time.h"
#include "platform/services/AppStorePurchases.h"
#include "platform/services/BillingSignature.h"
#include "platform/services/RecordingAppStorePurchases.h"

namespace {

using namespace services;

// The key is generated once, on the first call, and then shared by the fixture and the plain
// receipt test. RSA generation is slow, so making a fresh key for each test would cost time with
// no gain. The text must stay the same for the whole run, because receipts signed with it are
// checked against its public half.
const std::string& appStoreTestKeyPem() {
    static const std::string pem = BillingSignature::generatePrivateKeyPem();
    return pem;
}

class AppStorePurchasesTest : public qbtest::EngineTest {
protected:
    // The base set-up runs first, so the store is installed into an engine that is ready. The two
    // products form the catalogue only: a test must still register an identifier and load before
    // it can buy. The handlers go on before any request, so the three vectors see each event from
    // the start.
    void SetUp() override {
        EngineTest::SetUp();
        store = std::make_shared<RecordingAppStorePurchases>(appStoreTestKeyPem());
        store->addProduct({"com.example.credit60", "60 Credit", "A bag of credit", 0.99f, "$", "$0.99"});
        store->addProduct({"com.example.credit300", "300 Credit", "A chest of credit", 4.99f, "$", "$4.99"});
        AppStorePurchases::install(store);
        store->storeInitialised.subscribe([this](const AppStoreResult& r) { loads.push_back(r); });
        store->transactionFinished.subscribe([this](const AppStoreTransaction& t) { transactions.push_back(t); });
        store->restoreFinished.subscribe([this](const AppStoreResult& r) { restores.push_back(r); });
    }
    // Brings the store to the loaded state and drops the event of that load, so a test counts only
    // the loads it asks for itself. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void registerAndLoad() {
        store->registerProductIdentifier("com.example.credit60");
        store->registerProductIdentifier("com.example.credit300");
        store->loadStore(true);
        step();
        ASSERT_TRUE(store->isStoreLoaded());
        loads.clear();
    }
    std::shared_ptr<RecordingAppStorePurchases> store;
    std::vector<AppStoreResult> loads;
    std::vector<AppStoreTransaction> transactions;
    std::vector<AppStoreResult> restores;
};

// The rows share one store and run in order: the purchase succeeds only because the load row
// before it has finished. Each row counts its own vector, so each count starts at 0.
TEST_F(AppStorePurchasesTest, EveryAnswerComesOnALaterFrameNeverInsideTheCall) {
    store->registerProductIdentifier("com.example.credit60");
    struct Case {
        const char* name;
        std::function<void()> call;
        std::function<size_t()> count;
    };
    const Case cases[] = {
        {"load", [&] { store->loadStore(true); }, [&] { return loads.size(); }},
        {"buy", [&] { store->buyProduct("com.example.credit60"); }, [&] { return transactions.size(); }},
        {"restore", [&] { store->finishRestore({true, 0, ""}); }, [&] { return restores.size(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        EXPECT_EQ(c.count(), 0u) << "answered inside the call";
        step();
        EXPECT_EQ(c.count(), 1u);
        // Three more frames show that an answer is taken off the queue once it is given.
        step(3);
        EXPECT_EQ(c.count(), 1u) << "answered more than once";
    }
    EXPECT_TRUE(loads[0].success);
    EXPECT_EQ(transactions[0].state, TransactionState::Purchased);
}

TEST_F(AppStorePurchasesTest, AHandlerRemovingItselfAndASecondHandlerAreBothCalledOnceAndAnAddedOneWaits) {
    registerAndLoad();
    int self = 0, second = 0, added = 0;
    // Declared ahead of the handler because the lambda holds it by reference and reads it during
    // the dispatch, when subscribe has long since returned the real value.
    engine::EventToken token = 0;
    token = store->transactionFinished.subscribe([&](const AppStoreTransaction&) {
        ++self;
        // Changing the handler list in the middle of a dispatch is the point here: the handler
        // behind this one must be neither skipped nor called twice, and the one added on the next
        // line must wait for the next event.
        store->transactionFinished.unsubscribe(token);
        store->transactionFinished.subscribe([&](const AppStoreTransaction&) { ++added; });
    });
    store->transactionFinished.subscribe([&](const AppStoreTransaction&) { ++second; });
    store->buyProduct("com.example.credit60");
    step();
    EXPECT_EQ(self, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(added, 0) << "added during the dispatch: not called for it";
    // The second purchase tells the three apart: self stays at 1 because it removed itself, second
    // goes from 1 to 2, and added goes from 0 to 1.
    store->buyProduct("com.example.credit60");
    step();
    EXPECT_EQ(self, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(added, 1);
}

TEST_F(AppStorePurchasesTest, ALoadWithoutForceWhileLoadedRaisesSuccessAgainAfterOneSecondOfEngineTime) {
    registerAndLoad();
    struct Case {
        const char* name;
        float dt;
    };
    // The delay is measured in engine time, not in frames: one second is about 60 steps of 1/60,
    // 20 steps of 0.05 or 4 steps of 0.25. A delay counted in frames would pass at one rate at
    // most.
    const Case cases[] = {{"60 frames a second", 1.0f / 60.0f}, {"20 frames a second", 0.05f}, {"quarter seconds", 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loads.clear();
        double start = engine::Time::time();
        store->loadStore(false);
        int frames = 0;
        // The bound of 1000 frames turns a missing answer into a failed ASSERT below instead of an
        // endless loop.
        while (loads.empty() && frames < 1000) {
            step(1, c.dt);
            ++frames;
            // Checked only while no answer has come, so it fails on the first frame that has
            // reached a full second without one. The margin of 1e-6 absorbs the rounding of many
            // added float steps, here and in the check for an early answer.
            if (loads.empty()) {
                EXPECT_LT(engine::Time::time() - start, 1.0 + 1e-6) << "late";
            }
        }
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_TRUE(loads[0].success);
        EXPECT_GE(engine::Time::time() - start, 1.0 - 1e-6) << "early";
        EXPECT_TRUE(store->isStoreLoaded());
        // A long run of frames afterwards shows that the delayed answer does not repeat.
        step(120);
        EXPECT_EQ(loads.size(), 1u);
    }
    // A forced load while loaded loads again on the next frame.
    loads.clear();
    store->loadStore(true);
    step();
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_EQ(store->calls().back(), "loadStore force");
}

TEST_F(AppStorePurchasesTest, ALoadWhileOneIsUnderWayAddsNoEvent) {
    store->registerProductIdentifier("com.example.credit60");
    // The last field, true, holds the answer back until the test releases it, which keeps the
    // store in its loading state for as long as the test needs.
    store->scriptLoad({true, 0, "", true});  // the store takes its time
    store->loadStore(true);
    EXPECT_TRUE(store->isLoading());
    step(10);
    // Both kinds of request are tried while loading. Neither may queue a second answer, so exactly
    // one is held when the count is read below.
    store->loadStore(true);
    store->loadStore(false);
    step(120);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(store->heldCount(), 1u);
    // Releasing does not deliver by itself; the answer still goes out on the next step.
    store->releaseAll();
    step();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_TRUE(loads[0].success);
    EXPECT_FALSE(store->isLoading());
    step(120);
    EXPECT_EQ(loads.size(), 1u) << "the loads asked meanwhile add nothing";
    // The call record keeps the requests that had no effect too, so it shows what the game asked
    // for rather than what the store did.
    EXPECT_EQ(store->calls(),
              (std::vector<std::string>{"registerProductIdentifier com.example.credit60", "loadStore force", "loadStore force", "loadStore"}));
}

TEST_F(AppStorePurchasesTest, AFailedLoadLeavesTheStoreNotLoadedAndPurchasesFail) {
    store->registerProductIdentifier("com.example.credit60");
    store->scriptLoad({false, AppStoreError::Unknown, "Cannot connect to iTunes Store", false});
    store->loadStore(true);
    step();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_FALSE(loads[0].success);
    EXPECT_EQ(loads[0].errorDescription, "Cannot connect to iTunes Store");
    EXPECT_FALSE(store->isStoreLoaded());
    EXPECT_TRUE(store->loadedProducts().empty());
    // No product is loaded, so the purchase is refused with ClientInvalid. It still answers
    // through transactionFinished, and with an empty receipt because nothing was bought.
    store->buyProduct("com.example.credit60");
    step();
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(transactions[0].state, TransactionState::Failed);
    EXPECT_EQ(transactions[0].errorCode, AppStoreError::ClientInvalid);
    EXPECT_TRUE(transactions[0].receipt.empty());

    // Without force after a failure, the store loads (it is not loaded).
    store->loadStore(false);
    step();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_TRUE(loads[1].success);
    EXPECT_TRUE(store->isStoreLoaded());
}

TEST_F(AppStorePurchasesTest, AnIdentifierThatDidNotLoadHasAnEmptyRecord) {
    // The 300 product is registered first although the fixture added the 60 product first, so the
    // expected list proves that loaded products follow the order of registration. The retired
    // identifier is registered but has no catalogue entry, so it drops out.
    store->registerProductIdentifier("com.example.credit300");
    store->registerProductIdentifier("com.example.retired");
    store->registerProductIdentifier("com.example.credit60");
    store->loadStore(true);
    step();
    std::vector<std::string> ids;
    for (const auto& p : store->loadedProducts()) ids.push_back(p.productIdentifier);
    EXPECT_EQ(ids, (std::vector<std::string>{"com.example.credit300", "com.example.credit60"}));

    AppStoreProduct known = store->productRecord("com.example.credit300");
    EXPECT_EQ(known.title, "300 Credit");
    EXPECT_FLOAT_EQ(known.price, 4.99f);
    EXPECT_EQ(known.currencySymbol, "$");
    EXPECT_EQ(known.localizedPrice, "$4.99");
    // Three ways to have no record: registered but not in the catalogue, never registered, and an
    // empty identifier. Each gives a default product rather than an error.
    for (const char* id : {"com.example.retired", "com.example.never-registered", ""}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(store->productRecord(id), AppStoreProduct{});
    }
    // The store itself is loaded here, so the error is ProductNotAvailable and not the
    // ClientInvalid that a purchase gets before any load.
    store->buyProduct("com.example.retired");
    step();
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(transactions[0].state, TransactionState::Failed);
    EXPECT_EQ(transactions[0].errorCode, AppStoreError::ProductNotAvailable);
}

TEST_F(AppStorePurchasesTest, EachOfTheFourStatesCarriesItsFields) {
    registerAndLoad();
    using B = RecordingAppStorePurchases::BuyOutcome;
    struct Case {
        const char* name;
        B script;
        bool hasTransaction;
        bool hasError;
    };
    // The rows must stay in the order of the enum values, because a row's index is compared with
    // its state below. Deferred has neither a transaction nor an error, since the purchase is
    // still undecided.
    const Case cases[] = {
        {"Purchased", B{TransactionState::Purchased, 0, "", false}, true, false},
        {"Failed", B{TransactionState::Failed, AppStoreError::PaymentCancelled, "Cannot connect to iTunes Store", false}, false, true},
        {"Deferred", B{TransactionState::Deferred, 0, "", false}, false, false},
        {"Restored", B{TransactionState::Restored, 0, "", false}, true, false},
    };
    std::vector<std::string> transactionIds;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        transactions.clear();
        // A script covers the next purchase, so it is set again for each row before buying.
        store->scriptBuy(c.script);
        store->buyProduct("com.example.credit300");
        step();
        ASSERT_EQ(transactions.size(), 1u);
        const AppStoreTransaction& t = transactions[0];
        EXPECT_EQ(t.productIdentifier, "com.example.credit300");
        EXPECT_EQ(t.state, c.script.state);
        // The loop variable is a reference into the array, so the subtraction gives the row's
        // index: the Deferred row gives 2. With a copy in the loop the subtraction would be
        // meaningless.
        EXPECT_EQ(static_cast<int>(t.state), static_cast<int>(&c - cases)) << "Purchased 0, Failed 1, Deferred 2, Restored 3";
        EXPECT_EQ(!t.transactionIdentifier.empty(), c.hasTransaction);
        EXPECT_EQ(!t.receipt.empty(), c.hasTransaction);
        EXPECT_EQ(t.errorCode, c.hasError ? AppStoreError::PaymentCancelled : 0);
        EXPECT_EQ(!t.errorDescription.empty(), c.hasError);
        if (c.hasTransaction) {
            auto receipt = AppStoreReceipt::verify(store->publicKey(), t.receipt);
            ASSERT_TRUE(receipt.has_value());
            EXPECT_EQ(receipt->transactionId, t.transactionIdentifier);
            EXPECT_EQ(receipt->productId, "com.example.credit300");
            // One changed byte of the receipt's text: refused.
            std::string text;
            ASSERT_TRUE(BillingSignature::base64Decode(t.receipt, text));
            // Six places after the start of "credit300" stands the 3, so the text now reads
            // "credit900". It is still valid JSON, which leaves the signature as the reason for
            // the refusal.
            text[text.find("credit300") + 6] = '9';
            EXPECT_FALSE(AppStoreReceipt::verify(store->publicKey(), BillingSignature::base64Encode(text)).has_value());
            transactionIds.push_back(t.transactionIdentifier);
        }
    }
    // Only the Purchased and Restored rows add an identifier, hence two, and each transaction must
    // have its own.
    ASSERT_EQ(transactionIds.size(), 2u);
    EXPECT_NE(transactionIds[0], transactionIds[1]);
}

TEST_F(AppStorePurchasesTest, RestoreFinishedAndMessageBoxesAreRecorded) {
    registerAndLoad();
    // The list names the products to restore. Each arrives as a Restored transaction with a
    // receipt of its own, apart from the single event that ends the restore.
    store->finishRestore({true, 0, ""}, {"com.example.credit60"});
    store->finishRestore({false, AppStoreError::PaymentCancelled, "The restore was cancelled"});
    store->showNativeMessageBox("Success", "Restore Compleated");
    store->showNativeMessageBox("Error: 2", "The restore was cancelled");
    EXPECT_TRUE(restores.empty());
    step();
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(transactions[0].state, TransactionState::Restored);
    EXPECT_FALSE(transactions[0].receipt.empty());
    ASSERT_EQ(restores.size(), 2u);
    EXPECT_TRUE(restores[0].success);
    EXPECT_FALSE(restores[1].success);
    EXPECT_EQ(restores[1].errorCode, AppStoreError::PaymentCancelled);
    EXPECT_EQ(restores[1].errorDescription, "The restore was cancelled");
    // Only the last four calls matter, as registerAndLoad has put its own in front. Both iterators
    // come from separate calls to calls(), which works only while it returns a reference to one
    // vector. The failed restore is recorded with its code and text, the successful one with
    // neither.
    std::vector<std::string> tail(store->calls().end() - 4, store->calls().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"restoreFinished", "restoreFinished 2 The restore was cancelled",
                                              "messageBox Success: Restore Compleated", "messageBox Error: 2: The restore was cancelled"}));
    EXPECT_EQ(store->messageBoxes(), (std::vector<std::pair<std::string, std::string>>{
                                         {"Success", "Restore Compleated"}, {"Error: 2", "The restore was cancelled"}}));
}

TEST_F(AppStorePurchasesTest, HeldTransactionsArriveOnTheFrameTheTestReleasesThem) {
    registerAndLoad();
    // The hold applies to the first purchase only. The second answers at once, so the transactions
    // arrive in the opposite order to the purchases.
    store->scriptBuy({TransactionState::Purchased, 0, "", true});
    store->buyProduct("com.example.credit60");
    store->buyProduct("com.example.credit300");
    step(20);
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(transactions[0].productIdentifier, "com.example.credit300");
    // True means that an answer was waiting. It reaches the handlers on the following step, not
    // inside this call.
    ASSERT_TRUE(store->releaseNext());
    step();
    ASSERT_EQ(transactions.size(), 2u);
    EXPECT_EQ(transactions[1].productIdentifier, "com.example.credit60");
}

TEST_F(AppStorePurchasesTest, TheHeadlessDefaultFailsTheLoadAndEveryPurchase) {
    // Installing nothing puts the headless store back, and the cast below confirms its type before
    // the test relies on how it behaves.
    AppStorePurchases::install(nullptr);
    AppStorePurchases& appStore = AppStorePurchases::get();
    ASSERT_NE(dynamic_cast<HeadlessAppStorePurchases*>(&appStore), nullptr);
    std::vector<AppStoreResult> got;
    std::vector<AppStoreTransaction> bought;
    appStore.storeInitialised.subscribe([&](const AppStoreResult& r) { got.push_back(r); });
    appStore.transactionFinished.subscribe([&](const AppStoreTransaction& t) { bought.push_back(t); });
    appStore.registerProductIdentifier("com.example.credit60");
    appStore.loadStore(true);
    appStore.buyProduct("com.example.credit60");
    appStore.showNativeMessageBox("Verification", "text");
    // Even a store that can only fail answers later, so callers need no separate path for a
    // failure raised inside their own call.
    EXPECT_TRUE(got.empty());
    step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].success);
    EXPECT_EQ(got[0].errorDescription, "The App Store is not available on this device");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0].state, TransactionState::Failed);
    EXPECT_EQ(bought[0].productIdentifier, "com.example.credit60");
    EXPECT_FALSE(appStore.isStoreLoaded());
    EXPECT_TRUE(appStore.loadedProducts().empty());
    EXPECT_EQ(appStore.productRecord("com.example.credit60"), AppStoreProduct{});

    // The recording store goes back in first. Otherwise the headless store would already be in
    // place and the last check would pass whether or not the reset did anything.
    AppStorePurchases::install(store);
    engine::Engine::resetForTests();
    EXPECT_NE(dynamic_cast<HeadlessAppStorePurchases*>(&AppStorePurchases::get()), nullptr);
}

TEST_F(AppStorePurchasesTest, TheOneSecondAnswerOfAStoreThatIsGoneReachesNobody) {
    int calls = 0;
    {
        // This store is never installed, so the local pointer is what keeps it alive and the end
        // of the block destroys it while its delayed answer is still pending.
        auto gone = std::make_shared<RecordingAppStorePurchases>();
        gone->storeInitialised.subscribe([&](const AppStoreResult&) { ++calls; });
        gone->loadStore(true);
        step();
        ASSERT_EQ(calls, 1);
        gone->loadStore(false);
    }
    // Three steps of 0.5 make 1.5 seconds, past the one second delay, so the answer would have
    // come by now. The count stays at 1, from the first load.
    step(3, 0.5f);
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------- receipts

TEST(AppStorePurchasesReceiptTest, AReceiptVerifiesAgainstTheStoreKeyAndFailsAfterOneChangedByte) {
    qbtest::LogCapture logs;
    const std::string& pem = appStoreTestKeyPem();
    std::string key = BillingSignature::publicKeyBase64(pem);
    // 392 base64 characters are 98 groups of four, which hold 294 bytes with no padding. That is
    // the size of an encoded 2048-bit RSA public key with the usual exponent 65537.
    ASSERT_EQ(key.size(), 392u);
    AppStoreReceipt made{"100000000001", "com.example.credit60", 1700000000000LL};
    std::string receipt = made.make(pem);
    ASSERT_FALSE(receipt.empty());

    std::string text;
    ASSERT_TRUE(BillingSignature::base64Decode(receipt, text));
    // The ordered type keeps the keys as they stand in the text. The default JSON type sorts them,
    // and the check of their order would then prove nothing.
    auto j = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"transaction_id", "product_id", "purchase_time", "signature"}));
    // The signature covers the receipt's text without the signature field, so it also verifies on
    // its own against signedText.
    EXPECT_TRUE(BillingSignature::verify(key, made.signedText(), j["signature"].get<std::string>()));

    auto back = AppStoreReceipt::verify(key, receipt);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->transactionId, made.transactionId);
    EXPECT_EQ(back->productId, made.productId);
    EXPECT_EQ(back->purchaseTime, made.purchaseTime);

    // One changed byte of the signed data (the product), re-encoded: refused.
    std::string forged = text;
    size_t at = forged.find("credit60");
    ASSERT_NE(at, std::string::npos);
    // Turns "credit60" into "credit90". The text still parses with all its fields, so the refusal
    // must come from the signature, and the log line confirms it.
    forged[at + 6] = '9';
    EXPECT_FALSE(AppStoreReceipt::verify(key, BillingSignature::base64Encode(forged)).has_value());
    EXPECT_TRUE(logs.contains("the signature does not verify"));

    struct Case {
        const char* name;
        std::string receipt;
    };
    // Each row stops at a different check in verify. The empty text decodes to nothing, "%%%%" has
    // a valid length but characters outside the alphabet, the third is no JSON object, the fourth
    // lacks a field, and the last has a field of the wrong type.
    const Case bad[] = {
        {"empty", ""},
        {"not base64", "%%%%"},
        {"not JSON", BillingSignature::base64Encode("not json")},
        {"no signature", BillingSignature::base64Encode(made.signedText())},
        {"a number for the id", BillingSignature::base64Encode(R"({"transaction_id":1,"product_id":"p","purchase_time":1,"signature":"AAAA"})")},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(AppStoreReceipt::verify(key, c.receipt).has_value());
    }
}

// A purchase made with an account token: the transaction and its signed receipt carry it,
// and a changed token does not verify. A purchase without one keeps the receipt's older form.
TEST_F(AppStorePurchasesTest, APurchasesAccountTokenIsInItsTransactionAndSignedIntoItsReceipt) {
    store->registerProductIdentifier("com.example.credit60");
    store->loadStore(true);
    step();
    ASSERT_TRUE(store->isStoreLoaded());
    struct Case {
        const char* token;
        std::vector<std::string> keys;
    };
    // With an empty token the key is left out altogether rather than written with an empty value,
    // so such receipts have the same four keys as before.
    const Case cases[] = {
        {"1042", {"transaction_id", "product_id", "purchase_time", "app_account_token", "signature"}},
        {"", {"transaction_id", "product_id", "purchase_time", "signature"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        transactions.clear();
        store->buyProduct("com.example.credit60", c.token);
        step();
        ASSERT_EQ(transactions.size(), 1u);
        EXPECT_EQ(transactions[0].accountToken, c.token);
        auto receipt = AppStoreReceipt::verify(store->publicKey(), transactions[0].receipt);
        ASSERT_TRUE(receipt.has_value());
        EXPECT_EQ(receipt->accountToken, c.token);
        std::string text;
        ASSERT_TRUE(BillingSignature::base64Decode(transactions[0].receipt, text));
        auto j = nlohmann::ordered_json::parse(text);
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, c.keys);
        if (*c.token) {
            // Assigning to an existing key keeps its place, so only the value differs from the
            // signed text and the signature check refuses it. The number assigned afterwards is
            // refused earlier, by the check that the token is a text.
            j["app_account_token"] = "1043";  // another account's, after signing
            EXPECT_FALSE(AppStoreReceipt::verify(store->publicKey(), BillingSignature::base64Encode(j.dump())).has_value());
            j["app_account_token"] = 1042;
            EXPECT_FALSE(AppStoreReceipt::verify(store->publicKey(), BillingSignature::base64Encode(j.dump())).has_value());
        }
    }
}

}  // namespace
