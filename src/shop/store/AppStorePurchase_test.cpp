// The App Store purchase flow through the currency tab, over the loopback game server and
// the recording App Store: pending receipts written before their verification and removed
// only by an answer that settles them, the shared pending pass, the store load and its
// failure, transactions in each state, and one verification per transaction however many
// hosts listen.
#include <gtest/gtest.h>

#include <algorithm>

#include "AppStoreWorld_test.h"
#include "shell/LobbySceneController.h"
#include "ui/Loading.h"

namespace {

using namespace appstoretest;

// Shared helpers for the purchase tests. readyTab runs everything outstanding, so on return the
// list has been answered and the store load has finished, with whatever result the test scripted.
class AppStorePurchaseTest : public AppStoreTest {
protected:
    // A tab whose cells are built.
    BuyQuorvelController* readyTab() {
        auto* tab = makeTab();
        runAll();
        return tab;
    }
    // Changes a copy of the reply so that the server withholds it until releaseStalled. Tests use
    // this to look at the state between a request and its answer.
    static qbtest::CannedReply stalled(const qbtest::CannedReply& reply) {
        qbtest::CannedReply r = reply;
        r.mode = qbtest::CannedReply::Mode::Stall;
        return r;
    }
};

// The pending receipts: written before their verification, settled only by an answer.
class PendingReceiptTest : public AppStorePurchaseTest {};

TEST_F(PendingReceiptTest, PurchasedAndRestoredAreStoredBeforeTheirUnansweredVerifications) {
    // The answers are withheld because an accepted receipt is removed from the store; with a
    // normal reply there would be nothing left to read below.
    server->reply("p/v", stalled(verified(400)));
    auto* tab = readyTab();
    auto cells = cellsOf(tab);
    ASSERT_EQ(cells.size(), 2u) << logs.dump();
    EXPECT_EQ(cells[0]->itemPriceLabel->text(), "$ 0.99");
    tap(cells[0]);
    // The restore brings in gems_300 while the purchase of gems_60 is still unanswered, so two
    // transactions are pending at once.
    app->finishRestore(services::AppStoreResult{true, 0, ""}, {"gems_300"});
    ASSERT_TRUE(pump([&] { return requests("p/v") == 2; })) << logs.dump();
    settle();

    // What the next run finds in the file: both, each with the four texts in order.
    Value saved = stored();
    ASSERT_EQ(saved.size(), 2u) << saved.dump();
    std::vector<std::string> skus;
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        // The keys are collected into a vector, not a set, so the comparison covers their order as
        // well as their names.
        std::vector<std::string> keys;
        for (auto f = it.value().begin(); f != it.value().end(); ++f) keys.push_back(f.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"account_id", "product_identifier", "transaction_identifier", "receipt"}));
        EXPECT_EQ(it.value()["account_id"], "7001");
        EXPECT_EQ(it.value()["transaction_identifier"], it.key());
        EXPECT_FALSE(it.value()["receipt"].get<std::string>().empty());
        skus.push_back(it.value()["product_identifier"]);
    }
    EXPECT_EQ(skus, (std::vector<std::string>{"gems_60", "gems_300"}));
    for (const auto& r : verifications()) {
        EXPECT_EQ(r.field("m"), "1");
        EXPECT_EQ(r.field("s"), "");
    }
    // The receipt sent is the very text that was saved, which is what allows a later run to repeat
    // the verification from the file alone.
    EXPECT_EQ(verifications()[0].field("r"), saved[saved.begin().key()]["receipt"].get<std::string>());
    // (The request base's debug dump of every field, on only with SHOW_DEBUG_LOG, is its own.)
    const std::string receipt = saved[saved.begin().key()]["receipt"].get<std::string>();
    // A receipt must not show up in warnings or errors.
    EXPECT_FALSE(logs.contains(receipt, engine::LogLevel::Warning) || logs.contains(receipt, engine::LogLevel::Error));
    EXPECT_EQ(tab->_verifyReceiptCount, 0) << "not raised for a new purchase";
    // Let go only after the checks, since the answers would settle both entries.
    server->releaseStalled();
}

