// The shop, store purchase, summon and talent requests against the development server, over
// HTTPS on loopback: raw signed posts (some sent again byte for byte, as the client re-sends
// a request whose reply it lost), the client's own request classes where their replies are
// read, purchases signed with the server's test store key, and the store across a restart.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <random>

#include "DevServerTestFixture.h"
#include "ShopContent.h"
#include "foundation/DateTimeHelper.h"
#include "net/ActionHeroSummon.h"
#include "net/ActionTalentAwake.h"
#include "net/ActionVerifyReceipt.h"
#include "net/ActionBase.h"
#include "net/JsonWriter.h"
#include "net/ResponseParserHelper.h"
#include "net/ShopProduct.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "platform/services/BillingSignature.h"

namespace {

using namespace qbservertest;

class DevServerShopBase : public QbServerGameTest {
protected:
    // A whole signed request, made once, so that it can be sent again byte for byte.
    GameFields signedFields(const GameFields& own, const std::string& token) {
        GameFields f = {{"d", "device-raw"}, {"e", "j"}, {"ts", std::to_string(clockNow + 1000 + tsStep++ % 3000)}};
        if (!token.empty()) f.emplace_back("t", token);
        f.insert(f.end(), own.begin(), own.end());
        f.emplace_back("zz", qbtest::RequestCheck(QB_Setting::SECRET_SALT(), QB_Setting::SECRET_TS_DIFF()).signatureOf(f));
        return f;
    }
    GameReply post(const GameFields& f) {
        httplib::SSLClient client("127.0.0.1", server->port());
        client.set_ca_cert_path(server->certificate().certPath.c_str());
        client.enable_server_certificate_verification(true);
        std::string body;
        for (const auto& [k, v] : f) {
            if (!body.empty()) body += '&';
            body += httplib::detail::encode_query_param(k) + "=" + httplib::detail::encode_query_param(v);
        }
        auto res = client.Post("/api.php", body, "application/x-www-form-urlencoded");
        GameReply r;
        if (!res) return r;
        r.status = res->status;
        r.text = res->body;
        if (r.status == 200) r.body = Value::parse(res->body);
        return r;
    }
    Value us(const Player& p) { return info(p.token, R"({"us":[]})")["us"]; }
    Value heroes(const Player& p) { return info(p.token, R"({"uh":[]})")["uh"]; }
    int items(const Player& p, int itemId) { return server->players().itemCount(p.id, itemId); }
    // The player's first hero of a kind.
    Value heroOf(const Player& p, int kind) {
        for (const auto& h : heroes(p))
            if (h["hero_id"] == kind) return h;
        ADD_FAILURE() << "no hero of kind " << kind;
        return Value::object();
    }
    std::string heroIdOf(const Player& p, int kind) { return std::to_string(heroOf(p, kind).value("user_hero_id", int64_t{0})); }
    Value heroById(const Player& p, const std::string& userHeroId) {
        for (const auto& h : heroes(p))
            if (std::to_string(h["user_hero_id"].get<int64_t>()) == userHeroId) return h;
        return Value();
    }
    void setProfile(const Player& p, const std::string& assignments) {
        sql("UPDATE profile SET " + assignments + " WHERE account_id = " + std::to_string(p.id));
    }
    // Every block a shop request may change, the awake bonuses included.
    static constexpr const char* kShopState = R"({"us":[],"ui":[],"uh":[],"ut":[],"ab":[]})";
    void expectShopRefused(const Player& p, const GameFields& own, const std::string& message) {
        Value before = info(p.token, kShopState);
        GameReply r = call(own, p.token);
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.body.value("suc", 1), 0) << r.text;
        EXPECT_NE(r.body.value("err_msg", "").find(message), std::string::npos) << r.text;
        EXPECT_TRUE(logged(message) || message.rfind("[[", 0) == 0) << message;
        EXPECT_EQ(info(p.token, kShopState), before) << "the refused request changed the player's state";
    }
};

class DevServerShopTest : public DevServerShopBase {};
class DevServerStoreTest : public DevServerShopBase {
protected:
    // A Google Play purchase as the test store makes it, signed with the server's key.
    struct StorePurchase {
        std::string data, signature;
    };
    StorePurchase playPurchase(const std::string& sku, const std::string& payload, const std::string& token) {
        Value d{{"orderId", "GPA.test-" + token}, {"productId", sku}, {"purchaseToken", token}, {"developerPayload", payload}};
        StorePurchase p;
        p.data = d.dump();
        p.signature = services::BillingSignature::sign(server->testStorePrivateKey(), p.data);
        return p;
    }
    std::string payloadFor(const Player& p, int paymentProductId) {
        GameReply r = call({{"c", "p"}, {"a", "p"}, {"k", std::to_string(paymentProductId)}}, p.token);
        EXPECT_TRUE(r.ok()) << r.text;
        return r.body.value("payment_payload", "");
    }
    GameFields verifyFields(const std::string& sku, const StorePurchase& purchase) {
        return {{"c", "p"}, {"a", "v"}, {"m", "2"}, {"p", sku}, {"r", purchase.data}, {"s", purchase.signature}, {"i", R"({"us":[]})"}};
    }
    bool listedAsFinal(const std::string& code) {
        const std::string codes = "," + engine::Settings::get("IAP_RECEIPT_REJECT_CODES", "") + ",";
        return codes.find("," + code + ",") != std::string::npos;
    }
};
class DevServerSummonTest : public DevServerShopBase {};
class DevServerTalentTest : public DevServerShopBase {};

// --- the in-game shop ---

