// The shop records: prices, rewards and extras as JSON text or nested maps, enumeration
// texts by name or number, the banner and button keys, and the parse-once rules.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "EngineFixture.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/ShopPaymentProduct.h"
#include "net/ShopProduct.h"

namespace {

// A stone product holding each key that init insists on. The numbers stand where texts are allowed
// too, price and reward are JSON text, and extra is present but null, which init accepts. Tests
// overwrite or erase single keys of it.
Value shopRecordsEntry() {
    return Value{{"shop_product_id", 21}, {"type", 6},
                 {"name", "[[shop_stone]]"}, {"description", "d"},
                 {"popup_type", 1},       {"reward", R"({"item":{"3001":5}})"},
                 {"requirement", R"({"credit":30})"}, {"extra", nullptr}};
}

// The record gets its own copy of e, so later edits to e do not reach it. Whatever init throws
// passes through to the caller, which the test of unreadable entries relies on.
std::shared_ptr<ShopProduct> shopRecordsProduct(const Value& e, bool force = false) {
    auto p = std::make_shared<ShopProduct>();
    p->productDict = std::make_shared<Value>(e);
    p->init(force);
    return p;
}

class ShopProductTest : public qbtest::EngineTest {};

TEST_F(ShopProductTest, PricesFromJsonTextAndFromNestedMaps) {
    struct Case {
        const char* name;
        Value requirement;
        int32_t credit, coin;
        bool itemPriced;
    };
    // The last three cases fail at different stages. The number 30 is neither an object nor a
    // string, so mapOf gives no map. "thirty" is a string and goes to the JSON parser, but yields
    // no price. {"credit":"lots"} does parse, and only the conversion in intOr0 fails, which gives
    // 0 with a logged warning.
    const Case cases[] = {
        {"JSON text with credit", R"({"credit":30})", 30, 0, false},
        {"JSON text with credit and coin", R"({"credit":30,"coin":500})", 30, 500, false},
        // The nested map is kept whole: its coins and items survive.
        {"nested map with credit and coin", Value{{"credit", 30}, {"coin", 500}}, 30, 500, false},
        {"nested map with items", Value{{"item", {{"3001", 2}}}}, 0, 0, true},
        {"a number", 30, 0, 0, false},
        {"text that is no object", "thirty", 0, 0, false},
        {"a price that is no number", R"({"credit":"lots"})", 0, 0, false},
    };
    for (const auto& c : cases) {
        // A fresh entry for each case, so no price carries over from the one before.
        Value e = shopRecordsEntry();
        e["requirement"] = c.requirement;
        auto p = shopRecordsProduct(e);
        EXPECT_EQ(p->credit(), c.credit) << c.name;
        EXPECT_EQ(p->coin(), c.coin) << c.name;
        EXPECT_EQ(p->isItemPriced(), c.itemPriced) << c.name;
    }
}

TEST_F(ShopProductTest, FieldsAndFallbacks) {
    auto p = shopRecordsProduct(shopRecordsEntry());
    // The entry holds the number 21; the id is kept as text.
    EXPECT_EQ(p->product_ID, "21");
    EXPECT_EQ(p->type, ShopProductType::Stone);
    EXPECT_EQ(p->popupType, ShopProductPopupType::Credit);
    EXPECT_EQ(p->order, 0) << "no \"order\"";
    EXPECT_EQ(p->refresh_ts, 0) << "no \"refresh_ts\"";
    EXPECT_EQ(p->rewardString, R"({"item":{"3001":5}})");
    ASSERT_TRUE(p->rewardDict);
    // The reward came as text, so finding 5 under "3001" shows that it was parsed and not only
    // stored.
    EXPECT_EQ((*p->rewardDict)["item"]["3001"], 5);
    // A null extra leaves its text empty, so no map is parsed and both banner getters fall back.
    EXPECT_EQ(p->extraDict, nullptr);
    EXPECT_EQ(p->column(), 0);
    EXPECT_EQ(p->assetKey(), std::nullopt);
    EXPECT_NE(p->productDict, nullptr) << "the raw entry is kept";

    struct TypeCase {
        Value type, popup;
        ShopProductType want;
        ShopProductPopupType wantPopup;
    };
    // The four rows mix the accepted forms: a number as text, a member name and a plain number.
    // "6" matches no name and is then parsed as a number, giving Stone; "None" matches by name and
    // gives 0.
    const TypeCase types[] = {{"6", "Coin", ShopProductType::Stone, ShopProductPopupType::Coin},
                              {"Stone", "3", ShopProductType::Stone, ShopProductPopupType::Coin},
                              {7, 2, ShopProductType::Hero, ShopProductPopupType::Item},
                              {"Package", "None", ShopProductType::Package, ShopProductPopupType::None}};
    for (const auto& c : types) {
        Value e = shopRecordsEntry();
        e["type"] = c.type;
        e["popup_type"] = c.popup;
        auto q = shopRecordsProduct(e);
        // The raw value is printed on failure, since these rows have no name of their own.
        EXPECT_EQ(q->type, c.want) << c.type.dump();
        EXPECT_EQ(q->popupType, c.wantPopup) << c.popup.dump();
    }
}

TEST_F(ShopProductTest, TheBannerOfTheExtra) {
    struct Case {
        const char* name;
        Value extra;
        int32_t column;
        std::optional<std::string> assetKey;
    };
    // The first two rows reach the same getters from text and from a nested map. With {"banner":3}
    // nested stops at the outer entry because it is no object. "{banner" must not make init throw,
    // and an empty text is not handed to the parser at all.
    const Case cases[] = {
        {"banner object", R"({"banner":{"column":1,"asset_key":"#shop_hero_1"}})", 1, "#shop_hero_1"},
        {"banner as a nested map", Value{{"banner", {{"column", 2}, {"asset_key", "#b"}}}}, 2, "#b"},
        {"banner a number", R"({"banner":3})", 0, std::nullopt},
        {"no banner", R"({"other":1})", 0, std::nullopt},
        {"malformed JSON", "{banner", 0, std::nullopt},
        {"empty text", "", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        Value e = shopRecordsEntry();
        e["extra"] = c.extra;
        auto p = shopRecordsProduct(e);
        EXPECT_EQ(p->column(), c.column) << c.name;
        EXPECT_EQ(p->assetKey(), c.assetKey) << c.name;
    }
}

TEST_F(ShopProductTest, ParsedOnceAndAForcedReparseKeepsTheFirstMaps) {
    Value e = shopRecordsEntry();
    e["order"] = 4;
    // init keeps productDict, so the two edits that follow change what a later parse would read.
    auto p = shopRecordsProduct(e);
    (*p->productDict)["order"] = 9;
    (*p->productDict)["requirement"] = R"({"credit":99})";
    // Order stays 4 although the entry now says 9, because the unforced call returns before it
    // reads anything.
    p->init(false);
    EXPECT_EQ(p->order, 4) << "init without force parses once";
    EXPECT_EQ(p->credit(), 30);
    // Forcing reads the plain fields and the price text again, but requirementDict is already set
    // and is not replaced. That is why the text below says 99 while credit() still answers 30.
    p->init(true);
    EXPECT_EQ(p->order, 9) << "a forced init reads the fields again";
    EXPECT_EQ(p->requirement, R"({"credit":99})");
    EXPECT_EQ(p->credit(), 30) << "but keeps the map parsed first";
}

TEST_F(ShopProductTest, EntriesThatCannotBeReadThrow) {
    struct Case {
        const char* name;
        // Edits one key of an otherwise valid entry, so a throw can be put down to that key alone.
        std::function<void(Value&)> spoil;
    };
    // Different rules are broken here. "Gem" is neither a name nor a number. A null description is
    // present but holds no value, which is refused, whereas extra may be null and only its absence
    // throws. order and refresh_ts may be left out, but must convert when they are there.
    const Case cases[] = {
        {"type neither member nor number", [](Value& e) { e["type"] = "Gem"; }},
        {"popup type neither member nor number", [](Value& e) { e["popup_type"] = "credit!"; }},
        {"no shop_product_id", [](Value& e) { e.erase("shop_product_id"); }},
        {"null description", [](Value& e) { e["description"] = nullptr; }},
        {"no reward", [](Value& e) { e.erase("reward"); }},
        {"no extra", [](Value& e) { e.erase("extra"); }},
        {"order that does not convert", [](Value& e) { e["order"] = "4th"; }},
        {"refresh_ts that does not convert", [](Value& e) { e["refresh_ts"] = "soon"; }},
    };
    for (const auto& c : cases) {
        Value e = shopRecordsEntry();
        c.spoil(e);
        EXPECT_ANY_THROW(shopRecordsProduct(e)) << c.name;
    }
}

TEST_F(ShopProductTest, TheStoreCopyKeepsEveryField) {
    Value e = shopRecordsEntry();
    e["extra"] = R"({"banner":{"column":2,"asset_key":"#k"}})";
    e["order"] = 3;
    // Given as text on purpose of the check below: it has to arrive as the integer 1800000000.
    e["refresh_ts"] = "1800000000";
    auto list = std::make_shared<ModelList<ShopProduct>>();
    // Only productDict is set and init is not called here, so the parsed values checked below
    // depend on the store's calls having run it.
    list->push_back(std::make_shared<ShopProduct>());
    list->back()->productDict = std::make_shared<Value>(e);
    InfoController::GetInstance()->setInstanceInfo(list);
    auto copy = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopProduct>>(true);
    ASSERT_TRUE(copy && copy->size() == 1);
    const ShopProduct& c = *copy->at(0);
    // The element must be another object, otherwise the checks below would only read the original
    // back.
    EXPECT_NE(copy->at(0), list->at(0));
    EXPECT_EQ(c.order, 3);
    EXPECT_EQ(c.refresh_ts, 1800000000);
    EXPECT_EQ(c.popupType, ShopProductPopupType::Credit);
    EXPECT_EQ(c.type, ShopProductType::Stone);
    EXPECT_EQ(c.name, "[[shop_stone]]");
    EXPECT_EQ(c.rewardString, R"({"item":{"3001":5}})");
    // credit, column and assetKey read the parsed maps, so these three checks cover
    // requirementDict and extraDict, not just the plain fields.
    EXPECT_EQ(c.credit(), 30);
    EXPECT_EQ(c.column(), 2);
    EXPECT_EQ(c.assetKey(), std::optional<std::string>("#k"));
}

// A payment entry with ids as texts and counts as numbers. reward and extra are JSON texts inside
// the JSON, hence the escaped quotes, which the raw literal passes on to the parser unchanged.
// sale_reward is present but null.
Value shopRecordsPaymentEntry() {
    return Value::parse(R"({"payment_product_id": "7", "payment_store_id": "2", "product_id": "gem_pack_1",
        "product_type": 1, "type": 2, "name": "[[gems_60]]", "reward": "{\"credit\":60}", "order": 3,
        "description": "", "sale_reward": null, "purchase_limit_overall": 1, "purchase_count_overall": 0,
        "extra": "{\"banner\":{\"column\":1},\"button\":{\"icon\":\"IconGem\",\"normal\":\"BtnN\",\"hover\":\"BtnH\"}}"})");
}

class ShopPaymentProductTest : public qbtest::EngineTest {};

TEST_F(ShopPaymentProductTest, FieldsKeysAndTheDroppedRawEntry) {
    auto p = std::make_shared<ShopPaymentProduct>();
    // A second owner of the entry is kept here, so its content can still be looked at after the
    // record has let go of it.
    auto raw = std::make_shared<Value>(shopRecordsPaymentEntry());
    p->paymentProductDict = raw;
    p->init(false);
    EXPECT_EQ(p->payment_product_ID, "7");
    EXPECT_EQ(p->payment_store_id, "2");
    EXPECT_EQ(p->product_ID, "gem_pack_1");
    EXPECT_EQ(p->type, 2);
    EXPECT_EQ(p->order, 3);
    EXPECT_EQ(p->reward, R"({"credit":60})");
    EXPECT_EQ(p->purchase_limit_overall, 1);
    EXPECT_EQ(p->sale_reward, std::nullopt);
    EXPECT_EQ(p->saleReward, nullptr) << "a null sale_reward gives no bonus";
    EXPECT_EQ(p->column(), 1);
    EXPECT_EQ(p->iconKey(), std::optional<std::string>("IconGem"));
    EXPECT_EQ(p->btnNormalKey(), std::optional<std::string>("BtnN"));
    EXPECT_EQ(p->btnHoverKey(), std::optional<std::string>("BtnH"));
    // This checks the entry itself and not just the record's pointer: its content has to be gone
    // for other owners too.
    EXPECT_TRUE(raw->empty()) << "the raw entry is emptied";
    EXPECT_EQ(p->paymentProductDict, nullptr);
    p->init(true);  // no raw entry: the parsed values stay
    EXPECT_EQ(p->product_ID, "gem_pack_1");
}

TEST_F(ShopPaymentProductTest, SaleRewardsAndButtonFallbacks) {
    struct Case {
        const char* name;
        Value sale, extra;
        // None means that no bonus map is expected, not a bonus of 0.
        std::optional<int> saleCredit;
        std::optional<std::string> icon;
    };
    // The extras vary along with the sales: null, a button that is a text, a banner that is a
    // number, and a button object without "icon". None of them may throw, and each has to give no
    // icon.
    const Case cases[] = {
        {"sale as text", R"({"credit":10})", nullptr, 10, std::nullopt},
        {"sale as a nested map", Value{{"credit", 5}}, R"({"button":"x"})", 5, std::nullopt},
        {"sale that is no object", "ten", R"({"banner":2})", std::nullopt, std::nullopt},
        {"button without icon", nullptr, R"({"button":{"normal":"N"}})", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        Value e = shopRecordsPaymentEntry();
        e["sale_reward"] = c.sale;
        e["extra"] = c.extra;
        ShopPaymentProduct p;
        p.paymentProductDict = std::make_shared<Value>(e);
        p.init(true);
        if (c.saleCredit) {
            // Asserted before the map is read, because the next line dereferences both pointers.
            ASSERT_TRUE(p.saleReward && p.saleReward->rewardDict) << c.name;
            EXPECT_EQ((*p.saleReward->rewardDict)["credit"], *c.saleCredit) << c.name;
        } else {
            // Either form of having no bonus is accepted: no reward object, or one without a map.
            EXPECT_TRUE(!p.saleReward || !p.saleReward->rewardDict) << c.name;
        }
        EXPECT_EQ(p.iconKey(), c.icon) << c.name;
        // No row has a banner object, so the column is 0 throughout, even for {"banner":2}.
        EXPECT_EQ(p.column(), 0) << c.name;
    }
    // Missing is a different case from the null used above, and init has to accept both.
    Value noSale = shopRecordsPaymentEntry();
    noSale.erase("sale_reward");
    ShopPaymentProduct p;
    p.paymentProductDict = std::make_shared<Value>(noSale);
    EXPECT_NO_THROW(p.init(true)) << "sale_reward may be missing";
    // Each key is removed alone from a fresh entry, so one that init no longer insists on shows up
    // by its name.
    for (const char* key : {"payment_product_id", "product_type", "order", "extra", "purchase_count_overall"}) {
        Value e = shopRecordsPaymentEntry();
        e.erase(key);
        ShopPaymentProduct q;
        q.paymentProductDict = std::make_shared<Value>(e);
        EXPECT_ANY_THROW(q.init(true)) << key;
    }
}

}  // namespace