TEST_F(PendingReceiptTest, TheNextActivationVerifiesThisAccountsCompleteEntriesAndKeepsTheRest) {
    // Five entries, of which two qualify: tx-1 and tx-2 are complete and belong to account 7001.
    // tx-other belongs to 9999, tx-part lacks its transaction identifier and receipt, and tx-text
    // is not even an object. The last three must come through the pass unchanged.
    Value left = Value::object();
    left["tx-1"] = entry("tx-1", "gems_60", "receipt-one");
    left["tx-2"] = entry("tx-2", "gems_300", "receipt-two");
    left["tx-other"] = entry("tx-other", "gems_60", "receipt-other", 9999);
    left["tx-part"] = Value{{"account_id", "7001"}, {"product_identifier", "gems_60"}};
    left["tx-text"] = "not an entry";
    storeEntries(left);
    server->reply("p/v", verified(500));

    makeTab();
    runAll();
    auto sent = verifications();
    ASSERT_EQ(sent.size(), 2u) << logs.dump();
    std::vector<std::string> bodies;
    for (const auto& r : sent) bodies.push_back(r.field("p") + "|" + r.field("r") + "|" + r.field("m"));
    // Sorted because the order in which pending entries are sent is not what this test checks.
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"gems_300|receipt-two|1", "gems_60|receipt-one|1"}));
    Value after = stored();
    EXPECT_FALSE(after.contains("tx-1"));
    EXPECT_FALSE(after.contains("tx-2"));
    EXPECT_EQ(after["tx-other"], left["tx-other"]) << "another account's purchase stays for them";
    EXPECT_EQ(after["tx-part"], left["tx-part"]);
    EXPECT_EQ(after["tx-text"], left["tx-text"]);
    EXPECT_TRUE(logs.contains("tx-part is incomplete", engine::LogLevel::Warning));
    EXPECT_EQ(requests("i:pp"), 1) << "the list follows the answers";
}

TEST_F(PendingReceiptTest, ThreeEntriesAskForTheListOnlyAfterTheThirdAnswer) {
    Value left = Value::object();
    left["tx-a"] = entry("tx-a", "gems_60", "ra");
    left["tx-b"] = entry("tx-b", "gems_60", "rb");
    left["tx-c"] = entry("tx-c", "gems_60", "rc");
    storeEntries(left);
    // Replies go out in the order the requests arrive; the refused one is sent once more by
    // the request base, so its answer comes after the other two.
    server->replySequence("p/v", {verified(460), verified(520), GameServer::ok(GameServer::failure("300020", "server busy"))});
    auto* tab = makeTab();
    ASSERT_TRUE(pump([&] { return requests("i:pp") == 1; })) << logs.dump();
    runAll();
    auto all = server->requests();
    // Keeps the last position of each route in the request log. A list request sent after the
    // first or second answer would stand before the re-sent verification and fail the comparison.
    size_t lastVerification = 0, list = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].route == "p/v") lastVerification = i;
        if (all[i].route == "i:pp") list = i;
    }
    EXPECT_GT(list, lastVerification) << "the list is asked for after the third answer";
    EXPECT_EQ(tab->_verifyReceiptCount, 0);
    auto sent = verifications();
    ASSERT_EQ(sent.size(), 4u) << logs.dump();
    EXPECT_EQ(sent[2].fields, sent[3].fields) << "the re-send of the refused one";
    // The receipts were named after their entries, so "ra" leads back to "tx-a". This way the test
    // need not know which entry was sent first.
    auto txOf = [](const std::string& receipt) { return "tx-" + receipt.substr(1); };
    Value after = stored();
    EXPECT_FALSE(after.contains(txOf(sent[0].field("r")))) << "accepted";
    EXPECT_FALSE(after.contains(txOf(sent[1].field("r")))) << "accepted";
    EXPECT_TRUE(after.contains(txOf(sent[3].field("r")))) << "refused for a passing reason: still pending";
    EXPECT_EQ(after.size(), 1u);
    EXPECT_EQ(cellsOf(tab).size(), 2u);
    std::vector<std::string> hits = iap();
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, (std::vector<std::string>{"IAP Fail|gems_60 | server busy", "IAP Success|gems_60", "IAP Success|gems_60"}));
}