TEST_F(DevServerShopTest, ListsATypeWithTheHeroOfferRefreshedADayAheadAndBuysTheEnergyPack) {
    Player p = newPlayer("Shopper");
    const Value energy = info(p.token, R"({"sp":{"type":3}})")["sp"];
    ASSERT_EQ(energy.size(), 2u) << energy.dump();
    EXPECT_EQ(energy[0]["shop_product_id"], 3);
    EXPECT_EQ(energy[1]["shop_product_id"], 5);
    const Value hero = info(p.token, R"({"sp":{"type":7}})")["sp"];
    ASSERT_FALSE(hero.empty());
    EXPECT_GT(hero[0]["refresh_ts"].get<int64_t>(), clockNow.load());
    EXPECT_LE(hero[0]["refresh_ts"].get<int64_t>(), clockNow.load() + 86400);

    setProfile(p, "energy = 10, energy_ts = " + std::to_string(clockNow.load()) + ", credit = 50");
    GameReply r = call({{"c", "b"}, {"a", "b"}, {"p", "5"}, {"q", "1"}, {"i", R"({"us":[]})"}}, p.token);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(r.body["reward"]["energy"], 40);
    EXPECT_EQ(r.body["reward"]["user_info"]["energy"], 50);
    EXPECT_EQ(r.body["i"]["us"]["credit"], 42);
}

// The start-up asks for the game-data blocks before there is an account: they are the
// content's, and the shop product list it stores is the one the gift-pack screen reads.
TEST_F(DevServerShopTest, ADeviceWithoutAnAccountGetsTheContentsGameDataBlocksButNoPlayerBlock) {
    Value blocks = Value::object();
    blocks["us"] = Value::array();
    ActionBase::AddGameDataRequestParams(blocks);
    GameReply r = call({{"i", JsonWriter::Serialize(blocks)}}, "");
    ASSERT_TRUE(r.ok()) << r.text;
    Value& i = r.body["i"];
    EXPECT_FALSE(i.contains("us")) << "no player without an account";
    ASSERT_TRUE(i.contains("sp") && i["sp"].is_array()) << i.dump();
    EXPECT_EQ(i["sp"].size(), qbserver::shopProductList(std::nullopt, clockNow.load()).size());
    EXPECT_TRUE(i.contains("tb"));
    EXPECT_TRUE(i.contains("ts"));

    ResponseParserHelper::handleLoginUserData(i);
    auto stored = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopProduct>>();
    ASSERT_TRUE(stored);
    std::vector<std::string> packs;
    for (const auto& p : *stored)
        if (p && p->type == ShopProductType::Package) packs.push_back(p->product_ID);
    EXPECT_EQ(packs, (std::vector<std::string>{"21", "22"}));

    // Its filter is checked as a player's is.
    GameReply bad = call({{"i", R"({"sp":{"type":"x"}})"}}, "");
    EXPECT_FALSE(bad.ok()) << bad.text;
    GameReply typed = call({{"i", R"({"sp":{"type":4}})"}}, "");
    ASSERT_TRUE(typed.ok()) << typed.text;
    EXPECT_EQ(typed.body["i"]["sp"].size(), 2u);
}

TEST_F(DevServerShopTest, BuysStonesForCoinsAGiftPackForCreditAndRaisesTheShopBonusByAHundredthAUnit) {
    Player p = newPlayer("Packer");
    setProfile(p, "credit = 100, coin = 1000");
    const int stones = items(p, 200003);
    GameReply stone = call({{"c", "b"}, {"a", "b"}, {"p", "33"}, {"q", "2"}, {"i", R"({"us":[],"ui":[]})"}}, p.token);
    ASSERT_TRUE(stone.ok()) << stone.text;
    EXPECT_EQ(items(p, 200003), stones + 2);
    EXPECT_EQ(stone.body["i"]["us"]["coin"], 400);
    GameReply pack = call({{"c", "b"}, {"a", "b"}, {"p", "21"}, {"q", "1"}, {"i", R"({"us":[]})"}}, p.token);
    ASSERT_TRUE(pack.ok()) << pack.text;
    EXPECT_EQ(pack.body["i"]["us"]["credit"], 90);
    EXPECT_EQ(pack.body["i"]["us"]["coin"], 2400);
    GameReply bonus = call({{"c", "b"}, {"a", "b"}, {"p", "11"}, {"q", "3"}, {"i", R"({"us":[]})"}}, p.token);
    ASSERT_TRUE(bonus.ok()) << bonus.text;
    EXPECT_NEAR(info(p.token, R"({"ab":[]})")["ab"]["shop"].get<double>(), 0.03, 1e-9);
}

TEST_F(DevServerShopTest, RefusesAFullEnergyAFullSlotListAShortBalanceAndBadInputChangingNothing) {
    Player p = newPlayer("Refused");
    setProfile(p, "credit = 100");
    sql("UPDATE item SET qty = 0 WHERE item_id = " + std::to_string(qbserver::shopRules().chipItem) + " AND account_id = " + std::to_string(p.id));  // no chips
    struct Case {
        const char* setup;
        GameFields fields;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"energy = 120", {{"c", "b"}, {"a", "b"}, {"p", "5"}, {"q", "1"}}, "[[popup_energy_full]]"},
        {"energy = 100", {{"c", "b"}, {"a", "b"}, {"p", "5"}, {"q", "1"}}, "the energy would pass its maximum of 120"},
        {"hero_limit = 200", {{"c", "b"}, {"a", "b"}, {"p", "2"}, {"q", "1"}}, "the hero_limit would pass its maximum of 200"},
        {"friend_limit = 50", {{"c", "b"}, {"a", "b"}, {"p", "1"}, {"q", "1"}}, "the friend_limit would pass its maximum of 50"},
        {"credit = 1", {{"c", "b"}, {"a", "b"}, {"p", "21"}, {"q", "1"}}, "not enough credit"},
        {"coin = 10", {{"c", "b"}, {"a", "b"}, {"p", "31"}, {"q", "1"}}, "not enough coins"},
        {"coin = 10", {{"c", "b"}, {"a", "b"}, {"p", "42"}, {"q", "1"}}, "[[popup_not_enough_item]]"},
        {"coin = 10", {{"c", "b"}, {"a", "b"}, {"p", "77"}, {"q", "1"}}, "product 77 is not sold here"},
        {"coin = 10", {{"c", "b"}, {"a", "b"}, {"p", "5"}, {"q", "0"}}, "field q is not a quantity"},
        {"coin = 10", {{"c", "b"}, {"a", "b"}, {"p", "5"}, {"q", "1"}, {"i", "{not json"}}, "field i is not JSON"},
        {"coin = 10", {{"c", "b"}, {"a", "b"}, {"p", "x"}, {"q", "1"}}, "field p is not a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        setProfile(p, c.setup);
        expectShopRefused(p, c.fields, c.message);
    }
}

