// The card-payment screen (channel choice, the card store's products, buy buttons that do
// nothing) and the card-payment test of the older shop screen: its hash, its form, the
// authorisation answer and the payment kit, with the key and host as settings.
#include <gtest/gtest.h>

#include "AppStoreWorld_test.h"
#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Settings.h"
#include "platform/gui/UIToggle.h"
#include "platform/http/Client.h"
#include "platform/http/FakeClient.h"
#include "platform/services/CardPaymentKit.h"
#include "shop/ShopLayer.h"
#include "shop/store/BuyQuorvelCardLayer.h"
#include "ui/LayerController.h"

namespace {

using namespace appstoretest;

// Opens the screen through LayerController, as a caller in the game would, and lets tests fill its
// empty channel grid with toggles of their own.
class BuyQuorvelCardLayerTest : public AppStoreTest {
protected:
    // Pending work is run before returning, so the product answer has been handled by the time a
    // test looks at the layer. The cast gives null if another layer is on top, which is why the
    // tests assert on the result first.
    BuyQuorvelCardLayer* open() {
        auto info = std::make_shared<BuyQuorvelCardLayer::BuyQuorvelCardLayerInfo>(lobby);
        LayerController::GetInstance()->addLayer(template_, info, false);
        auto* layer = dynamic_cast<BuyQuorvelCardLayer*>(LayerController::GetInstance()->getCurrentLayer());
        runAll();
        return layer;
    }
    // The name goes on the game object because the layer reads the channel from there, and
    // AddChild() enters the toggle in the grid's child list, which the layer walks.
    static gui::UIToggle* addToggle(BuyQuorvelCardLayer* layer, const std::string& name) {
        auto* go = engine::GameObject::create(name, layer->payChannelGrid->transform());
        auto* toggle = go->addComponent<gui::UIToggle>();
        layer->payChannelGrid->AddChild(go->transform());
        return toggle;
    }
    std::shared_ptr<engine::PoolTemplate> template_ = BuyQuorvelCardLayer::buildTemplate();
};

// Each case puts the toggle under test between two that are off. The leading one shows that
// toggles which are off are passed over, and the trailing "MyCard later" shows that a matching
// name alone does not count.
TEST_F(BuyQuorvelCardLayerTest, TheFirstToggleOnChoosesTheChannelByItsFirstWord) {
    auto* layer = open();
    ASSERT_NE(layer, nullptr) << logs.dump();
    struct Case {
        const char* name;
        bool on;
        int32_t channel;
    };
    // "Bank transfer" is on but unknown, "GooglePlayStore" only begins like a known word, and the
    // last "MyCard" is off, so all three expect 0.
    const Case cases[] = {{"GooglePlay wallet", true, 1}, {"MyCard", true, 2}, {"Bank transfer", true, 0},
                          {"GooglePlayStore", true, 0}, {"MyCard", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (engine::Transform* t : layer->payChannelGrid->GetChildList()) {
            layer->payChannelGrid->RemoveChild(t);
            engine::destroy(t->gameObject());
        }
        step(1);  // the old toggles are gone
        addToggle(layer, "Off one")->setValue(false);
        addToggle(layer, c.name)->setValue(c.on);
        addToggle(layer, "MyCard later")->setValue(false);
        // No case expects 99, so a passing check proves the method wrote the channel, even where
        // the result is 0.
        layer->channel = 99;
        layer->onToggleValueChange();
        EXPECT_EQ(layer->channel, c.channel);
    }
}

// The entry from the other store has the lowest order, 1, so it would head the list if the store
// filter failed. The two card entries arrive as orders 5 and 2, so their final sequence proves the
// sort.
TEST_F(BuyQuorvelCardLayerTest, OnlyCardStoreProductsAreListedInOrderAndTheirButtonsDoNothing) {
    server->reply("i:pp", storetest::paymentList({storetest::paymentEntry(1, "card_b", 0, 5, nullptr, "2"),
                                                  appEntry(2, "gems_60", 0, 1),
                                                  storetest::paymentEntry(3, "card_a", 0, 2, nullptr, "2")}));
    auto* layer = open();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->_paymetyList.size(), 2u) << logs.dump();
    EXPECT_EQ(layer->_paymetyList[0]->product_ID, "card_a");
    EXPECT_EQ(layer->_paymetyList[1]->product_ID, "card_b");
    auto lists = requestsOn("i:pp");
    ASSERT_EQ(lists.size(), 1u);
    auto cells = cellsOf(layer);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->itemPriceLabel->text(), "") << "no store price";
    // The count is taken after opening, so the product request itself is not mistaken for an
    // effect of the tap.
    const int before = server->requestCount();
    tap(cells[0]);
    runAll();
    EXPECT_EQ(server->requestCount(), before);
    EXPECT_TRUE(appCalls("buy").empty());
    // This also shows that the loading cover raised by init() was taken down after the list
    // arrived.
    EXPECT_FALSE(Loading::IsActive());
}