TEST_F(AppStorePurchaseTest, TapsDuringAPurchaseOrBeforeTheLoadDoNothing) {
    // Holding the store leaves its load unfinished: the product list has arrived and loadStore was
    // called, but no completion has come. buyProduct has to refuse on the store's own loaded
    // state.
    app->hold(true);
    auto* tab = makeTab();
    runAll();
    ASSERT_EQ(appCalls("loadStore"), std::vector<std::string>{"loadStore force"});
    ASSERT_EQ(tab->_paymentList.size(), 2u);
    EXPECT_FALSE(tab->buyProduct(*tab->_paymentList[0])) << "the store is not loaded yet";
    app->releaseAll();
    app->hold(false);
    runAll();
    auto cells = cellsOf(tab);
    ASSERT_EQ(cells.size(), 2u) << logs.dump();
    // The unanswered verification keeps the first purchase running, so the taps on the other cell
    // and on the same cell both meet a raised _doingIAP. One "buy" call in the log proves they
    // were dropped.
    server->reply("p/v", stalled(verified(400)));
    tap(cells[0]);
    tap(cells[1]);
    tap(cells[0]);
    EXPECT_EQ(appCalls("buy"), std::vector<std::string>{"buy gems_60"});
    server->releaseStalled();
}

TEST_F(AppStorePurchaseTest, DeferredAndFailedEndThePurchaseAndStoreNothing) {
    struct Case {
        const char* name;
        services::TransactionState state;
        std::vector<std::string> hits;
    };
    const Case cases[] = {{"deferred", services::TransactionState::Deferred, {}},
                          {"failed", services::TransactionState::Failed, {"IAP Fail|gems_60"}}};
    auto* tab = readyTab();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // iap() accumulates over the loop, so each round compares only the hits added since this
        // point.
        const size_t before = iap().size();
        app->scriptBuy({c.state, services::AppStoreError::PaymentCancelled, "cancelled by the player", false});
        tap(cellsOf(tab)[0]);
        // Checked before runAll, because the scripted outcome is delivered only when the queued
        // work runs. This proves that the tap itself raised the flag and the overlay.
        EXPECT_TRUE(tab->_doingIAP);
        EXPECT_TRUE(Loading::IsActive());
        runAll();
        EXPECT_FALSE(tab->_doingIAP) << "the next purchase is free";
        EXPECT_FALSE(Loading::IsActive());
        // Neither state leaves an entry behind or asks for a verification, as no receipt has been
        // paid for.
        EXPECT_EQ(stored(), Value::object());
        EXPECT_EQ(requests("p/v"), 0);
        const auto all = iap();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.hits);
    }
    EXPECT_TRUE(logs.contains("Error description:cancelled by the player"));
}