TEST_F(DevServerShopTest, ARepeatedBuyIsAnsweredWithItsFirstReplyAndAppliedOnceEvenAfterARestart) {
    Player p = newPlayer("Repeat");
    setProfile(p, "credit = 100, energy = 0, energy_ts = " + std::to_string(clockNow.load() + 100000));
    const GameFields buy = signedFields({{"c", "b"}, {"a", "b"}, {"p", "3"}, {"q", "1"}, {"i", R"({"us":[]})"}}, p.token);
    GameReply first = post(buy);
    ASSERT_TRUE(first.ok()) << first.text;
    // The client's own re-send and the network popup's: the same body twice more.
    for (int i = 0; i < 2; ++i) {
        GameReply again = post(buy);
        ASSERT_TRUE(again.ok()) << again.text;
        EXPECT_EQ(again.body["reward"], first.body["reward"]);
    }
    EXPECT_EQ(us(p)["credit"], 95);
    restartServer();
    GameReply afterRestart = post(buy);
    ASSERT_TRUE(afterRestart.ok()) << afterRestart.text;
    EXPECT_EQ(afterRestart.body["reward"], first.body["reward"]);
    EXPECT_TRUE(logged("repeat of an applied request"));
    EXPECT_EQ(us(p)["credit"], 95);
    EXPECT_EQ(us(p)["energy"], 30);  // bought once
}

// --- store purchases ---

TEST_F(DevServerStoreTest, TheClientSettingsCarryTheTestStoreKeyItsProductsAndTheFinalCodes) {
    EXPECT_EQ(engine::Settings::get("GOOGLE_PLAY_PUBLIC_KEY", ""), server->testStorePublicKey());
    EXPECT_TRUE(services::BillingSignature::isPublicKey(server->testStorePublicKey()));
    const std::string keyFile = engine::Settings::get("TEST_STORE_KEY_FILE", "");
    ASSERT_FALSE(keyFile.empty());
    struct stat st {};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(engine::Settings::get("TEST_STORE_PRODUCTS", "").find("qb.play.credit_100|US$0.99"), std::string::npos);
    // Final only where the receipt itself is bad or was never paid; every code that can come
    // after a real charge leaves the purchase with the client.
    const std::pair<const char*, bool> codes[] = {
        {qbserver::kReceiptBadSignature, true},  {qbserver::kReceiptUnknownProduct, true}, {qbserver::kReceiptNotPurchased, true},
        {qbserver::kReceiptBadPayload, false},   {qbserver::kReceiptLimitReached, false},  {qbserver::kReceiptOtherAccount, false},
        {qbserver::kReceiptPending, false}};
    for (const auto& [code, final] : codes) EXPECT_EQ(listedAsFinal(code), final) << code;
    // The same key after a restart: purchases signed before still verify.
    const std::string key = server->testStorePublicKey();
    restartServer();
    EXPECT_EQ(server->testStorePublicKey(), key);
}

TEST_F(DevServerStoreTest, AVerifiedPurchaseIsCreditedOnceAndItsRepeatIsAcceptedWithoutAReward) {
    Player p = newPlayer("Buyer");
    const Value list = info(p.token, R"({"pp":{"y":1,"s":2}})")["pp"];
    ASSERT_EQ(list.size(), 2u) << list.dump();
    EXPECT_EQ(list[0]["product_id"], "qb.play.credit_100");
    EXPECT_EQ(list[0]["purchase_count_overall"], 0);
    const int64_t credit = us(p)["credit"].get<int64_t>();

    const std::string payload = payloadFor(p, 2);
    ASSERT_EQ(payload.size(), 32u);
    StorePurchase purchase = playPurchase("qb.play.credit_330", payload, "token-1");
    playAs(p);
    auto verify = std::make_shared<ActionVerifyReceipt>();
    verify->setParams("qb.play.credit_330", purchase.data, purchase.signature, 2, "");
    ASSERT_TRUE(send(verify).ok);
    ASSERT_TRUE(verify->ref_price);
    EXPECT_EQ(*verify->ref_price, "4.99");
    EXPECT_EQ(stored<User>()->credit, credit + 330 + 30);  // the reward and its sale bonus

    // The reply was lost: the client verifies the same purchase again in a new request.
    GameReply again = call(verifyFields("qb.play.credit_330", purchase), p.token);
    ASSERT_TRUE(again.ok()) << again.text;
    EXPECT_FALSE(again.body.contains("reward"));
    EXPECT_FALSE(again.body.contains("ref_price"));
    EXPECT_EQ(again.body["i"]["us"]["credit"], credit + 360);
    EXPECT_EQ(us(p)["credit"], credit + 360);
    const Value after = info(p.token, R"({"pp":{"y":1,"s":2}})")["pp"];
    EXPECT_EQ(after[1]["purchase_count_overall"], 1);
}

// A bad signature and an unknown product are final (the client consumes the purchase); a
// signed purchase whose payload is unknown or for another product was paid all the same, so
// it is refused with a code the client keeps it for, and the message that says so.
TEST_F(DevServerStoreTest, ABadSignatureAndAnUnknownProductAreFinalRefusalsAPayloadFaultKeepsThePurchase) {
    Player p = newPlayer("Owner");
    StorePurchase forged = playPurchase("qb.play.credit_100", payloadFor(p, 1), "token-forged");
    forged.data[forged.data.size() - 2] ^= 1;  // changed after signing
    struct Case {
        GameFields fields;
        const char* code;
        bool final;
    };
    const std::vector<Case> cases = {
        {verifyFields("qb.play.credit_100", forged), qbserver::kReceiptBadSignature, true},
        {verifyFields("qb.play.credit_100", playPurchase("qb.play.credit_100", "no-such-payload", "token-unknown")),
         qbserver::kReceiptBadPayload, false},
        {verifyFields("qb.play.credit_330", playPurchase("qb.play.credit_330", payloadFor(p, 1), "token-other-sku")),
         qbserver::kReceiptBadPayload, false},
        {verifyFields("qb.play.gold", playPurchase("qb.play.gold", payloadFor(p, 1), "token-gold")), qbserver::kReceiptUnknownProduct,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string before = storeDump();
        GameReply r = call(c.fields, p.token);
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.body.value("suc", 1), 0) << r.text;
        EXPECT_EQ(r.body.value("err_code", ""), c.code) << r.text;
        EXPECT_EQ(listedAsFinal(c.code), c.final);
        EXPECT_EQ(r.body.value("err_msg", ""), c.final ? "[[popup_receipt_rejected]]" : qbserver::kReceiptKeptKey) << r.text;
        EXPECT_TRUE(storeDump() == before) << "the refusal changed the store";
    }
}

