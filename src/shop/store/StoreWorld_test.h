#pragma once
// Shared by the Google Play purchase tests: the shop world (loopback game server, lobby with
// its top bar, texts, the purchase sound), the recording Google Play store with a real key
// pair, the recording analytics, attribution and browser, and the server's replies for the
// product list, the payload and the verification.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/ShopPaymentProduct.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/services/Analytics.h"
#include "platform/services/Attribution.h"
#include "platform/services/BillingSignature.h"
#include "platform/services/Browser.h"
#include "platform/services/RecordingGooglePlayBilling.h"
#include "shop/ShopWorld_test.h"
#include "shop/store/BuyQuorvelAnLayer.h"
#include "shop/store/BuyQuorvelAndroidPopupController.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "shop/store/UI_ShopItemListNode.h"
#include "ui/UIBetterGrid.h"

namespace storetest {

using qbtest::CannedReply;
using qbtest::GameServer;

// One key pair for the whole program: making an RSA key takes a while.
inline const std::string& storeTestKeyPem() {
    static const std::string pem = services::BillingSignature::generatePrivateKeyPem();
    return pem;
}

inline const char* kStoreTexts =
    "KEY,en\n"
    "[[common_buy]],Buy\n"
    "[[common_credit]],gems\n"
    "[[common_go_mycard_url]],Pay by card\n"
    "[[common_cancel_button]],Cancel\n"
    "[[common_shop_title]],Shop\n"
    "[[credit_60]],60 gems\n"
    "[[credit_300]],300 gems\n"
    "[[receipt_refused]],Your receipt was refused\n";

// A Google Play product entry of the "pp" list.
inline Value paymentEntry(int id, const std::string& sku, int limit = 0, int order = 0, const Value& extra = nullptr,
                          const std::string& store = "2") {
    return Value{{"payment_product_id", std::to_string(id)},
                 {"payment_store_id", store},
                 {"product_id", sku},
                 {"product_type", 1},
                 {"type", 1},
                 {"name", "[[" + sku + "]]"},
                 {"reward", Value{{"credit", 60}}},
                 {"order", order},
                 {"description", ""},
                 {"purchase_limit_overall", limit},
                 {"purchase_count_overall", 0},
                 {"extra", extra}};
}
inline CannedReply paymentList(const std::vector<Value>& entries) {
    Value list = Value::array();
    for (const auto& e : entries) list.push_back(e);
    return GameServer::ok(GameServer::success(Value{{"i", Value{{"pp", list}}}}));
}
inline CannedReply payloadReply(const std::string& payload, const std::string& sku) {
    return GameServer::ok(GameServer::success(Value{{"payment_payload", payload}, {"product_id", sku}}));
}
class StoreTest : public shoptest::ShopTest {
protected:
    StoreTest() { quickRetry = true; }
    void SetUp() override {
        ShopTest::SetUp();
        gui::Localization::loadCSV(kStoreTexts);
        store = std::make_shared<services::RecordingGooglePlayBilling>(storeTestKeyPem());
        store->addProduct({"credit_60", "60 gems", "", "NT$30.00", "TWD", 30000000});
        store->addProduct({"credit_300", "300 gems", "", "NT$150.00", "TWD", 150000000});
        store->addProduct({"credit_ltd", "Limited gems", "", "NT$60.00", "TWD", 60000000});
        services::GooglePlayBilling::install(store);
        engine::Settings::set("GOOGLE_PLAY_PUBLIC_KEY", store->publicKey());
        analytics = std::make_shared<services::RecordingAnalytics>();
        services::Analytics::install(analytics);
        attribution = std::make_shared<services::RecordingAttribution>();
        services::Attribution::install(attribution);
        attribution->start(services::AttributionConfig{"dev-key", "app", nullptr, ""});
        browser = std::make_shared<services::RecordingBrowser>();
        services::Browser::install(browser);
        lobby->buyQuorvelAnLayerTemplate = BuyQuorvelAnLayer::buildTemplate();
        server->reply("i:pp", paymentList({paymentEntry(7, "credit_60", 0, 1)}));
        server->reply("p/p", payloadReply("pl-77", "credit_60"));
        server->reply("p/d", GameServer::ok(GameServer::success()));
    }
    void TearDown() override {
        engine::Settings::set("GOOGLE_PLAY_PUBLIC_KEY", "");
        engine::Settings::set("IAP_RECEIPT_REJECT_CODES", "");
        ShopTest::TearDown();
    }

    static StorePurchaseCoordinator* coordinator() { return StorePurchaseCoordinator::GetInstance(); }
    // An accepted receipt: the player's new credit, and the reference price when given.
    static CannedReply verified(int credit, const Value& refPrice = nullptr) {
        Value extra{{"i", Value{{"us", userBlock(credit)}}}};
        if (!refPrice.is_null()) extra["ref_price"] = refPrice;
        return GameServer::ok(GameServer::success(extra));
    }

    // Opens the premium-currency screen through the lobby and waits for its cells.
    BuyQuorvelAnLayer* openScreen() {
        lobby->OnBuyCreditClick();
        settle();
        auto* screen = dynamic_cast<BuyQuorvelAnLayer*>(LayerController::GetInstance()->getCurrentLayer());
        if (screen) run();
        return screen;
    }
    // Lets the requests and store events of a few frames run.
    void run(float seconds = 1.0f) {
        pump([] { return false; }, std::chrono::milliseconds(static_cast<int>(seconds * 400)));
        settle();
        pump([] { return !Loading::IsActive(); }, std::chrono::milliseconds(800));
        settle();
    }
    template <typename H>
    static std::vector<UI_ShopItemListNode*> cellsOf(H* host) {
        std::vector<UI_ShopItemListNode*> out;
        if (!host || !host->shopGrid) return out;
        for (engine::Transform* t : host->shopGrid->GetChildList())
            if (auto* c = t->gameObject()->getComponent<UI_ShopItemListNode>()) out.push_back(c);
        return out;
    }
    static void tap(UI_ShopItemListNode* cell) { gui::UICamera::click(cell->productBtn->gameObject()); }
    // Ends every playing sound of `key`, so that a later count sees only new ones.
    static void stopSounds(const std::string& key) {
        std::vector<engine::AudioSource*> playing;
        for (const auto& src : SoundGManager::GetInstance()->sfxList)
            if (src && src->clip && src->clip->name() == key) playing.push_back(src.get());
        for (auto* src : playing) SoundGManager::StopAndDestroy(src);
    }
    // The "IAB ..." hits, as "action|label".
    std::vector<std::string> iab() const {
        std::vector<std::string> out;
        for (const auto& h : analytics->sentHits())
            if (h.action.rfind("IAB", 0) == 0) out.push_back(h.action + "|" + h.label);
        return out;
    }
    std::vector<std::string> storeCalls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : store->calls())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    std::vector<services::RecordingAttribution::TrackedEvent> purchases() const { return attribution->events(); }

    std::shared_ptr<services::RecordingGooglePlayBilling> store;
    std::shared_ptr<services::RecordingAnalytics> analytics;
    std::shared_ptr<services::RecordingAttribution> attribution;
    std::shared_ptr<services::RecordingBrowser> browser;
};

// An opener of the popup that records what it hears.
struct StoreTestOpener : PaymentCallBack {
    std::vector<std::string> heard;
    void paymentSuccess() override { heard.push_back("success"); }
    void paymentFail() override { heard.push_back("fail"); }
};

}  // namespace storetest