TEST_F(AppStorePurchaseTest, AnAcceptedReceiptIsRemovedCreditedAndReloadsTheList) {
    struct Case {
        const char* name;
        Value refPrice;
        size_t attributed;
    };
    // The reference price decides about the attribution event: "0.99" gives one af_purchase, while
    // null and an empty text give none. The other effects of an accepted receipt are the same in
    // all three rounds.
    const Case cases[] = {{"with a reference price", "0.99", 1}, {"without one", nullptr, 0}, {"an empty one", "", 0}};
    auto* tab = readyTab();
    int credit = 400;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The balance moves through 460, 520 and 580, so a top bar still showing the round before
        // cannot pass.
        credit += 60;
        server->reply("p/v", verified(credit, c.refPrice));
        const int lists = requests("i:pp");
        const size_t events = attribution->events().size();
        const size_t hits = iap().size();
        // Ends the sounds of the round before, so that a rise in the count comes from this
        // purchase.
        stopSounds("#sfx_1014");
        settle();
        const int soundsBefore = sounds("#sfx_1014");
        tap(cellsOf(tab)[0]);
        // The reloaded list is the last request of the sequence; runAll then lets its answer
        // rebuild the cells before they are checked.
        ASSERT_TRUE(pump([&] { return requests("i:pp") == lists + 1; })) << logs.dump();
        runAll();
        EXPECT_EQ(stored(), Value::object());
        const auto all = iap();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(hits), all.end()),
                  std::vector<std::string>{"IAP Success|gems_60"});
        ASSERT_EQ(attribution->events().size(), events + c.attributed);
        if (c.attributed) {
            EXPECT_EQ(attribution->events().back().name, "af_purchase");
            EXPECT_EQ(attribution->events().back().values.at("af_revenue"), "0.99");
            EXPECT_EQ(attribution->events().back().values.at("af_currency"), "USD");
            EXPECT_EQ(attribution->events().back().values.at("af_quantity"), "1");
        }
        EXPECT_GT(sounds("#sfx_1014"), soundsBefore);
        EXPECT_EQ(topBarCredit(), std::to_string(credit));
        // Zero or below is accepted: a new purchase does not raise the count, so all that matters
        // is that no answer is still being waited for.
        EXPECT_LE(tab->_verifyReceiptCount, 0) << "a new purchase runs the count out";
        EXPECT_FALSE(tab->_doingIAP);
        EXPECT_EQ(cellsOf(tab).size(), 2u) << "rebuilt from the reloaded list";
        EXPECT_FALSE(Loading::IsActive());
    }
}

TEST_F(PendingReceiptTest, ARefusalKeepsTheReceiptUnlessItsCodeIsListed) {
    // Only the codes named here remove a refused receipt. 300020 is not among them, so the first
    // refusal keeps its entry, while 210 later removes one.
    engine::Settings::set("IAP_RECEIPT_REJECT_CODES", "210,211");
    auto* tab = readyTab();
    server->reply("p/v", GameServer::ok(GameServer::failure("300020", "server busy")));
    tap(cellsOf(tab)[0]);
    ASSERT_TRUE(pump([&] { return requests("p/v") == 2; })) << "a refusal is sent once more by the request base";
    runAll();
    Value kept = stored();
    ASSERT_EQ(kept.size(), 1u) << "refused for a passing reason: still pending";
    EXPECT_EQ(iap(), std::vector<std::string>{"IAP Fail|gems_60 | server busy"});
    EXPECT_FALSE(tab->_doingIAP);

    server->reply("p/v", GameServer::ok(GameServer::failure("210", "[[receipt_refused]]")));
    auto cells = cellsOf(tab);
    ASSERT_FALSE(cells.empty());
    tap(cells[1]);
    EXPECT_EQ(appCalls("buy"), (std::vector<std::string>{"buy gems_60", "buy gems_300"})) << "a new purchase is possible";
    // Each refused purchase costs two requests, the first and its re-send, so the total goes from
    // 2 to 4. The verification by the second tab then makes it 5.
    ASSERT_TRUE(pump([&] { return requests("p/v") == 4; }));
    runAll();
    Value after = stored();
    // Compares the whole store, so it also catches a change inside the entry that was kept, not
    // just its loss.
    EXPECT_EQ(after, kept) << "the listed refusal removed its own entry only";

    // The entry refused for good is never sent again; the kept one is.
    server->reply("p/v", verified(460));
    auto* second = makeTab();
    runAll();
    auto sent = verifications();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[4].field("p"), "gems_60");
    EXPECT_EQ(stored(), Value::object());
    (void)second;
}