// A limited pack at its limit gets no payload, so the store never charges for it. A payment
// made anyway (a payload opened before the limit was reached, on a second device) is refused
// with the limit's code, which is not final: the paid purchase stays with the client.
TEST_F(DevServerStoreTest, APackAtItsLimitGetsNoPayloadAndAPurchasePaidAnywayIsKeptNotConsumed) {
    Player p = newPlayer("Limited");
    const std::string early = payloadFor(p, 3);  // opened while the pack was still for sale
    GameReply first = call(verifyFields("qb.play.pack_limited", playPurchase("qb.play.pack_limited", payloadFor(p, 3), "t-l1")), p.token);
    ASSERT_TRUE(first.ok()) << first.text;
    const Value limited = info(p.token, R"({"pp":{"y":1,"s":2,"f":1}})")["pp"];
    ASSERT_EQ(limited.size(), 1u);
    EXPECT_EQ(limited[0]["purchase_count_overall"], 1);
    EXPECT_EQ(limited[0]["purchase_limit_overall"], 1);

    expectShopRefused(p, {{"c", "p"}, {"a", "p"}, {"k", "3"}}, "[[popup_purchase_limit_reached]]");
    EXPECT_TRUE(logged("reached its purchase limit of 1; no payload is opened")) << logText();
    // The other products still open payloads.
    EXPECT_EQ(payloadFor(p, 1).size(), 32u);

    const std::string before = storeDump();
    GameReply late = call(verifyFields("qb.play.pack_limited", playPurchase("qb.play.pack_limited", early, "t-l2")), p.token);
    EXPECT_EQ(late.body.value("err_code", ""), qbserver::kReceiptLimitReached) << late.text;
    EXPECT_EQ(late.body.value("err_msg", ""), qbserver::kReceiptKeptKey) << late.text;
    EXPECT_FALSE(listedAsFinal(qbserver::kReceiptLimitReached)) << "a paid purchase the server will not credit must not be consumed";
    EXPECT_TRUE(storeDump() == before) << "the refusal changed the store";
}

// A purchase held on a device and sent while another game account is logged in there: the
// payload names the account that opened it, which is credited. The sender's reply is an
// acceptance without a reward (the client may consume it), and the sender gets nothing.
TEST_F(DevServerStoreTest, AHeldPurchaseSentUnderAnotherAccountIsCreditedToTheAccountThatOpenedItsPayload) {
    Player buyer = newPlayer("BuyerA");
    Player other = newPlayer("OtherB");
    const int64_t buyerCredit = us(buyer)["credit"].get<int64_t>();
    const int64_t otherCredit = us(other)["credit"].get<int64_t>();
    const StorePurchase held = playPurchase("qb.play.credit_100", payloadFor(buyer, 1), "held-1");

    GameReply sent = call(verifyFields("qb.play.credit_100", held), other.token);
    ASSERT_TRUE(sent.ok()) << sent.text;
    EXPECT_FALSE(sent.body.contains("reward")) << sent.text;
    EXPECT_EQ(sent.body["i"]["us"]["account_id"], other.id);
    EXPECT_EQ(sent.body["i"]["us"]["credit"], otherCredit);
    EXPECT_EQ(us(other)["credit"].get<int64_t>(), otherCredit);
    EXPECT_EQ(us(buyer)["credit"].get<int64_t>(), buyerCredit + 100);
    EXPECT_TRUE(logged("whose payload account " + std::to_string(buyer.id) + " opened: credited to that account")) << logText();
    EXPECT_EQ(info(buyer.token, R"({"pp":{"y":1,"s":2}})")["pp"][0]["purchase_count_overall"], 1);
    EXPECT_EQ(info(other.token, R"({"pp":{"y":1,"s":2}})")["pp"][0]["purchase_count_overall"], 0);

    // Sent again by either account (a lost reply): accepted, never credited twice.
    for (const Player* p : {&other, &buyer}) {
        GameReply again = call(verifyFields("qb.play.credit_100", held), p->token);
        ASSERT_TRUE(again.ok()) << again.text;
        EXPECT_FALSE(again.body.contains("reward"));
    }
    EXPECT_EQ(us(buyer)["credit"].get<int64_t>(), buyerCredit + 100);
    EXPECT_EQ(us(other)["credit"].get<int64_t>(), otherCredit);
}

// The purchase data's state: only a purchased one is credited. A cancelled purchase is
// refused for good (the client may consume it); a pending one with a code the client keeps
// the purchase held for, to send it again once it is paid. Its payload stays open either way.
TEST_F(DevServerStoreTest, OnlyAPurchasedStateIsCreditedACancelledOneIsRefusedForGoodAndAPendingOneIsKept) {
    Player p = newPlayer("States");
    const std::string payload = payloadFor(p, 1);
    auto purchaseIn = [&](int state, const std::string& token) {
        Value d{{"orderId", "GPA.state-" + token}, {"productId", "qb.play.credit_100"}, {"purchaseToken", token},
                {"developerPayload", payload}, {"purchaseState", state}};
        StorePurchase purchase;
        purchase.data = d.dump();
        purchase.signature = services::BillingSignature::sign(server->testStorePrivateKey(), purchase.data);
        return purchase;
    };
    struct Case {
        int state;
        const char* code;
        bool final;
    };
    const Case cases[] = {{1, qbserver::kReceiptNotPurchased, true}, {2, qbserver::kReceiptPending, false}, {7, qbserver::kReceiptPending, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const std::string before = storeDump();
        GameReply r = call(verifyFields("qb.play.credit_100", purchaseIn(c.state, "state-" + std::to_string(c.state))), p.token);
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.body.value("suc", 1), 0) << r.text;
        EXPECT_EQ(r.body.value("err_code", ""), c.code) << r.text;
        EXPECT_EQ(listedAsFinal(c.code), c.final);
        EXPECT_TRUE(logged("purchaseState " + std::to_string(c.state))) << logText();
        EXPECT_TRUE(storeDump() == before) << "a purchase that is not purchased changed the store";
    }
    const int64_t credit = us(p)["credit"].get<int64_t>();
    GameReply paid = call(verifyFields("qb.play.credit_100", purchaseIn(0, "state-0")), p.token);
    ASSERT_TRUE(paid.ok()) << paid.text;
    EXPECT_EQ(us(p)["credit"].get<int64_t>(), credit + 100);
}

