// The shop and store-payment requests: the keys each one sends, what each reply leaves in
// its result fields, and an App Store purchase's saved transaction over the loopback server.
#include <gtest/gtest.h>

#include "LoopbackFixture_test.h"
#include "net/ActionBuyProduct.h"
#include "net/ActionClaimPaymentBonus.h"
#include "net/ActionGetShopProductList.h"
#include "net/ActionGetUserPaymentBonusList.h"
#include "net/InfoController.h"
#include "net/PaymentBonusData.h"
#include "net/Reward.h"
#include "net/ShopPaymentProduct.h"
#include "net/ShopProduct.h"
#include "net/User.h"
#include "net/UserUnlockedTheme.h"
#include "net/ActionGetPayLoad.h"
#include "net/ActionPaymentProductList.h"
#include "net/ActionRemovePayLoad.h"
#include "net/ActionUnlockTheme.h"
#include "net/ActionVerifyReceipt.h"

namespace {

using nettest::Fields;
using nettest::ownFields;
using qbtest::GameServer;

// Each row compares the request's whole list of fields, so an extra key fails the row as surely as
// a missing one or a changed value.
TEST(StoreRequestParams, EachRequestSendsItsKeysInOrder) {
    struct Case {
        const char* name;
        // The maker calls setParams while the concrete type is still known, since its arguments
        // differ from request to request. What it returns is converted to the ActionBase pointer
        // that the loop works with.
        std::function<std::shared_ptr<ActionBase>()> make;
        Fields fields;
    };
    // The third argument of the payment product request decides whether "f" is written: 0 leaves
    // the key out and 1 adds "f":1. An empty last argument of the receipt adds no field. The theme
    // id 12 is sent twice, as "m" and inside "i", where "uu" holds the text "[12]" and not an
    // array. Numbers outside "i" travel as text, such as "2" and "31".
    const Case cases[] = {
        {"payment products",
         [] {
             auto a = std::make_shared<ActionPaymentProductList>();
             a->setParams(1, 2, 0);
             return a;
         },
         {{"i", R"({"pp":{"y":1,"s":2}})"}}},
        {"limited payment products",
         [] {
             auto a = std::make_shared<ActionPaymentProductList>();
             a->setParams(1, 2, 1);
             return a;
         },
         {{"i", R"({"pp":{"y":1,"s":2,"f":1}})"}}},
        {"payload",
         [] {
             auto a = std::make_shared<ActionGetPayLoad>();
             a->setParams("pp-17");
             return a;
         },
         {{"c", "p"}, {"a", "p"}, {"k", "pp-17"}}},
        {"payload removal",
         [] {
             auto a = std::make_shared<ActionRemovePayLoad>();
             a->setParams("pl-9c");
             return a;
         },
         {{"c", "p"}, {"a", "d"}, {"p", "pl-9c"}}},
        {"receipt",
         [] {
             auto a = std::make_shared<ActionVerifyReceipt>();
             a->setParams("gem_pack_1", R"({"orderId":"x"})", "c2ln", 2, "");
             return a;
         },
         {{"c", "p"}, {"a", "v"}, {"m", "2"}, {"p", "gem_pack_1"}, {"r", R"({"orderId":"x"})"}, {"s", "c2ln"}, {"i", R"({"us":[]})"}}},
        {"payment bonus claim",
         [] {
             auto a = std::make_shared<ActionClaimPaymentBonus>();
             a->setParams(31);
             return a;
         },
         {{"c", "p"}, {"a", "g"}, {"k", "31"}, {"i", R"({"us":[]})"}}},
        {"theme unlock",
         [] {
             auto a = std::make_shared<ActionUnlockTheme>();
             a->setParams(12);
             return a;
         },
         {{"c", "g"}, {"a", "u"}, {"m", "12"}, {"i", R"({"uu":"[12]"})"}}},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the name tells which row failed.
    for (const auto& c : cases) EXPECT_EQ(ownFields(*c.make()), c.fields) << c.name;
}

TEST(StoreRequestParams, TheReceiptKeepsItsProductAndTransactionOnTheClient) {
    ActionVerifyReceipt a;
    // The third argument is empty and the fourth is 1 here, while the receipt row above passes a
    // signature, 2 and an empty last argument. The transaction text stays in a member of the
    // request, where the code that handles the reply can still read it.
    a.setParams("com.game.gems", "receipt-text", "", 1, "tx-1000");
    EXPECT_EQ(a.product_id, "com.game.gems");
    EXPECT_EQ(a.transactionIdentifier, "tx-1000");
    // Looks at the value under every key, so the rule holds whatever name a field might carry.
    for (const auto& f : ownFields(a)) EXPECT_NE(f.second, "tx-1000") << f.first;
}

class StoreRequests : public nettest::LoopbackTest<> {
protected:
    // gtest builds a new fixture for each test and runs its constructor before SetUp and the test
    // body, so the flag is in place for each exchange.
    StoreRequests() { quickRetry = true; }
};

// Every block creates its own request, so a result left behind by one reply cannot satisfy the
// checks of the next.
TEST_F(StoreRequests, RepliesFillTheResultFields) {
    {
        auto a = std::make_shared<ActionPaymentProductList>();
        a->setParams(1, 2, 0);
        // The second argument names the request by its fields: "i:pp" for one that sends "i" with
        // the key "pp", and further down "p/p" for "c" = "p" with "a" = "p". This reply has an "i"
        // without "pp", which is still a success and leaves the optional empty.
        ASSERT_TRUE(exchange(*a, "i:pp", Value{{"i", {{"us", Value::object()}}}}));
        EXPECT_FALSE(a->paymentProductList.has_value());
    }
    {
        auto a = std::make_shared<ActionPaymentProductList>();
        a->setParams(1, 2, 0);
        Value pp = Value::array({Value{{"payment_product_id", "7"}, {"product_id", "gem_pack_1"}},
                                 Value{{"payment_product_id", "8"}, {"product_id", "gem_pack_2"}}});
        ASSERT_TRUE(exchange(*a, "i:pp", Value{{"i", {{"pp", pp}}}}));
        // Stops the test here if the list is absent, because reading through an empty optional is
        // undefined.
        ASSERT_TRUE(a->paymentProductList.has_value());
        // The list is held as the reply gave it, not turned into records: the ids are still the
        // texts "7" and "8".
        EXPECT_EQ(*a->paymentProductList, pp);
    }
    {
        auto a = std::make_shared<ActionGetPayLoad>();
        a->setParams("7");
        ASSERT_TRUE(exchange(*a, "p/p", Value{{"payment_payload", "pl-1"}, {"product_id", "gem_pack_1"}}));
        EXPECT_EQ(a->payLoad, "pl-1");
        EXPECT_EQ(a->product_id, "gem_pack_1");
    }
    // The price may be missing: the second pass answers with an empty object, and the exchange
    // must succeed all the same with ref_price unset.
    for (bool withPrice : {true, false}) {
        auto a = std::make_shared<ActionVerifyReceipt>();
        a->setParams("gem_pack_1", "r", "s", 2, "");
        Value reply = Value::object();
        if (withPrice) reply["ref_price"] = "4.99";
        ASSERT_TRUE(exchange(*a, "p/v", reply));
        if (withPrice)
            EXPECT_EQ(a->ref_price, std::optional<std::string>("4.99"));
        else
            EXPECT_FALSE(a->ref_price.has_value());
    }
}

TEST_F(StoreRequests, PaymentBonusesAreListedOneRowPerEntry) {
    auto a = std::make_shared<ActionGetUserPaymentBonusList>();
    a->setParams(1);
    // The second row gives its id as the text "7" and its reward as a text. The id is read as 7
    // and the reward becomes an empty bundle, so neither makes the reply fail.
    Value up = Value::array({Value{{"payment_bonus_id", 6}, {"name", "First buy"}, {"description", "d"}, {"completed", 1},
                                   {"claimed", 0}, {"reward", {{"credit", 50}}}},
                             Value{{"payment_bonus_id", "7"}, {"name", "n"}, {"description", "d"}, {"completed", 0},
                                   {"claimed", 1}, {"reward", "none"}}});
    ASSERT_TRUE(exchange(*a, "i:up", Value{{"i", {{"up", up}}}}));
    ASSERT_EQ(a->paymentBonusList.size(), 2u);
    // This reference points at a record owned by the list. It is last used before the next
    // exchange, which may replace the list.
    const auto& first = *a->paymentBonusList[0];
    EXPECT_EQ(first.paymentBonusID, 6);
    EXPECT_EQ(first.name, "First buy");
    EXPECT_TRUE(first.completed);
    EXPECT_FALSE(first.claimed);
    ASSERT_TRUE(first.reward);
    // Starts at a value other than the expected 50, so the check below proves that the call wrote
    // its result.
    int32_t credit = 0;
    EXPECT_TRUE(first.reward->TryGetCredit(credit));
    EXPECT_EQ(credit, 50);
    EXPECT_EQ(a->paymentBonusList[1]->paymentBonusID, 7);
    EXPECT_EQ(*a->paymentBonusList[1]->reward->rewardDict, Value::object()) << "a text gives an empty bundle";
    EXPECT_TRUE(a->paymentBonusList[1]->claimed);

    // No block keeps the list; a bad row fails the reply and keeps it too.
    a->setParams(1);
    // The same request goes out again with its two rows still in place. A size of 2 afterwards
    // shows that neither setParams nor a reply without "up" clears them.
    ASSERT_TRUE(exchange(*a, "i:up", Value{{"i", {{"us", Value::object()}}}}));
    EXPECT_EQ(a->paymentBonusList.size(), 2u);
    a->setParams(1);
    // A good row comes before the one without an id. Adding rows to the list as they are read
    // would leave 3, and refilling it in place would leave 1; a size of 2 means that the list is
    // replaced after all rows have been read.
    EXPECT_TRUE(exchangeFails(*a, "i:up", Value{{"i", {{"up", Value::array({up[0], Value{{"name", "no id"}}})}}}},
                              "'payment_bonus_id'"));
    EXPECT_EQ(a->paymentBonusList.size(), 2u);
}

}  // namespace

namespace {

using nettest::profileBlock;

// Builds a parsed product. The requirement is passed as JSON text, not as an object, and
// productDict has to be filled before init, which takes the fields from it.
std::shared_ptr<ShopProduct> product(const std::string& id, const std::string& requirement) {
    auto p = std::make_shared<ShopProduct>();
    p->productDict = std::make_shared<Value>(Value{{"shop_product_id", id}, {"type", 3},          {"name", "n"},
                                                   {"description", ""},  {"popup_type", 1},     {"reward", "{}"},
                                                   {"requirement", requirement}, {"extra", nullptr}});
    p->init(true);
    return p;
}

TEST(StoreRequestParams, ABuyAsksForItemsOnlyForAnItemPricedProduct) {
    struct Case {
        const char* name;
        // Receives the request by reference because setParams has two forms, one taking a product
        // and one taking an id, and the rows use both.
        std::function<void(ActionBuyProduct&)> setup;
        Fields fields;
    };
    // A requirement with "item" adds "ui" to the blocks asked for in "i"; one with "credit" asks
    // for "us" alone. A buy by id has no requirement to look at, so it asks for "us" alone even
    // for the id 42 that the first row prices in items. The product made inside a call lives until
    // that full expression ends, which is long enough for setParams to read it.
    const Case cases[] = {
        {"item-priced product", [](ActionBuyProduct& a) { a.setParams(*product("42", R"({"item":{"5":1}})"), 1); },
         {{"c", "b"}, {"a", "b"}, {"p", "42"}, {"q", "1"}, {"i", R"({"us":[],"ui":[]})"}}},
        {"credit-priced product", [](ActionBuyProduct& a) { a.setParams(*product("43", R"({"credit":30})"), 3); },
         {{"c", "b"}, {"a", "b"}, {"p", "43"}, {"q", "3"}, {"i", R"({"us":[]})"}}},
        {"by id", [](ActionBuyProduct& a) { a.setParams(42, 1); },
         {{"c", "b"}, {"a", "b"}, {"p", "42"}, {"q", "1"}, {"i", R"({"us":[]})"}}},
    };
    for (const auto& c : cases) {
        ActionBuyProduct a;
        c.setup(a);
        EXPECT_EQ(ownFields(a), c.fields) << c.name;
    }
    // Both list requests send a single field. Their argument goes into "i" as a JSON number, so 6
    // appears without quotes, unlike the "p" and "q" of a buy.
    ActionGetShopProductList list;
    list.setParams(6);
    EXPECT_EQ(ownFields(list), (Fields{{"i", R"({"sp":{"type":6}})"}}));
    ActionGetUserPaymentBonusList bonuses;
    bonuses.setParams(2);
    EXPECT_EQ(ownFields(bonuses), (Fields{{"i", R"({"up":{"type":2}})"}}));
}

TEST_F(StoreRequests, TheShopListKeepsItsFirstProduct) {
    auto a = std::make_shared<ActionGetShopProductList>();
    a->setParams(3);
    // The id is a number here, whereas product() above gives it as a text.
    auto entry = [](int id, const char* name) {
        return Value{{"shop_product_id", id}, {"type", 3},        {"name", name},      {"description", ""},
                     {"popup_type", 1},       {"reward", "{}"},   {"requirement", "{}"}, {"extra", nullptr}};
    };
    Value sp = Value::array({entry(7, "Energy"), entry(8, "Refill")});
    ASSERT_TRUE(exchange(*a, "i:sp", Value{{"i", {{"sp", sp}}}}));
    ASSERT_TRUE(a->shopProductList.has_value());
    EXPECT_EQ(a->shopProductList->size(), 2u);
    ASSERT_TRUE(a->product);
    // The number 7 of the reply is held as the text "7", the same form in which a buy sends its
    // "p".
    EXPECT_EQ(a->product->product_ID, "7");
    EXPECT_EQ(a->product->name, "Energy");
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<ModelList<ShopProduct>>(), nullptr);  // nothing stored

