// The client's store purchases against the development server, over HTTPS on loopback: the
// pack tabs of both stores and the purchase coordinator, with the recording stores signing
// with the server's test store key, and the server's own pack lists, payloads, verifications,
// refusal codes and messages (the client's final codes are the ones the server writes into
// its settings).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DevServerTestFixture.h"
#include "ShopContent.h"
#include "foundation/LocalizationHelper.h"
#include "net/ShopPaymentProduct.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIRoot.h"
#include "platform/services/BillingSignature.h"
#include "platform/services/RecordingAppStorePurchases.h"
#include "platform/services/RecordingGooglePlayBilling.h"
#include "shop/store/PendingReceipts.h"
#include "shop/store/ShopFeatureAnController.h"
#include "shop/store/ShopFeatureController.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "shop/store/UI_ShopFeatureNode.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/UIBetterGrid.h"

namespace {

using namespace qbservertest;

class StoreClientTest : public QbServerGameTest {
protected:
    void SetUp() override {
        QbServerGameTest::SetUp();
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // The server's own text of the message a kept purchase shows.
        Value texts = Value::object();
        qbserver::addShopTexts("popup", false, texts);
        keptText = texts.value("receipt_kept", "");
        ASSERT_FALSE(keptText.empty());
        LocalizationHelper::installLocalizeHooks();  // as the client's start-up does
        gui::Localization::loadCSV("KEY,en\n[[popup_receipt_kept]]," + keptText + "\n");
        play = services::RecordingGooglePlayBilling::automatic(server->testStorePrivateKey(),
                                                               engine::Settings::get("TEST_STORE_PRODUCTS", ""));
        ASSERT_NE(play, nullptr);
        services::GooglePlayBilling::install(play);
        apple = std::make_shared<services::RecordingAppStorePurchases>(server->testStorePrivateKey());
        for (const char* id : {"qb.apple.pack_limited", "qb.apple.pack_newbie"})
            apple->addProduct({id, id, "", 2.99f, "$", "$2.99"});
        services::AppStorePurchases::install(apple);
    }