TEST_F(DevServerStoreTest, ARemovedPayloadNoLongerCreditsAndAnUnknownOneIsAnsweredAsRemoved) {
    Player p = newPlayer("Remover");
    const std::string payload = payloadFor(p, 1);
    ASSERT_TRUE(call({{"c", "p"}, {"a", "d"}, {"p", payload}}, p.token).ok());
    ASSERT_TRUE(call({{"c", "p"}, {"a", "d"}, {"p", "never-made"}}, p.token).ok());
    GameReply late = call(verifyFields("qb.play.credit_100", playPurchase("qb.play.credit_100", payload, "t-late")), p.token);
    EXPECT_EQ(late.body.value("err_code", ""), qbserver::kReceiptBadPayload) << late.text;
}

TEST_F(DevServerStoreTest, AnAppStoreReceiptIsCheckedByItsOwnSignatureAndCreditedOncePerTransaction) {
    Player p = newPlayer("Apple");
    const int64_t credit = us(p)["credit"].get<int64_t>();
    services::AppStoreReceipt receipt{"1000000001", "qb.apple.credit_100", 1767225600000};
    const std::string text = receipt.make(server->testStorePrivateKey());
    ASSERT_FALSE(text.empty());
    const GameFields fields = {{"c", "p"}, {"a", "v"}, {"m", "1"}, {"p", "qb.apple.credit_100"}, {"r", text}, {"s", ""}, {"i", R"({"us":[]})"}};
    GameReply first = call(fields, p.token);
    ASSERT_TRUE(first.ok()) << first.text;
    EXPECT_EQ(first.body["ref_price"], "0.99");
    GameReply second = call(fields, p.token);
    ASSERT_TRUE(second.ok()) << second.text;
    EXPECT_FALSE(second.body.contains("reward"));
    EXPECT_EQ(us(p)["credit"], credit + 100);
    services::AppStoreReceipt forged{"1000000002", "qb.apple.credit_100", 1767225600000};
    GameReply bad = call({{"c", "p"}, {"a", "v"}, {"m", "1"}, {"p", "qb.apple.credit_100"},
                          {"r", forged.make(services::BillingSignature::generatePrivateKeyPem(2048))}, {"s", ""}},
                         p.token);
    EXPECT_EQ(bad.body.value("err_code", ""), qbserver::kReceiptBadSignature) << bad.text;
    EXPECT_EQ(us(p)["credit"], credit + 100);
}

// An App Store receipt carries the account token its purchase was made with: only that
// account is credited. Another account that sends it is refused with a code that is not
// final and changes nothing, and the buyer's own verification then credits the buyer. A
// receipt made without a token (before tokens) still goes to its first sender, and the
// refusal of a later sender is not final either.
TEST_F(DevServerStoreTest, AnAppStoreReceiptIsCreditedOnlyToTheAccountItsTokenNames) {
    Player buyer = newPlayer("Buyer");
    Player thief = newPlayer("Thief");
    const int64_t buyerCredit = us(buyer)["credit"].get<int64_t>();
    const int64_t thiefCredit = us(thief)["credit"].get<int64_t>();
    auto fields = [](const std::string& receipt) {
        return GameFields{{"c", "p"}, {"a", "v"}, {"m", "1"}, {"p", "qb.apple.credit_100"}, {"r", receipt}, {"s", ""}, {"i", R"({"us":[]})"}};
    };
    const std::string bound =
        services::AppStoreReceipt{"2000000001", "qb.apple.credit_100", 1767225600000, std::to_string(buyer.id)}.make(
            server->testStorePrivateKey());
    ASSERT_FALSE(bound.empty());

    const std::string before = storeDump();
    GameReply stolen = call(fields(bound), thief.token);
    EXPECT_EQ(stolen.body.value("suc", 1), 0) << stolen.text;
    EXPECT_EQ(stolen.body.value("err_code", ""), qbserver::kReceiptOtherAccount) << stolen.text;
    EXPECT_EQ(stolen.body.value("err_msg", ""), qbserver::kReceiptKeptKey);
    EXPECT_FALSE(listedAsFinal(qbserver::kReceiptOtherAccount));
    EXPECT_TRUE(logged("the receipt was bought by another account")) << logText();
    EXPECT_TRUE(storeDump() == before) << "the refusal changed the store";

    GameReply own = call(fields(bound), buyer.token);
    ASSERT_TRUE(own.ok()) << own.text;
    EXPECT_EQ(us(buyer)["credit"].get<int64_t>(), buyerCredit + 100);
    EXPECT_EQ(us(thief)["credit"].get<int64_t>(), thiefCredit);

    const std::string unbound =
        services::AppStoreReceipt{"2000000002", "qb.apple.credit_100", 1767225600000}.make(server->testStorePrivateKey());
    ASSERT_TRUE(call(fields(unbound), buyer.token).ok());
    GameReply later = call(fields(unbound), thief.token);
    EXPECT_EQ(later.body.value("err_code", ""), qbserver::kReceiptOtherAccount) << later.text;
    EXPECT_EQ(us(buyer)["credit"].get<int64_t>(), buyerCredit + 200);
    EXPECT_EQ(us(thief)["credit"].get<int64_t>(), thiefCredit);
}