// The card-payment test of the older shop screen, with a scripted HTTP client.
class BuyQuorvelCardTest : public qbtest::EngineTest {
protected:
    // Debug logging is switched on so that the later checks for the key in the logs cover debug
    // lines too. The fake HTTP client and the recording kit are installed before the shop object
    // exists.
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        http = std::make_shared<::http::FakeClient>();
        ::http::Client::setShared(http);
        kit = std::make_shared<services::RecordingCardPaymentKit>();
        services::CardPaymentKit::install(kit);
        shop = engine::GameObject::create("Shop")->addComponent<ShopLayer>();
    }
    // Settings outlive a single test, so each one is blanked here. The test without a key or host
    // starts from blank values and would fail on leftovers.
    void TearDown() override {
        for (const char* k : {"MYCARD_FAC_SERVICE_ID", "MYCARD_FAC_TRADE_SEQ", "MYCARD_CUSTOMER_ID", "MYCARD_PAYMENT_TYPE",
                              "MYCARD_ITEM_CODE", "MYCARD_PRODUCT_NAME", "MYCARD_AMOUNT", "MYCARD_HASH_KEY", "MYCARD_AUTH_HOST"})
            engine::Settings::set(k, "");
        EngineTest::TearDown();
    }
    void configure() {
        engine::Settings::set("MYCARD_FAC_SERVICE_ID", "svc");
        engine::Settings::set("MYCARD_FAC_TRADE_SEQ", "seq9");
        engine::Settings::set("MYCARD_CUSTOMER_ID", "cust");
        engine::Settings::set("MYCARD_PAYMENT_TYPE", "INGAME");
        engine::Settings::set("MYCARD_ITEM_CODE", "item7");
        engine::Settings::set("MYCARD_PRODUCT_NAME", "gems");
        engine::Settings::set("MYCARD_AMOUNT", "150");
        engine::Settings::set("MYCARD_HASH_KEY", "s3cr3t-hash-key");
        engine::Settings::set("MYCARD_AUTH_HOST", "https://auth.test");
    }
    // Starting the routine is not enough: the steps that follow give it time to post, receive the
    // scripted reply and act on it before the test looks.
    void runTest() {
        shop->startRoutine("testmycard", ShopLayer::testmycard(engine::Ref<ShopLayer>(shop)));
        step(10, 0.05f);
    }
    static constexpr const char* kUri = "https://auth.test/MyBillingPay/api/Auth";
    std::shared_ptr<::http::FakeClient> http;
    std::shared_ptr<services::RecordingCardPaymentKit> kit;
    ShopLayer* shop = nullptr;
};

