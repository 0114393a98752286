// A Google Play purchase from the tap to the rebuilt cells, over the loopback game server
// and the recording store: the payload, the store purchase, the verified receipt, its
// consumption; failed and cancelled purchases; refusals kept or consumed by their code; a
// verification whose reply is lost.
#include <gtest/gtest.h>

#include "StoreWorld_test.h"
#include "net/FindNetworkPopupController.h"

namespace {

using namespace storetest;

class GooglePlayPurchaseTest : public StoreTest {
protected:
    // Runs one purchase that the server refuses with 300011 while `listed` is the configured code
    // list; `consumed` tells which of the two endings to expect.
    void refuseOnce(const char* listed, bool consumed);
};

TEST_F(GooglePlayPurchaseTest, OnePurchaseFromTapToRebuiltCells) {
    struct Case {
        const char* name;
        Value refPrice;
        bool attributed;
    };
    // Only the first case has a price to report: a null and an empty reference price must both
    // leave the attribution events unchanged.
    const Case cases[] = {{"with a reference price", "4.99", true}, {"without one", nullptr, false}, {"an empty one", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->reply("p/v", verified(460, c.refPrice));
        auto* screen = openScreen();
        ASSERT_NE(screen, nullptr) << logs.dump();
        auto cells = cellsOf(screen);
        ASSERT_EQ(cells.size(), 1u) << logs.dump();
        EXPECT_EQ(cells[0]->itemPriceLabel->text(), "NT$30.00");
        // The three cases run in one test, so the counts are taken before the tap and later checks
        // look for exactly one more.
        const int lists = requests("i:pp");
        const size_t hitsBefore = iab().size();
        const size_t eventsBefore = purchases().size();
        stopSounds("#sfx_1014");
        settle();
        const int soundsBefore = sounds("#sfx_1014");

        tap(cells[0]);
        // An accepted verification is what asks for the product list again, so one more list
        // request means that the payload, the store purchase and the verification are already
        // through.
        ASSERT_TRUE(pump([&] { return requests("i:pp") == lists + 1; })) << logs.dump();
        run();
        auto payload = requestsOn("p/p");
        ASSERT_FALSE(payload.empty());
        EXPECT_EQ(payload.back().field("k"), "7");
        auto verify = requestsOn("p/v");
        ASSERT_FALSE(verify.empty());
        EXPECT_EQ(verify.back().field("m"), "2");
        EXPECT_EQ(verify.back().field("p"), "credit_60");
        // The payload must be the same pl-77 in the signed receipt and in the store call checked
        // below, which ties the server's payload to this purchase.
        EXPECT_NE(verify.back().field("r").find("\"developerPayload\":\"pl-77\""), std::string::npos);
        // The signature covers the exact receipt text, so a receipt parsed and written out again
        // on its way to the server would fail here.
        EXPECT_TRUE(services::BillingSignature::verify(store->publicKey(), verify.back().field("r"), verify.back().field("s")));
        auto purchaseCalls = storeCalls("purchase");
        ASSERT_FALSE(purchaseCalls.empty());
        EXPECT_EQ(purchaseCalls.back(), "purchase credit_60 pl-77");
        EXPECT_EQ(storeCalls("consume").back(), "consume credit_60");
        EXPECT_TRUE(store->heldPurchases().empty());
        auto hits = iab();
        ASSERT_EQ(hits.size(), hitsBefore + 1);
        EXPECT_EQ(hits.back(), "IAB Success|credit_60");
        EXPECT_EQ(analytics->sentHits().back().value, std::nullopt);
        if (c.attributed) {
            ASSERT_EQ(purchases().size(), eventsBefore + 1);
            EXPECT_EQ(purchases().back().name, "af_purchase");
            EXPECT_EQ(purchases().back().values,
                      (services::AttributionValues{{"af_currency", "USD"}, {"af_revenue", "4.99"}, {"af_quantity", "1"}}));
        } else {
            EXPECT_EQ(purchases().size(), eventsBefore);
        }
        EXPECT_EQ(sounds("#sfx_1014"), soundsBefore + 1);
        EXPECT_EQ(topBarCredit(), "460");
        EXPECT_EQ(cellsOf(screen).size(), 1u) << "the cells are rebuilt from the new list";
        EXPECT_EQ(shownPopup(), nullptr) << "no popup after an accepted purchase";
        EXPECT_FALSE(Loading::IsActive());
        EXPECT_FALSE(coordinator()->purchaseOpen());
    }
}

TEST_F(GooglePlayPurchaseTest, AFailedOrCancelledStorePurchaseHandsItsPayloadBack) {
    struct Case {
        const char* name;
        services::RecordingGooglePlayBilling::PurchaseOutcome outcome;
        std::string removed;
        std::string label;
    };
    // Both outcomes name the product but only the first carries the payload. The second must still
    // send a removal, with an empty payload, because its answer is what hides the overlay.
    const Case cases[] = {
        {"cancelled, the payload reported", {services::BillingResponse::UserCanceled, "cancelled", "", true, false}, "pl-77",
         "IAB Fail|OnProductPurchased fail: credit_60 cancelled"},
        {"failed, no payload reported", {services::BillingResponse::Error, "declined", "", false, false}, "",
         "IAB Fail|OnProductPurchased fail: credit_60 declined"},
    };
    // Opened once for both cases: the second tap can start a purchase only if the first failure
    // left none open.
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store->scriptPurchase(c.outcome);
        const int removals = requests("p/d");
        tap(cellsOf(screen).at(0));
        ASSERT_TRUE(pump([&] { return requests("p/d") == removals + 1; })) << logs.dump();
        run();
        EXPECT_EQ(requestsOn("p/d").back().field("p"), c.removed);
        EXPECT_EQ(iab().back(), c.label);
        EXPECT_EQ(requests("p/v"), 0);
        EXPECT_EQ(shownPopup(), nullptr) << "no message to the player";
        EXPECT_FALSE(coordinator()->purchaseOpen()) << "the next tap is free";
        EXPECT_FALSE(Loading::IsActive());
    }
}

// A refusal with code 300011: consumed only when the code is listed; a kept purchase is sent
// again when the next selling view (the shop's tab) becomes active.
void GooglePlayPurchaseTest::refuseOnce(const char* listed, bool consumed) {
    // The refusal always carries 300011. With "300010" listed it is not a final answer and the
    // purchase stays held; with "300010,300011" it is, and the purchase is consumed.
    engine::Settings::set("IAP_RECEIPT_REJECT_CODES", listed);
    server->reply("p/v", GameServer::ok(GameServer::failure("300011", "try later")));
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    tap(cellsOf(screen).at(0));
    // The failure hit marks the end of the refusal; rfind with position 0 tests whether the label
    // starts with "IAB Fail".
    ASSERT_TRUE(pump([&] { return !iab().empty() && iab().back().rfind("IAB Fail", 0) == 0; })) << logs.dump();
    run();
    const int sent = requests("p/v");  // the request base's own re-send included
    EXPECT_EQ(iab().back(), "IAB Fail|credit_60 | try later");
    EXPECT_FALSE(Loading::IsActive()) << "the overlay is hidden";
    EXPECT_EQ(storeCalls("consume").size(), consumed ? 1u : 0u);
    EXPECT_EQ(store->heldPurchases().size(), consumed ? 0u : 1u);
    EXPECT_FALSE(coordinator()->purchaseOpen());

    // The server accepts from now on, so opening the shop shows what was left behind: a held
    // purchase adds one verification, a consumed one adds none.
    server->reply("p/v", verified(300));
    ASSERT_NE(openShop(), nullptr);
    run();
    EXPECT_EQ(requests("p/v"), sent + (consumed ? 0 : 1)) << logs.dump();
    // Empty on both paths: consumed either at the refusal or after the second, accepted
    // verification.
    EXPECT_TRUE(store->heldPurchases().empty());
}

TEST_F(GooglePlayPurchaseTest, ARefusalWithAnUnlistedCodeStaysHeldAndIsSentAgain) { refuseOnce("300010", false); }

TEST_F(GooglePlayPurchaseTest, ARefusalWithAListedCodeIsConsumedAndNeverOfferedAgain) {
    refuseOnce("300010,300011", true);
}

// The maintenance and invalid-token answers take the request base's own route (its popup,
// then the start-up scene), never the sender's failure handler: they still end the open
// purchase and the verification, consume nothing, and the next tap or activation buys again.
TEST_F(GooglePlayPurchaseTest, MaintenanceAndInvalidTokenAnswersEndThePurchaseAndConsumeNothing) {
    struct Case {
        const char* route;
        const char* code;
    };
    const Case cases[] = {{"p/p", "100001"}, {"p/p", "100000"}, {"p/v", "100001"}, {"p/v", "100000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.route) + " " + c.code);
        // Both routes first get a good reply, then the one under test is overwritten. A p/v case
        // therefore passes the payload and the store purchase before it meets its refusal.
        server->reply("p/p", payloadReply("pl-77", "credit_60"));
        server->reply("p/v", verified(300));
        server->reply(c.route, GameServer::ok(GameServer::failure(c.code, "refused")));
        // Each case ends with one consumption, so the counts grow from case to case and are
        // compared with their values at the start.
        const size_t consumed = storeCalls("consume").size();
        const int refused = requests(c.route);
        auto* screen = openScreen();
        ASSERT_NE(screen, nullptr) << logs.dump();
        tap(cellsOf(screen).at(0));
        ASSERT_TRUE(pump([&] { return requests(c.route) == refused + 2; })) << logs.dump();  // with the automatic re-send
        run();
        EXPECT_FALSE(coordinator()->purchaseOpen()) << "the refused request left the purchase open";
        EXPECT_FALSE(coordinator()->isVerifying("credit_60"));
        EXPECT_EQ(storeCalls("consume").size(), consumed) << "only a final refusal consumes";
        // A refusal at p/p comes before the store purchase, so nothing is held; one at p/v comes
        // after it, so the bought product waits in the store.
        EXPECT_EQ(store->heldPurchases().size(), std::string(c.route) == "p/v" ? 1u : 0u);

        server->reply(c.route, std::string(c.route) == "p/p" ? payloadReply("pl-78", "credit_60") : verified(300));
        const int payloads = requests("p/p"), verifications = requests("p/v");
        // The two routes recover differently. After p/p nothing was bought, so a new tap has to
        // fetch a new payload, pl-78; after p/v the held purchase needs no tap and no second
        // payment.
        if (std::string(c.route) == "p/p") {
            tap(cellsOf(screen).at(0));
            ASSERT_TRUE(pump([&] { return requests("p/v") == verifications + 1; })) << logs.dump();
            EXPECT_EQ(requests("p/p"), payloads + 1) << "the next tap buys again";
        } else {
            ASSERT_NE(openShop(), nullptr);  // the next selling view's activation sends the held purchase
            ASSERT_TRUE(pump([&] { return requests("p/v") == verifications + 1; })) << logs.dump();
        }
        run();
        EXPECT_EQ(storeCalls("consume").size(), consumed + 1);
        EXPECT_TRUE(store->heldPurchases().empty());
        EXPECT_FALSE(coordinator()->purchaseOpen());
    }
}

TEST_F(GooglePlayPurchaseTest, ALostVerificationIsSentAgainUnchangedThenOfferedByTheNetworkPopup) {
    // Two dropped replies use up the first request and its automatic re-send, which brings up the
    // network popup; the third reply is the one the player's retry receives.
    server->replySequence("p/v", {CannedReply::of(CannedReply::Mode::Drop), CannedReply::of(CannedReply::Mode::Drop),
                                  verified(500)});
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    tap(cellsOf(screen).at(0));
    ASSERT_TRUE(pump([&] { return requests("p/v") == 2 && PopupGManager::FindPopup<FindNetworkPopupController>(); }))
        << logs.dump();
    run();
    auto sent = requestsOn("p/v");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].fields, sent[1].fields) << "the same signed parameter set, byte for byte";
    EXPECT_TRUE(storeCalls("consume").empty());
    EXPECT_EQ(store->heldPurchases().size(), 1u) << "held while the answer is open";
    // Unlike a refusal, a lost reply leaves it unknown whether the server has accepted the
    // receipt. The purchase stays open and unconsumed until an answer settles it.
    EXPECT_TRUE(coordinator()->purchaseOpen());