// --- summons ---

TEST(DevServerSummonPoolTest, HundredThousandSeededDrawsMatchTheWeightsWithinOnePercent) {
    const qbserver::SummonPool pool({{1, 50}, {2, 30}, {3, 15}, {4, 5}});
    std::mt19937_64 random(7);
    std::map<int, int> drawn;
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) ++drawn[pool.heroAt(std::uniform_int_distribution<uint64_t>(0, pool.total() - 1)(random))];
    const std::map<int, double> share = {{1, 0.50}, {2, 0.30}, {3, 0.15}, {4, 0.05}};
    for (const auto& [hero, expected] : share) EXPECT_NEAR(drawn[hero] / double(kDraws), expected, 0.01) << hero;
    EXPECT_EQ(pool.heroAt(0), 1);
    EXPECT_EQ(pool.heroAt(49), 1);
    EXPECT_EQ(pool.heroAt(50), 2);
    EXPECT_EQ(pool.heroAt(99), 4);
    EXPECT_THROW(pool.heroAt(100), std::out_of_range);
}

TEST_F(DevServerSummonTest, ATenSummonGivesElevenHeroesForTheComboPriceThroughTheClientsRequest) {
    Player p = newPlayer("Summoner");
    setProfile(p, "credit = 100");
    const size_t before = heroes(p).size();
    playAs(p);
    auto ten = std::make_shared<ActionHeroSummon>();
    ten->setParams(1, 10);
    ASSERT_TRUE(send(ten).ok);
    ASSERT_TRUE(ten->summonedHeroList);
    EXPECT_EQ(ten->summonedHeroList->size(), 11u);
    EXPECT_EQ(stored<User>()->credit, 70);
    EXPECT_EQ(heroes(p).size(), before + 11);
    auto one = std::make_shared<ActionHeroSummon>();
    one->setParams(2, 0);  // the running special offer
    ASSERT_TRUE(send(one).ok);
    ASSERT_TRUE(one->summonedHeroList);
    EXPECT_EQ(one->summonedHeroList->size(), 1u);
    EXPECT_EQ(stored<User>()->credit, 62);
}

TEST_F(DevServerSummonTest, AChipSummonTakesItsChipsAndCoinsAndGivesItsHero) {
    Player p = newPlayer("Chipper");
    const int chips = items(p, qbserver::shopRules().chipItem);
    ASSERT_EQ(chips, 20) << "chips for two summons";
    for (int left : {10, 0}) {
        const int64_t coin = us(p)["coin"].get<int64_t>();
        GameReply r = call({{"c", "h"}, {"a", "c"}, {"s", "201"}, {"m", "0"}, {"i", R"({"us":[]})"}}, p.token);
        ASSERT_TRUE(r.ok()) << r.text;
        ASSERT_EQ(r.body["reward"]["user_hero_list"].size(), 1u);
        EXPECT_EQ(r.body["reward"]["user_hero_list"][0]["hero_id"], 3);
        // The client lowers its own count on the accepted reply; an item block would lower it twice.
        EXPECT_FALSE(r.body["reward"].contains("user_item_list")) << r.text;
        EXPECT_EQ(items(p, qbserver::shopRules().chipItem), left);
        EXPECT_EQ(us(p)["coin"], coin - 500);
    }
    expectShopRefused(p, {{"c", "h"}, {"a", "c"}, {"s", "201"}, {"m", "1"}}, "[[popup_not_enough_item]]");
}

TEST_F(DevServerSummonTest, RefusesAFullHeroBoxAnEndedOfferAShortBalanceAndARepeatIsNotSummonedTwice) {
    Player p = newPlayer("Boxed");
    setProfile(p, "credit = 100");
    const size_t owned = heroes(p).size();
    setProfile(p, "hero_limit = " + std::to_string(owned + 5));
    expectShopRefused(p, {{"c", "h"}, {"a", "c"}, {"s", "1"}, {"m", "10"}}, "[[popup_hero_box_full]]");
    expectShopRefused(p, {{"c", "h"}, {"a", "c"}, {"s", "3"}, {"m", "0"}}, "summon offer 3 is not running now");
    expectShopRefused(p, {{"c", "h"}, {"a", "c"}, {"s", "95"}, {"m", "10"}}, "is not sold ten at a time");
    expectShopRefused(p, {{"c", "h"}, {"a", "c"}, {"s", "999"}, {"m", "0"}}, "summon offer 999 is not known");
    expectShopRefused(p, {{"c", "h"}, {"a", "c"}, {"s", "1"}, {"m", "3"}}, "field m is not a combo");
    setProfile(p, "credit = 4");
    expectShopRefused(p, {{"c", "h"}, {"a", "c"}, {"s", "1"}, {"m", "0"}}, "[[popup_not_enough_credit]]");
    setProfile(p, "credit = 100");
    const GameFields once = signedFields({{"c", "h"}, {"a", "c"}, {"s", "1"}, {"m", "0"}, {"i", R"({"us":[]})"}}, p.token);
    GameReply first = post(once);
    ASSERT_TRUE(first.ok()) << first.text;
    GameReply again = post(once);
    ASSERT_TRUE(again.ok()) << again.text;
    EXPECT_EQ(again.body["reward"]["user_hero_list"], first.body["reward"]["user_hero_list"]);
    EXPECT_EQ(heroes(p).size(), owned + 1);
    EXPECT_EQ(us(p)["credit"], 95);
}

// --- talents ---

TEST_F(DevServerTalentTest, ANewPlayersHeroesHoldOpenedSlotsAndTalentsThatTheClientReads) {
    Player p = newPlayer("Talented");
    playAs(p);
    auto list = stored<ModelList<UserHero>>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    std::shared_ptr<UserHero> start;
    for (const auto& h : *list)
        if (h->heroId == 5) start = h;
    ASSERT_TRUE(start);
    EXPECT_EQ(start->talentSlot, 3);
    ASSERT_EQ(start->talentDict.size(), 2u);
    EXPECT_EQ(start->talentDict.at(2)->talent_lv, 3);
}