    // Frames until `done`, the server's clock a second on every ten frames: the client
    // stamps a request with the last reply's time, so later requests differ from earlier.
    bool pumpUntil(const std::function<bool()>& done, int seconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (int i = 0; !done(); ++i) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (i % 10 == 0) ++clockNow;
            step(1, 0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Enough frames for a request that was sent to be answered and handled.
    void run(int frames = 300) {
        int i = 0;
        pumpUntil([&] { return ++i > frames; });
    }
    template <class Tab>
    Tab* openTab(const std::string& name) {
        auto* go = engine::GameObject::create(name);
        go->setActive(false);
        Tab* tab = Tab::buildPanel(go);
        go->setActive(true);
        return tab;
    }
    template <class Tab>
    static UI_ShopFeatureNode* banner(Tab* tab, const std::string& sku) {
        for (const auto& r : tab->_gridList)
            if (auto* row = r.get())
                for (engine::Transform* t : row->GetChildList())
                    if (auto* node = t->gameObject()->getComponent<UI_ShopFeatureNode>())
                        if (node->payment && node->payment->product_ID == sku) return node;
        return nullptr;
    }
    static void tap(UI_ShopFeatureNode* b) { gui::UICamera::click(b->productBtn->gameObject()); }
    static size_t callsOf(const std::vector<std::string>& calls, const std::string& prefix) {
        size_t n = 0;
        for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }
    static std::vector<GeneralPopupController*> shownPopups() {
        std::vector<GeneralPopupController*> out;
        for (const auto& p : PopupGManager::openPopups())
            if (auto* g = dynamic_cast<GeneralPopupController*>(p.get()); g && g->isShown()) out.push_back(g);
        return out;
    }
    size_t serverLogged(const std::string& text) {
        const std::string all = logText();
        size_t n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
        return n;
    }
    int64_t creditOf(const Player& p) { return info(p.token, R"({"us":[]})")["us"]["credit"].get<int64_t>(); }
    std::string payloadFor(const Player& p, int paymentProductId) {
        GameReply r = call({{"c", "p"}, {"a", "p"}, {"k", std::to_string(paymentProductId)}}, p.token);
        EXPECT_TRUE(r.ok()) << r.text;
        return r.body.value("payment_payload", "");
    }
    // A purchase of the Google Play SKU credited to the player by a raw verification.
    void creditPlayPurchase(const Player& p, int paymentProductId, const std::string& sku, const std::string& token) {
        Value d{{"orderId", "GPA.raw-" + token}, {"productId", sku}, {"purchaseToken", token},
                {"developerPayload", payloadFor(p, paymentProductId)}};
        const std::string data = d.dump();
        GameReply r = call({{"c", "p"}, {"a", "v"}, {"m", "2"}, {"p", sku}, {"r", data},
                            {"s", services::BillingSignature::sign(server->testStorePrivateKey(), data)}},
                           p.token);
        ASSERT_TRUE(r.ok()) << r.text;
    }

    std::string keptText;
    std::shared_ptr<services::RecordingGooglePlayBilling> play;
    std::shared_ptr<services::RecordingAppStorePurchases> apple;
};

// The limited pack sells once. After its purchase the tab's reloaded list says it is at its
// limit: the banner is sold out, and a tap on it asks the server for no payload and the store
// for no purchase, so nothing is charged that the server would not credit.
TEST_F(StoreClientTest, TheGooglePlayPackTabShowsAPackAtItsLimitSoldOutAndSellsItNoMore) {
    const std::string sku = "qb.play.pack_limited";
    Player p = newPlayer("Packs");
    const int64_t credit = creditOf(p);
    playAs(p);
    auto* tab = openTab<ShopFeatureAnController>("Packs");
    ASSERT_TRUE(pumpUntil([&] { return banner(tab, sku) && !Loading::IsActive(); })) << logs.dump();
    EXPECT_FALSE(banner(tab, sku)->soldOut());

    tap(banner(tab, sku));
    ASSERT_TRUE(pumpUntil([&] {
        UI_ShopFeatureNode* b = banner(tab, sku);
        return callsOf(play->calls(), "consume") == 1 && b && b->soldOut() && !Loading::IsActive();
    })) << logs.dump();
    EXPECT_EQ(creditOf(p), credit + 100);
    UI_ShopFeatureNode* soldOut = banner(tab, sku);
    EXPECT_FALSE(soldOut->productBtn->isEnabled());

    tap(soldOut);
    run();
    EXPECT_EQ(callsOf(play->calls(), "purchase"), 1u) << "the store charged for a pack at its limit";
    EXPECT_EQ(callsOf(play->calls(), "consume"), 1u);
    EXPECT_EQ(serverLogged("opened a payload for " + sku), 1u) << logText();
    EXPECT_EQ(creditOf(p), credit + 100);
    EXPECT_FALSE(StorePurchaseCoordinator::GetInstance()->purchaseOpen());
}

// A paid purchase of the limited pack held from an earlier run, whose payload was opened
// before the limit was reached: the server refuses it with the limit's code, which is not
// final. It stays held, unconsumed, and each refusal shows the player the server's message
// once; the next activation sends it again.
TEST_F(StoreClientTest, AHeldPurchaseTheLimitRefusesStaysHeldAndEachRefusalIsToldOnce) {
    const std::string sku = "qb.play.pack_limited";
    Player p = newPlayer("Held");
    const std::string early = payloadFor(p, 3);
    creditPlayPurchase(p, 3, sku, "raw-limited");
    const int64_t credit = creditOf(p);
    play->holdPurchase(sku, early);
    playAs(p);
    auto* tab = openTab<ShopFeatureAnController>("Packs");
    ASSERT_TRUE(pumpUntil([&] { return serverLogged("refused (code 900604)") > 0 && !Loading::IsActive(); })) << logText();
    run();
    EXPECT_EQ(callsOf(play->calls(), "consume"), 0u) << "a paid purchase the server did not credit was consumed";
    ASSERT_EQ(play->heldPurchases().size(), 1u);
    auto popups = shownPopups();
    ASSERT_EQ(popups.size(), 1u) << "the player is told once";
    EXPECT_EQ(popups[0]->description(), keptText);

    const size_t refusals = serverLogged("refused (code 900604)");
    tab->gameObject()->setActive(false);
    tab->gameObject()->setActive(true);  // the next activation's held pass
    ASSERT_TRUE(pumpUntil([&] { return serverLogged("refused (code 900604)") > refusals; })) << logText();
    run();
    EXPECT_EQ(callsOf(play->calls(), "consume"), 0u);
    EXPECT_EQ(play->heldPurchases().size(), 1u);
    EXPECT_EQ(shownPopups().size(), 2u) << "one message for each refusal";
    EXPECT_EQ(creditOf(p), credit);
}

// A purchase account A paid for is still held when account B logs in on the device: the held
// pass sends it under B. The server credits A, whose payload it names, and B's client then
// consumes it; B gets nothing and A's later login finds it credited.
TEST_F(StoreClientTest, AHeldPurchaseSentWhileAnotherAccountIsLoggedInIsCreditedToItsBuyer) {
    Player buyer = newPlayer("BuyerA");
    Player other = newPlayer("OtherB");
    const int64_t buyerCredit = creditOf(buyer);
    const int64_t otherCredit = creditOf(other);
    play->holdPurchase("qb.play.credit_100", payloadFor(buyer, 1));
    playAs(other);
    openTab<ShopFeatureAnController>("Packs");  // a selling view: the held pass runs once the store is ready
    ASSERT_TRUE(pumpUntil([&] { return callsOf(play->calls(), "consume") == 1 && !Loading::IsActive(); })) << logText();
    run();
    EXPECT_EQ(creditOf(buyer), buyerCredit + 100) << "the buyer was never credited";
    EXPECT_EQ(creditOf(other), otherCredit);
    EXPECT_TRUE(play->heldPurchases().empty());
    EXPECT_TRUE(shownPopups().empty());
}

// The App Store pack tab: after the limited pack's purchase the tab's reloaded list shows it
// sold out, and a tap on it asks the store for no purchase.
TEST_F(StoreClientTest, TheAppStorePackTabShowsAPackAtItsLimitSoldOutAndSellsItNoMore) {
    Player buyer = newPlayer("Apple");
    const int64_t credit = creditOf(buyer);
    playAs(buyer);
    auto* tab = openTab<ShopFeatureController>("ApplePacks");
    ASSERT_TRUE(pumpUntil([&] { return banner(tab, "qb.apple.pack_limited") && !Loading::IsActive(); })) << logs.dump();
    EXPECT_FALSE(banner(tab, "qb.apple.pack_limited")->soldOut());

    tap(banner(tab, "qb.apple.pack_limited"));
    ASSERT_TRUE(pumpUntil([&] {
        UI_ShopFeatureNode* b = banner(tab, "qb.apple.pack_limited");
        return b && b->soldOut() && !Loading::IsActive();
    })) << logs.dump();
    EXPECT_EQ(creditOf(buyer), credit + 100);
    EXPECT_EQ(PendingReceipts::load(), Value::object());
    EXPECT_FALSE(banner(tab, "qb.apple.pack_limited")->productBtn->isEnabled());
    tap(banner(tab, "qb.apple.pack_limited"));
    run();
    EXPECT_EQ(callsOf(apple->calls(), "buy"), 1u) << "the store was asked to sell a pack at its limit";
    EXPECT_EQ(creditOf(buyer), credit + 100);
}

// The App Store buys with the player's account token, so the receipt is the buyer's. A
// purchase the store finishes after another account logged in is kept pending for its buyer,
// not sent (and so not credited) under the other account, and the buyer's next pending pass
// is credited with it.
TEST_F(StoreClientTest, AnAppStorePurchaseFinishedAfterASwitchOfAccountsStaysPendingForItsBuyer) {
    Player buyer = newPlayer("Apple");
    Player other = newPlayer("Other");
    const int64_t buyerCredit = creditOf(buyer);
    const int64_t otherCredit = creditOf(other);
    playAs(buyer);
    auto* tab = openTab<ShopFeatureController>("ApplePacks");
    ASSERT_TRUE(pumpUntil([&] { return banner(tab, "qb.apple.pack_newbie") && !Loading::IsActive(); })) << logs.dump();

    apple->hold(true);
    tap(banner(tab, "qb.apple.pack_newbie"));
    run(20);
    ASSERT_EQ(callsOf(apple->calls(), "buy"), 1u);
    playAs(other);
    apple->hold(false);
    apple->releaseAll();
    ASSERT_TRUE(pumpUntil([&] { return PendingReceipts::load().size() == 1; })) << logs.dump();
    run();
    const Value pending = PendingReceipts::load();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.begin().value().value("account_id", ""), std::to_string(buyer.id));
    EXPECT_EQ(serverLogged("was credited a purchase of qb.apple.pack_newbie"), 0u) << logText();
    EXPECT_EQ(creditOf(other), otherCredit) << "the other account was credited with the buyer's purchase";

    playAs(buyer);
    openTab<ShopFeatureController>("ApplePacksAgain");  // its activation's pending pass
    ASSERT_TRUE(pumpUntil([&] { return PendingReceipts::load().empty() && !Loading::IsActive(); })) << logs.dump();
    EXPECT_EQ(creditOf(buyer), buyerCredit + 50);
    EXPECT_EQ(creditOf(other), otherCredit);
}

}  // namespace