// Pins the hash with no field set, then changes only the key. The result has to differ, which
// shows that the key enters the hash, while its length stays 64.
TEST_F(BuyQuorvelCardTest, TheHashOfEmptyFieldsIsThatOfTheFixedValues) {
    EXPECT_EQ(shop->getHash(), "0f3dddab870104dc71a011cb1121e52db1cd8a86d9a87ed2f8fdb6b81af7da0f");
    shop->Key = "k";
    EXPECT_NE(shop->getHash(), "0f3dddab870104dc71a011cb1121e52db1cd8a86d9a87ed2f8fdb6b81af7da0f");
    EXPECT_EQ(shop->getHash().size(), 64u);
}

TEST_F(BuyQuorvelCardTest, ReturnCodeOneStartsTheKitWithTheAuthorisationCode) {
    configure();
    http->script(kUri, ::http::FakeReply::ok(R"({"ReturnCode":"1","ReturnMsg":"ok","AuthCode":"AUTH-42","TradeSeq":"t"})"));
    runTest();
    ASSERT_EQ(http->sentCount(kUri), 1);
    std::vector<std::string> names;
    for (const auto& f : http->sent()[0].fields) names.push_back(f.name);
    // The field order is part of the check, and the indexes below rely on it: counting from 0, 5
    // is Currency and 8 is Hash.
    EXPECT_EQ(names, (std::vector<std::string>{"FacServiceId", "FacTradeSeq", "CustomerId", "ProductName", "Amount", "Currency",
                                               "TradeType", "SandBoxMode", "Hash", "PaymentType", "ItemCode"}));
    // The shop still holds the values it posted, so computing the hash again has to give the one
    // that was sent.
    EXPECT_EQ(http->sent()[0].fields[8].value, shop->getHash());
    EXPECT_EQ(http->sent()[0].fields[5].value, "TWD");
    // The sequence matters as well as the content: the test-server switch has to reach the kit
    // before the payment starts.
    EXPECT_EQ(kit->calls(), (std::vector<std::string>{"SetIsTestServer true", "StartPayment sample AUTH-42"}));
    EXPECT_FALSE(logs.contains("s3cr3t-hash-key")) << "the key is never logged";
}

// Covers a numeric 0, another code, text that is no JSON, an object without a code and an array.
// The kit's record is not cleared between rounds, so each check also covers the rounds before it.
TEST_F(BuyQuorvelCardTest, AnyOtherAnswerStartsNothing) {
    const char* answers[] = {R"({"ReturnCode":0,"AuthCode":"A"})", R"({"ReturnCode":"7","AuthCode":"A"})", "not json",
                             R"({"AuthCode":"A"})", R"(["ReturnCode"])"};
    configure();
    for (const char* body : answers) {
        SCOPED_TRACE(body);
        http->script(kUri, ::http::FakeReply::ok(body));
        runTest();
        EXPECT_TRUE(kit->calls().empty());
    }
    // Here the transfer itself fails and there is no body to read; this path has to log an error
    // as well as start nothing.
    http->script(kUri, ::http::FakeReply::fail(::http::RequestState::Error));
    runTest();
    EXPECT_TRUE(kit->calls().empty());
    EXPECT_TRUE(logs.contains("ShopLayer.testmycard: the transfer ended", engine::LogLevel::Error));
    EXPECT_FALSE(logs.contains("s3cr3t-hash-key"));
}

// Runs twice: first with nothing set, then with all values except the host. The second run shows
// that a key alone is not enough to post, and only there can the log check catch the key, since it
// is now set.
TEST_F(BuyQuorvelCardTest, WithoutAKeyOrHostOneLineIsLoggedAndNothingPosted) {
    runTest();
    EXPECT_TRUE(http->sent().empty());
    EXPECT_TRUE(kit->calls().empty());
    EXPECT_TRUE(logs.contains("no card-payment hash key or authorisation host is configured"));
    configure();
    engine::Settings::set("MYCARD_AUTH_HOST", "");
    runTest();
    EXPECT_TRUE(http->sent().empty());
    EXPECT_FALSE(logs.contains("s3cr3t-hash-key"));
}

}  // namespace