TEST_F(DevServerTalentTest, UpgradesATalentForStonesOrCreditAndRefusesAnEmptySlotOrALevelNotAbove) {
    Player p = newPlayer("Upgrader");
    setProfile(p, "credit = 100");
    const std::string hero = heroIdOf(p, 5);  // element 2: stone 200002
    const int stones = items(p, 200002);
    // Talent 4 (rate 4) at level 3 to 5: 4 + 4 stones.
    GameReply byStones = call({{"c", "h"}, {"a", "p"}, {"h", hero}, {"l", "2"}, {"v", "5"}, {"o", "1"}, {"i", R"({"us":[],"ui":[]})"}},
                              p.token);
    ASSERT_TRUE(byStones.ok()) << byStones.text;
    EXPECT_EQ(items(p, 200002), stones - 8);
    EXPECT_EQ(heroById(p, hero)["talent"]["2"]["level"], 5);
    // Talent 1 (rate 1) at level 1 to 2 for credit: 2 + 0.
    GameReply byCredit = call({{"c", "h"}, {"a", "p"}, {"h", hero}, {"l", "1"}, {"v", "2"}, {"o", "2"}, {"i", R"({"us":[]})"}}, p.token);
    ASSERT_TRUE(byCredit.ok()) << byCredit.text;
    EXPECT_EQ(byCredit.body["i"]["us"]["credit"], 98);
    struct Case {
        GameFields fields;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{{"c", "h"}, {"a", "p"}, {"h", hero}, {"l", "3"}, {"v", "2"}, {"o", "1"}}, "holds no talent"},
        {{{"c", "h"}, {"a", "p"}, {"h", hero}, {"l", "2"}, {"v", "5"}, {"o", "1"}}, "is not above the talent's level 5"},
        {{{"c", "h"}, {"a", "p"}, {"h", hero}, {"l", "2"}, {"v", "100"}, {"o", "2"}}, "at most 99"},
        {{{"c", "h"}, {"a", "p"}, {"h", hero}, {"l", "6"}, {"v", "7"}, {"o", "1"}}, "is not a talent slot from 1 to 5"},
        {{{"c", "h"}, {"a", "p"}, {"h", hero}, {"l", "0"}, {"v", "7"}, {"o", "1"}}, "is not a talent slot from 1 to 5"},
        {{{"c", "h"}, {"a", "p"}, {"h", hero}, {"l", "2"}, {"v", "7"}, {"o", "3"}}, "neither option 1 nor 2"},
        {{{"c", "h"}, {"a", "p"}, {"h", hero}, {"l", "2"}, {"v", "99"}, {"o", "1"}}, "[[popup_not_enough_item]]"},
        {{{"c", "h"}, {"a", "p"}, {"h", "999999"}, {"l", "2"}, {"v", "7"}, {"o", "1"}}, "[[popup_hero_not_found]]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        expectShopRefused(p, c.fields, c.message);
    }
}

TEST_F(DevServerTalentTest, InheritsAPairOntoAnEmptyOpenedSlotConsumingTheSourceAndRefusesTheUnsoundPairs) {
    Player p = newPlayer("Heir");
    setProfile(p, "credit = 100");
    const std::string target = heroIdOf(p, 5);  // slots 1 and 2 held (groups 1, 2), slot 3 open
    const std::string source = heroIdOf(p, 1);  // talent 5 (group 3, rate 5) at level 2 in slot 1
    const std::string other = heroIdOf(p, 3);   // talent 8 (group 4) in slot 1, two slots open
    sql("INSERT INTO shop_talent (user_hero_id, slot, talent_id, level) VALUES (" + other + ", 2, 2, 1)");  // group 1
    struct Case {
        GameFields fields;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{{"c", "h"}, {"a", "i"}, {"h", target}, {"s", other}, {"l", R"({"2":3})"}, {"o", "2"}}, "two talents of group 1"},
        {{{"c", "h"}, {"a", "i"}, {"h", target}, {"s", source}, {"l", R"({"1":1})"}, {"o", "2"}}, "already holds a talent"},
        {{{"c", "h"}, {"a", "i"}, {"h", target}, {"s", source}, {"l", R"({"1":4})"}, {"o", "2"}}, "is not opened"},
        {{{"c", "h"}, {"a", "i"}, {"h", target}, {"s", source}, {"l", R"({"2":3})"}, {"o", "2"}}, "holds no talent"},
        {{{"c", "h"}, {"a", "i"}, {"h", source}, {"s", target}, {"l", R"({"1":2})"}, {"o", "2"}}, "[[popup_hero_in_team]]"},
        {{{"c", "h"}, {"a", "i"}, {"h", target}, {"s", target}, {"l", R"({"1":3})"}, {"o", "2"}}, "[[popup_hero_is_target]]"},
        {{{"c", "h"}, {"a", "i"}, {"h", target}, {"s", source}, {"l", R"({"1":9})"}, {"o", "2"}}, "not a talent slot from 1 to 5"},
        {{{"c", "h"}, {"a", "i"}, {"h", target}, {"s", source}, {"l", "[1,3]"}, {"o", "2"}}, "not an object of slot pairs"},
        {{{"c", "h"}, {"a", "i"}, {"h", target}, {"s", source}, {"l", "{1:3"}, {"o", "2"}}, "field l is not JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        expectShopRefused(p, c.fields, c.message);
    }
    // Rate 5 for credit: 25.
    const GameFields inherit =
        signedFields({{"c", "h"}, {"a", "i"}, {"h", target}, {"s", source}, {"l", R"({"1":3})"}, {"o", "2"}, {"i", R"({"us":[],"ui":[]})"}},
                     p.token);
    GameReply first = post(inherit);
    ASSERT_TRUE(first.ok()) << first.text;
    EXPECT_EQ(first.body["i"]["us"]["credit"], 75);
    GameReply again = post(inherit);
    ASSERT_TRUE(again.ok()) << again.text;
    EXPECT_EQ(again.body["i"], first.body["i"]);
    EXPECT_EQ(us(p)["credit"], 75);
    EXPECT_TRUE(heroById(p, source).is_null()) << "the source hero is used up";
    const Value t = heroById(p, target)["talent"];
    ASSERT_TRUE(t.contains("3")) << t.dump();
    EXPECT_EQ(t["3"]["talent_id"], 5);
    EXPECT_EQ(t["3"]["level"], 2);
}

