// The recording Google Play store's automatic mode, the play path's test store: it sells
// the products text's SKUs, succeeds at every call, signs with its key, and never repeats a
// purchase token of another run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/services/BillingSignature.h"
#include "platform/services/RecordingGooglePlayBilling.h"

namespace {

using namespace services;

// Takes the automatic store through set-up, retrieval, purchase and consume, then makes two stores
// in a row and compares their purchase tokens. The store delivers its events on a later frame, so
// step() follows each call whose result is read. Both tests share one key: the function-local
// static generates it on first use and keeps it for the rest of the process, so the cost is paid
// once.
const std::string& automaticStoreKeyPem() {
    static const std::string pem = BillingSignature::generatePrivateKeyPem();
    return pem;
}

class RecordingGooglePlayAutomaticTest : public qbtest::EngineTest {};

TEST_F(RecordingGooglePlayAutomaticTest, SellsTheListedSkusAndSignsEveryPurchaseWithItsKey) {
    auto store = RecordingGooglePlayBilling::automatic(automaticStoreKeyPem(), "qb.play.credit_60|US$0.99,broken,|US$2,qb.play.pack|US$1.99");
    ASSERT_TRUE(store);
    // Two of the four entries are malformed: "broken" has no bar and "|US$2" has no SKU. That
    // gives two errors and leaves two products.
    EXPECT_EQ(logs.count("is not \"sku|price\"; left out", engine::LogLevel::Error), 2) << logs.dump();
    std::vector<BillingResult> results;
    store->setupFinished.subscribe([&](const BillingResult& r) { results.push_back(r); });
    store->productDetailsRetrieved.subscribe([&](const BillingResult& r) { results.push_back(r); });
    store->purchaseFinished.subscribe([&](const BillingResult& r) { results.push_back(r); });
    for (const char* sku : {"qb.play.credit_60", "qb.play.pack", "qb.play.unknown"}) store->registerSku(sku);
    store->connect(BillingSignature::publicKeyBase64(automaticStoreKeyPem()));
    step();
    store->retrieveProductDetails();
    step();
    // registerSku raises no event, so the results so far are the set-up and then the retrieval.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].isSuccess());
    EXPECT_TRUE(results[1].isSuccess());
    // Three SKUs were registered but qb.play.unknown is not sold, so two details come back, in
    // registration order.
    ASSERT_EQ(store->inventory().allSkuDetails().size(), 2u);
    EXPECT_EQ(store->inventory().allSkuDetails()[0].price, "US$0.99");
    EXPECT_EQ(store->inventory().allSkuDetails()[1].sku, "qb.play.pack");

    store->purchase("qb.play.credit_60", "payload-1");
    step();
    ASSERT_EQ(results.size(), 3u);
    ASSERT_TRUE(results[2].isSuccess()) << results[2].message;
    const Purchase& p = *results[2].purchase;
    EXPECT_TRUE(BillingSignature::verify(store->publicKey(), p.purchaseData, p.signature));
    EXPECT_EQ(nlohmann::json::parse(p.purchaseData)["developerPayload"], "payload-1");
    // consume acts inside the call, so the held list can be read without another step().
    store->consume("qb.play.credit_60");
    EXPECT_TRUE(store->heldPurchases().empty());
}

TEST_F(RecordingGooglePlayAutomaticTest, TwoRunsNeverGiveTheSamePurchaseTokenAndABadKeyGivesNoStore) {
    std::vector<std::string> tokens;
    // Both runs use the same key and SKU and make their store's first order, so only the run mark
    // can make the tokens differ.
    for (int run = 0; run < 2; ++run) {
        auto store = RecordingGooglePlayBilling::automatic(automaticStoreKeyPem(), "qb.play.credit_60|US$0.99");
        ASSERT_TRUE(store);
        std::optional<Purchase> bought;
        store->purchaseFinished.subscribe([&](const BillingResult& r) { bought = r.purchase; });
        store->connect(store->publicKey());
        step();
        store->purchase("qb.play.credit_60", "p");
        step();
        ASSERT_TRUE(bought);
        tokens.push_back(nlohmann::json::parse(bought->purchaseData)["purchaseToken"].get<std::string>());
    }
    EXPECT_NE(tokens[0], tokens[1]);
    EXPECT_EQ(RecordingGooglePlayBilling::automatic("not a key", "a|b"), nullptr);
    EXPECT_TRUE(logs.contains("the test store's key does not read", engine::LogLevel::Error));
}

}  // namespace
