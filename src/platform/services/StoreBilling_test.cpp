// The store billing stand-ins: the headless default refuses every purchase, the recording
// store issues signed receipts and consumes each purchase once.
#include <gtest/gtest.h>

#include "platform/services/RecordingStoreBilling.h"
#include "platform/services/StoreBilling.h"

namespace {

using services::RecordingStoreBilling;
using services::StorePurchaseResult;

TEST(StoreBillingTest, TheHeadlessDefaultRefusesPurchasesAndKeepsThePayload) {
    services::StoreBilling::install(nullptr);
    auto& billing = services::StoreBilling::get();
    EXPECT_FALSE(billing.isAvailable());
    StorePurchaseResult got;
    int calls = 0;
    billing.purchase("gems", "pl-1", [&](const StorePurchaseResult& r) {
        got = r;
        ++calls;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got.success);
    EXPECT_EQ(got.developerPayload, "pl-1");
    EXPECT_FALSE(billing.consume("any"));
    EXPECT_TRUE(billing.ownedPurchases().empty());
}

TEST(StoreBillingTest, TheRecordingStoreSignsReceiptsAndConsumesOnce) {
    RecordingStoreBilling store;
    store.registerProduct({"gems", "60 gems", "$0.99"});
    store.registerProduct({"pack", "pack", "$4.99"});
    struct Case {
        const char* name;
        std::string sku;
        bool scriptedFailure;
        bool success;
    };
    const Case cases[] = {
        {"known product", "gems", false, true},
        {"unknown product", "nope", false, false},
        {"scripted failure", "pack", true, false},
        {"second known product", "pack", false, true},
    };
    std::vector<StorePurchaseResult> results;
    for (const auto& c : cases) {
        if (c.scriptedFailure) store.failNextPurchase("user cancelled");
        store.purchase(c.sku, std::string("pl-") + c.name, [&](const StorePurchaseResult& r) { results.push_back(r); });
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.back().success, c.success) << c.name;
        EXPECT_EQ(results.back().developerPayload, std::string("pl-") + c.name) << c.name;
        if (c.success) {
            const auto& p = results.back().purchase;
            EXPECT_TRUE(store.verify(p.receipt, p.signature)) << c.name;
            EXPECT_FALSE(store.verify(p.receipt + " ", p.signature)) << c.name;
            EXPECT_NE(p.receipt.find(std::string("\"developerPayload\":\"pl-") + c.name + "\""), std::string::npos) << c.name;
        } else {
            EXPECT_FALSE(results.back().error.empty()) << c.name;
        }
    }
    ASSERT_EQ(store.ownedPurchases().size(), 2u);
    EXPECT_NE(RecordingStoreBilling("other-key").sign(results[0].purchase.receipt), results[0].purchase.signature);
    std::vector<services::StoreProduct> found;
    store.queryProducts({"pack", "nope", "gems"}, [&](const std::vector<services::StoreProduct>& p) { found = p; });
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].sku, "pack");
    EXPECT_EQ(found[1].sku, "gems");
    EXPECT_TRUE(store.consume("token-1"));
    EXPECT_FALSE(store.consume("token-1"));
    ASSERT_EQ(store.ownedPurchases().size(), 1u);
    EXPECT_EQ(store.ownedPurchases()[0].sku, "pack");
    EXPECT_EQ(store.consumed(), std::vector<std::string>{"token-1"});
}

}  // namespace