TEST_F(DevServerTalentTest, RemovesATalentForTheCreditOfItsRateAndARepeatedUpgradeIsAppliedOnce) {
    Player p = newPlayer("Remover");
    setProfile(p, "credit = 100");
    const std::string hero = heroIdOf(p, 5);
    GameReply removed = call({{"c", "h"}, {"a", "r"}, {"h", hero}, {"l", "2"}, {"i", R"({"us":[],"ui":[]})"}}, p.token);
    ASSERT_TRUE(removed.ok()) << removed.text;
    EXPECT_EQ(removed.body["i"]["us"]["credit"], 88);  // rate 4: 12
    EXPECT_FALSE(heroById(p, hero)["talent"].contains("2"));
    expectShopRefused(p, {{"c", "h"}, {"a", "r"}, {"h", hero}, {"l", "2"}}, "holds no talent");

    const GameFields upgrade = signedFields({{"c", "h"}, {"a", "p"}, {"h", hero}, {"l", "1"}, {"v", "3"}, {"o", "2"}, {"i", R"({"us":[]})"}},
                                            p.token);
    GameReply first = post(upgrade);
    ASSERT_TRUE(first.ok()) << first.text;
    GameReply again = post(upgrade);
    ASSERT_TRUE(again.ok()) << again.text;
    EXPECT_EQ(again.body["i"]["us"], first.body["i"]["us"]);
    EXPECT_EQ(us(p)["credit"], 88 - 2 - 2);  // levels 2 and 3 of rate 1, once
    EXPECT_EQ(heroById(p, hero)["talent"]["1"]["level"], 3);
}

TEST_F(DevServerTalentTest, AnAwakeAttemptCostsCoinsOpensOrRaisesTheFailureBonusAndUsesUpTheShopBonus) {
    Player p = newPlayer("Waker");
    setProfile(p, "coin = 10000, credit = 100");
    ASSERT_TRUE(call({{"c", "b"}, {"a", "b"}, {"p", "11"}, {"q", "5"}}, p.token).ok());
    const std::string hero = heroIdOf(p, 5);
    playAs(p);
    int slots = 3;
    double fail = 0;
    bool sawSuccess = false, sawFailure = false;
    for (int attempt = 0; attempt < 12 && slots < 5; ++attempt) {
        // Each attempt its own "ts": the client's clock follows the server's.
        clockNow += 10;
        DateTimeHelper::setLocalServerTimeDiff(clockNow);
        auto awake = std::make_shared<ActionTalentAwake>();
        awake->setParams(std::stoi(hero));
        ASSERT_TRUE(send(awake).ok);
        EXPECT_NEAR(awake->creditBonus, 0.0, 1e-6) << "the attempt uses up the paid bonus";
        if (awake->success) {
            ++slots;
            fail = 0;
            sawSuccess = true;
        } else {
            fail += 0.05;
            sawFailure = true;
        }
        EXPECT_NEAR(awake->failureBonus, fail, 1e-6);
        EXPECT_EQ(heroById(p, hero)["slot"], slots);
        EXPECT_EQ(stored<User>()->coin, 10000 - 200 * (attempt + 1));
    }
    EXPECT_TRUE(sawSuccess || sawFailure);
    // Every slot open: a further attempt is refused.
    sql("UPDATE shop_talent_slot SET opened = 5 WHERE user_hero_id = " + hero);
    expectShopRefused(p, {{"c", "h"}, {"a", "a"}, {"h", hero}}, "has every talent slot open");
}

// The paid bonus stops at the content's maximum ("hero_talent_awake_bonus_max", in percent of
// chance), below a certain success: a buy that would pass it is refused and changes nothing.
TEST_F(DevServerTalentTest, ThePaidAwakeBonusStopsAtTheContentsMaximum) {
    const int maximum = qbserver::ContentPack::settingInt("hero_talent_awake_bonus_max", 0);
    ASSERT_GT(maximum, 0);
    ASSERT_LT(maximum, 100) << "a paid bonus of 100% makes every attempt succeed";
    Player p = newPlayer("Capped");
    setProfile(p, "credit = 1000");
    expectShopRefused(p, {{"c", "b"}, {"a", "b"}, {"p", "11"}, {"q", std::to_string(maximum + 1)}},
                      "the awake bonus would pass its maximum of " + std::to_string(maximum) + "%");
    GameReply most = call({{"c", "b"}, {"a", "b"}, {"p", "11"}, {"q", std::to_string(maximum - 1)}}, p.token);
    ASSERT_TRUE(most.ok()) << most.text;
    GameReply last = call({{"c", "b"}, {"a", "b"}, {"p", "11"}, {"q", "1"}}, p.token);
    ASSERT_TRUE(last.ok()) << last.text;
    EXPECT_NEAR(info(p.token, R"({"ab":[]})")["ab"]["shop"].get<double>(), maximum / 100.0, 1e-9);
    expectShopRefused(p, {{"c", "b"}, {"a", "b"}, {"p", "11"}, {"q", "1"}},
                      "the awake bonus would pass its maximum of " + std::to_string(maximum) + "%");
}

TEST_F(DevServerTalentTest, TalentsSlotsAndBonusesAreKeptAcrossARestart) {
    Player p = newPlayer("Keeper");
    setProfile(p, "credit = 100");
    const std::string hero = heroIdOf(p, 5);
    ASSERT_TRUE(call({{"c", "h"}, {"a", "p"}, {"h", hero}, {"l", "1"}, {"v", "4"}, {"o", "2"}}, p.token).ok());
    ASSERT_TRUE(call({{"c", "b"}, {"a", "b"}, {"p", "11"}, {"q", "2"}}, p.token).ok());
    const Value before = info(p.token, kShopState);
    restartServer();
    EXPECT_EQ(info(p.token, kShopState), before);
    EXPECT_EQ(heroById(p, hero)["talent"]["1"]["level"], 4);
}

}  // namespace