    // An empty "sp" differs from a missing block: the optional stays set and holds an empty list.
    // The product of the previous reply has to go back to null, or the request would still offer
    // "Energy" from a list that no longer has it.
    a->setParams(3);
    ASSERT_TRUE(exchange(*a, "i:sp", Value{{"i", {{"sp", Value::array()}}}}));
    EXPECT_TRUE(a->shopProductList->empty());
    EXPECT_EQ(a->product, nullptr);
}

// The blocks share one InfoController, so each profile carries a number of its own (31, 900, 34).
// A value stored by an earlier block cannot pass for a later one.
TEST_F(StoreRequests, RewardBlocksReachTheStoreAndClaimsKeepTheBundleAlone) {
    {
        auto a = std::make_shared<ActionVerifyReceipt>();
        a->setParams("gem_pack_1", "r", "s", 2, "");
        // The profile sits inside "reward" as "user_info", next to the credit, and there is no "i"
        // at all. It must still reach the stored User.
        ASSERT_TRUE(exchange(*a, "p/v", Value{{"reward", {{"credit", 60}, {"user_info", profileBlock(31)}}}}));
        EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>()->account_id, 31);
    }
    {
        auto a = std::make_shared<ActionBuyProduct>();
        a->setParams(42, 1);
        ASSERT_TRUE(exchange(*a, "b/b", Value{{"i", {{"us", profileBlock(32, 900)}}}}));
        EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>()->coin, 900);
    }
    {
        auto a = std::make_shared<ActionClaimPaymentBonus>();
        a->setParams(31);
        // This reply carries two profiles, 33 inside the reward and 34 in "i". The bundle lies one
        // level deeper, under the inner "reward", so rewardClaimed must hold {"credit":3} without
        // the "user_info" beside it.
        ASSERT_TRUE(exchange(*a, "p/g", Value{{"reward", {{"reward", {{"credit", 3}}}, {"user_info", profileBlock(33)}}},
                                              {"i", {{"us", profileBlock(34)}}}}));
        ASSERT_TRUE(a->rewardClaimed && a->rewardClaimed->rewardDict);
        EXPECT_EQ(*a->rewardClaimed->rewardDict, (Value{{"credit", 3}}));
        EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>()->account_id, 34);  // "i" comes last
    }
    {
        // A new request is needed here: the one above already holds a claimed reward, which would
        // hide whether this reply sets one.
        auto a = std::make_shared<ActionClaimPaymentBonus>();
        a->setParams(31);
        ASSERT_TRUE(exchange(*a, "p/g", Value{{"reward", "none"}}));  // still a success
        EXPECT_EQ(a->rewardClaimed, nullptr);
    }
}

TEST_F(StoreRequests, AnUnlockedThemeJoinsTheStoredList) {
    auto a = std::make_shared<ActionUnlockTheme>();
    a->setParams(12);
    // An "i" that is a text counts as a success but stores nothing. It is tried first, while the
    // store has no theme list, so that null can be told from an existing list.
    ASSERT_TRUE(exchange(*a, "g/u", Value{{"i", "not a block"}}));
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<ModelList<UserUnlockedTheme>>(), nullptr);
    a->setParams(12);
    // Each key of "uu" is a theme id written as text and its value is the expiry. The pair "12":
    // 1800000000 becomes one record with themeId 12 and that expiry_ts.
    ASSERT_TRUE(exchange(*a, "g/u", Value{{"i", {{"uu", {{"12", 1800000000}}}}}}));
    auto themes = InfoController::GetInstance()->getInstanceInfo<ModelList<UserUnlockedTheme>>();
    ASSERT_TRUE(themes);
    ASSERT_EQ(themes->size(), 1u);
    EXPECT_EQ((*themes)[0]->themeId, 12);
    EXPECT_EQ((*themes)[0]->expiry_ts, 1800000000);
}

}  // namespace