// The maintenance and invalid-token answers take the request base's own route, never the
// sender's failure handler: they still end the verification, keep the receipt pending, and
// the next tab's activation sends it again.
TEST_F(PendingReceiptTest, MaintenanceAndInvalidTokenAnswersEndTheVerificationAndKeepTheReceipt) {
    // Each round ends with an empty store, so the second code starts from the same state as the
    // first. The request count is taken relative to before, as it carries over.
    for (const char* code : {"100001", "100000"}) {
        SCOPED_TRACE(code);
        auto* tab = readyTab();
        ASSERT_FALSE(cellsOf(tab).empty()) << logs.dump();
        server->reply("p/v", GameServer::ok(GameServer::failure(code, "refused")));
        const int before = requests("p/v");
        tap(cellsOf(tab)[0]);
        ASSERT_TRUE(pump([&] { return requests("p/v") == before + 2; })) << logs.dump();  // with the automatic re-send
        runAll();
        // Without this release the tab would refuse every later tap, although no answer is on its
        // way any more.
        EXPECT_FALSE(tab->_doingIAP) << "the tab still counts a purchase as running";
        EXPECT_EQ(stored().size(), 1u) << "no settling answer: still pending";

        server->reply("p/v", verified(460));
        makeTab();
        runAll();
        EXPECT_EQ(requests("p/v"), before + 3) << "the next activation verifies the pending receipt again";
        EXPECT_EQ(stored(), Value::object());
    }
}

TEST_F(PendingReceiptTest, ALostVerificationReplyIsSentOnceMoreThenOfferedAndStaysPending) {
    auto* tab = readyTab();
    qbtest::CannedReply dropped = verified(460);
    // The server receives the request but its reply is lost, so the client cannot tell whether the
    // receipt was accepted. The entry must therefore stay.
    dropped.mode = qbtest::CannedReply::Mode::Drop;
    server->reply("p/v", dropped);
    tap(cellsOf(tab)[0]);
    ASSERT_TRUE(pump([&] { return requests("p/v") == 2; })) << logs.dump();
    // The popup appears once the automatic re-send has failed as well; from here on it is the
    // player who decides about another attempt.
    ASSERT_TRUE(pump([] { return PopupGManager::openPopups().size() > 0; })) << logs.dump();
    settle();
    auto sent = verifications();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].fields, sent[1].fields) << "the same body";
    EXPECT_EQ(stored().size(), 1u) << "no answer: still pending";
    // Unlike a refusal, a lost answer leaves the outcome open, so the purchase still counts as
    // running.
    EXPECT_TRUE(tab->_doingIAP);
    // A second pass while it is offered does not send it a third time.
    auto* other = makeTab();
    settle();
    EXPECT_EQ(requests("p/v"), 2);
    EXPECT_EQ(other->_verifyReceiptCount, 1) << "the other host waits for the same answer";
}

TEST_F(AppStorePurchaseTest, AFailedLoadBuildsNoCellAndTheNextActivationLoadsAgain) {
    // Scripts the failure of the first load only; the load after reactivation succeeds.
    app->scriptLoad({false, services::AppStoreError::ClientInvalid, "no store here", false});
    auto* tab = readyTab();
    EXPECT_TRUE(logs.contains("StoreKit Init Failed.  Error code: 1\nError description:no store here")) << logs.dump();
    EXPECT_TRUE(cellsOf(tab).empty());
    // The failure has to clear the class flag. If it stayed set, the next activation would take
    // the shortcut for a loaded store and build cells from products that never arrived.
    EXPECT_FALSE(BuyQuorvelController::IsInitialized());
    EXPECT_FALSE(Loading::IsActive());
    // Switching the object off and on stands for the player leaving the tab and coming back.
    tab->gameObject()->setActive(false);
    tab->gameObject()->setActive(true);
    runAll();
    EXPECT_EQ(appCalls("loadStore"), (std::vector<std::string>{"loadStore force", "loadStore force"}));
    EXPECT_EQ(cellsOf(tab).size(), 2u) << logs.dump();
    EXPECT_TRUE(tab->isInitialized());
}