    auto* network = PopupGManager::FindPopup<FindNetworkPopupController>();
    ASSERT_NE(network, nullptr);
    // Stands for the player's tap on the popup's button, which sends the third request.
    network->onCenterBtnClick();
    ASSERT_TRUE(pump([&] { return requests("p/v") == 3; }));
    run();
    EXPECT_EQ(requestsOn("p/v")[2].fields, sent[0].fields);
    // Compares the whole list of calls, so a second consumption would fail the test too.
    EXPECT_EQ(storeCalls("consume"), std::vector<std::string>{"consume credit_60"}) << "consumed once, after the answer";
    EXPECT_EQ(topBarCredit(), "500");
    EXPECT_FALSE(coordinator()->purchaseOpen());
}

TEST_F(GooglePlayPurchaseTest, APurchaseHeldFromAnEarlierRunIsVerifiedAtTheFirstConnect) {
    // The reply of an earlier run's verification was lost: the store still holds it.
    store->holdPurchase("credit_60", "pl-old");
    // Set before the screen opens, because connecting sends the held purchase without a tap.
    server->reply("p/v", verified(660));
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    run();
    ASSERT_EQ(requests("p/v"), 1) << logs.dump();
    // The old payload in the receipt shows that the held purchase was verified and not a new one.
    EXPECT_NE(requestsOn("p/v")[0].field("r").find("pl-old"), std::string::npos);
    EXPECT_EQ(storeCalls("consume"), std::vector<std::string>{"consume credit_60"});
    EXPECT_EQ(topBarCredit(), "660");
}

}  // namespace