TEST_F(AppStorePurchaseTest, TwoListeningHostsMakeOneEntryAndOneVerification) {
    auto* first = readyTab();
    auto* second = readyTab();
    // The second tab is of the same class and finds it set up, so it gets its cells without
    // registering the identifiers again.
    ASSERT_EQ(cellsOf(second).size(), 2u);
    EXPECT_EQ(appCalls("registerProductIdentifier").size(), 2u) << "each identifier registered once";
    server->reply("p/v", stalled(verified(460)));
    tap(cellsOf(first)[0]);
    ASSERT_TRUE(pump([&] { return requests("p/v") == 1; }));
    settle();
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_TRUE(first->_doingIAP);
    // The coordinator hands a transaction to the host that started it; the other one subscribes to
    // the same events but must not look busy.
    EXPECT_FALSE(second->_doingIAP);
    server->releaseStalled();
    runAll();
    EXPECT_EQ(requests("p/v"), 1);
    EXPECT_EQ(iap(), std::vector<std::string>{"IAP Success|gems_60"});
    EXPECT_FALSE(first->_doingIAP);
}

TEST_F(PendingReceiptTest, AnUnreadableStoreSendsNothingAndIsKeptAsideBeforeTheNextPurchase) {
    // Text that cannot be parsed must not be treated as an empty store and overwritten, as it may
    // still hold receipts. It is left alone while the tab is built, and copied under a second tag
    // once a purchase needs the store.
    const std::string broken = "{\"tx-1\": not json";
    UserDefaultGManager::GetInstance()->Save(broken, PendingReceipts::kTag, UserDefaultFileType::GlobalDefault);
    auto* tab = readyTab();
    EXPECT_EQ(requests("p/v"), 0);
    EXPECT_TRUE(logs.contains("iapDataDict_unreadable", engine::LogLevel::Error));
    server->reply("p/v", stalled(verified(460)));
    tap(cellsOf(tab)[0]);
    ASSERT_TRUE(pump([&] { return requests("p/v") == 1; }));
    EXPECT_EQ(stored().size(), 1u) << "the purchase is stored";
    // The copy must match the broken text character for character, while the normal tag now holds
    // a readable store with the one new entry.
    EXPECT_EQ(UserDefaultGManager::GetInstance()->Load<std::string>(PendingReceipts::kUnreadableTag,
                                                                    UserDefaultFileType::GlobalDefault, ""),
              broken);
    server->releaseStalled();
}

TEST_F(PendingReceiptTest, ATransactionWithoutAnIdentifierIsNotStored) {
    auto* tab = readyTab();
    // A transaction that nobody can remove again: the fake's events carry identifiers, so
    // the coordinator's handler is reached through the plugin's event itself.
    services::AppStoreTransaction t;
    // Everything except the transaction identifier is filled in, so its absence alone is the
    // reason for the rejection. Entries are keyed by that identifier.
    t.productIdentifier = "gems_60";
    t.state = services::TransactionState::Purchased;
    t.receipt = "r";
    app->transactionFinished.raise("transaction", t);
    settle();
    EXPECT_EQ(stored(), Value::object());
    EXPECT_EQ(requests("p/v"), 0);
    EXPECT_TRUE(logs.contains("without a transaction identifier is not stored", engine::LogLevel::Error));
    (void)tab;
}

TEST_F(AppStorePurchaseTest, ARestoreShowsOneBoxWithTheContentsTextsAndFreesThePurchase) {
    auto* first = readyTab();
    auto* second = readyTab();
    // Set by hand to imitate a purchase without an outcome; the successful restore has to clear
    // it.
    first->_doingIAP = true;
    app->finishRestore(services::AppStoreResult{true, 0, ""});
    runAll();
    ASSERT_EQ(app->messageBoxes().size(), 1u) << "one box however many hosts listen";
    EXPECT_EQ(app->messageBoxes()[0], (std::pair<std::string, std::string>{"Success", "Restore Compleated"}));
    EXPECT_FALSE(first->_doingIAP);

    // Before this the two keys have no text and the box falls back to built-in wording. With the
    // table loaded the same restore shows the translated texts, whereas the failed one shows the
    // error code and description it was given.
    gui::Localization::loadCSV("KEY,en\n[[iap_restore_success_title]],Done\n[[iap_restore_completed]],Purchases restored\n");
    app->finishRestore(services::AppStoreResult{false, 4, "not allowed"});
    app->finishRestore(services::AppStoreResult{true, 0, ""});
    runAll();
    ASSERT_EQ(app->messageBoxes().size(), 3u);
    EXPECT_EQ(app->messageBoxes()[1], (std::pair<std::string, std::string>{"Error: 4", "not allowed"}));
    EXPECT_EQ(app->messageBoxes()[2], (std::pair<std::string, std::string>{"Done", "Purchases restored"}));
    (void)second;
}

// The currency tab's own column: its cells kept across activations, its list requests.
class BuyQuorvelControllerTest : public AppStorePurchaseTest {};

TEST_F(BuyQuorvelControllerTest, ReactivatingTheBuiltTabShowsItsCellsWithoutARequest) {
    auto* tab = readyTab();
    ASSERT_TRUE(tab->isInitialized()) << logs.dump();
    EXPECT_EQ(requests("i:pp"), 1);
    // Switching the tab off ends its subscription but keeps its cells, so switching it on again
    // needs only a new subscription and no second list request.
    tab->gameObject()->setActive(false);
    EXPECT_FALSE(coordinator()->isSubscribed(*tab));
    tab->gameObject()->setActive(true);
    runAll();
    EXPECT_EQ(requests("i:pp"), 1);
    EXPECT_EQ(cellsOf(tab).size(), 2u);
    EXPECT_TRUE(coordinator()->isSubscribed(*tab));
}

TEST_F(BuyQuorvelControllerTest, ARefusedListUncoversTheTab) {
    server->reply("i:pp", GameServer::ok(GameServer::failure("500", "no products today")));
    auto* tab = readyTab();
    EXPECT_FALSE(Loading::IsActive()) << "the overlay it showed is hidden";
    EXPECT_TRUE(cellsOf(tab).empty());
    // The refusal arrives before any product does, so the store load is never reached and the
    // class stays not set up.
    EXPECT_FALSE(tab->isInitialized());
    EXPECT_TRUE(logs.contains("BuyQuorvelController: the product list was refused (500)", engine::LogLevel::Error));
}

TEST_F(BuyQuorvelControllerTest, AStoreIdThatIsNoNumberIsLeftOutAndAnUnloadedProductShowsNoPrice) {
    Value odd = appEntry(11, "gems_odd", 0, 3);
    odd["payment_store_id"] = "one";
    // Four entries go in and two come out. gems_odd is dropped for its store id, credit_60 is not
    // among the App Store products, and gems_unsold stays although the store has no record of it.
    server->reply("i:pp", storetest::paymentList({appEntry(7, "gems_60", 0, 1), odd, appEntry(12, "gems_unsold", 0, 2),
                                                  storetest::paymentEntry(13, "credit_60", 0, 0)}));
    auto* tab = readyTab();
    ASSERT_EQ(tab->_paymentList.size(), 2u) << logs.dump();
    EXPECT_EQ(tab->_paymentList[0]->product_ID, "gems_60");
    EXPECT_EQ(tab->_paymentList[1]->product_ID, "gems_unsold");
    EXPECT_TRUE(logs.contains("product gems_odd has a store id that is no number; left out", engine::LogLevel::Warning));
    auto cells = cellsOf(tab);
    ASSERT_EQ(cells.size(), 2u);
    // A product the store did not load still gets its cell, which keeps the cells in step with
    // _paymentList.
    EXPECT_EQ(cells[1]->itemPriceLabel->text(), "") << "an empty record: no price";
    EXPECT_EQ(cells[0]->itemPriceLabel->text(), "$ 0.99");
}

}  // namespace
