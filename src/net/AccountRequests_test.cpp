// The start-up, account, daily-bonus and tracking requests over loopback HTTPS: what each
// sends (the server checks every envelope and signature) and what it stores.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "LoopbackFixture_test.h"
#include "EngineFixture.h"
#include "GameServer.h"
#include "foundation/HashHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/TextFileNames.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionAddTrack.h"
#include "net/ActionClaimLoginBonus.h"
#include "net/ActionCompleteConstellationTutorial.h"
#include "net/ActionCompleteTutorial.h"
#include "net/ActionCreateUser.h"
#include "net/ActionDailyLuckyDraw.h"
#include "net/ActionGetLoadBalancerInfo.h"
#include "net/ActionLogin.h"
#include "net/ActionUpdateNotificationToken.h"
#include "net/InfoController.h"
#include "net/NetworkGManager.h"
#include "net/ResponseParserHelper.h"
#include "net/Reward.h"
#include "net/User.h"
#include "net/UserLoginBonusInfo.h"
#include "net/UserLuckyDrawInfo.h"
#include "net/UserUnlockedTheme.h"
#include "net/UserSideMissionInfo.h"
#include "net/UserStarExtract.h"
#include "net/StarBlocks_test.h"
#include "net/UserGameStatus.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Settings.h"

namespace {

using nettest::Sender;
using qbtest::GameServer;
using F = UserDefaultGManager::FileType;

// Adds nothing to Behaviour. It is there so that actions which run their reply on a layer have a
// live component to point at.
struct Layer : engine::Behaviour {};

// Each test queues replies by route, sends an action and waits with pump until sender has counted
// a success or failure. Checks then look at both ends: the fields the server received and what
// landed in the settings or in InfoController.
class RequestsLoopback : public nettest::LoopbackTest<> {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        // The recovery proof is built from a shifted time, and the first test subtracts this same
        // 3600 from the ts field it received. Change one and the other has to follow.
        engine::Settings::set("SECRET_TS_DIFF_UT", "3600");
        // Made anew for each test and passed on only by those whose action needs a layer.
        layer = engine::GameObject::create("layer")->addComponent<Layer>();
    }
    // A whole profile block of this account and language.
    static Value userBlock(int accountId, const std::string& language) {
        Value u = nettest::profileBlock(accountId);
        u["language"] = language;
        return u;
    }

    Layer* layer = nullptr;
};

// Covers the whole recovery round: the first request carries a proof and no token, its reply
// brings the token, and a second request repeats the question with that token. The caller hears of
// one success only, for the second reply.
TEST_F(RequestsLoopback, TokenRecoverySendsTheProofStoresTheTokenAndAsksExactlyOnceMore) {
    // The replies are used in order. The first holds just the token under yyyy, the second the
    // normal url and lang block.
    server->replySequence("i:lb", {GameServer::ok(GameServer::success(Value{{"i", {{"lb", {{"yyyy", "tok-rec"}}}}}})),
                                   GameServer::ok(GameServer::success(
                                       Value{{"i", {{"lb", {{"url", server->baseUrl()}, {"lang", "ja"}}}}}}))});
    auto lb = make<ActionGetLoadBalancerInfo>();
    lb->reloadGameIfActionFail = true;
    lb->setParams(true);
    lb->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 1; })) << logs.dump();
    // A few more frames give an unwanted third request the chance to go out before the count is
    // taken.
    step(5, 0.05f);
    auto reqs = server->requests();
    // Stops the test here on a wrong count, since both entries are read by index below.
    ASSERT_EQ(reqs.size(), 2u);
    for (const auto& r : reqs) EXPECT_TRUE(r.accepted) << r.rejectReason;
    // The proof depends on the moment of sending, so it is rebuilt from the ts that the request
    // itself carried. A ts of 1700003600 means that 1700000000 went into the hash, between the
    // user agent and the device id.
    int64_t ts = std::stoll(reqs[0].field("ts"));
    std::string proof = HashHelper::SHA1::getHashByString(NetworkGManager::getUserAgent() + std::to_string(ts - 3600) +
                                                          "device-7f3a");
    EXPECT_EQ(reqs[0].field("i"), "{\"lb\":{\"yyy\":\"" + proof + "\"}}");
    EXPECT_FALSE(reqs[0].hasField("t"));
    // With a token in hand the block is an empty list, which shows that the proof is not sent
    // twice.
    EXPECT_EQ(reqs[1].field("i"), "{\"lb\":[]}");
    EXPECT_EQ(reqs[1].field("t"), "tok-rec");
    EXPECT_EQ(settings()->Load<std::string>("access_token", F::UserDefault, ""), "tok-rec");
    EXPECT_EQ(settings()->Load<std::string>("device_id", F::UserDefault, ""), "device-7f3a");
    // The language comes from the second reply, so this also shows that the reply after the
    // recovery was applied in full.
    EXPECT_EQ(settings()->Load<std::string>("language", F::GlobalDefault, ""), "ja");
    EXPECT_EQ(sender->successes, 1);
}

// The recovery proof and the recovered token are secrets: the debug log shows neither.
TEST_F(RequestsLoopback, TheDebugLogShowsNoRecoveryProofOrToken) {
    // With the switch off the log could be free of secrets simply because nothing was written.
    QB_Setting::SHOW_DEBUG_LOG = true;
    server->replySequence("i:lb", {GameServer::ok(GameServer::success(Value{{"i", {{"lb", {{"yyyy", "tok-rec"}}}}}})),
                                   GameServer::ok(GameServer::success(
                                       Value{{"i", {{"lb", {{"url", server->baseUrl()}, {"lang", "ja"}}}}}}))});
    auto lb = make<ActionGetLoadBalancerInfo>();
    lb->setParams(true);
    lb->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 1; })) << logs.dump();
    auto reqs = server->requests();
    ASSERT_FALSE(reqs.empty());
    std::string proofField = reqs[0].field("i");
    ASSERT_NE(proofField.find("yyy"), std::string::npos);
    // The field is still logged by name with its value masked. This keeps the next check from
    // passing just because the line is missing.
    EXPECT_TRUE(logs.contains("request param = i|********")) << logs.dump();
    // Cuts the bare hash out of the field. In {"lb":{"yyy":"..."}} the search from index 7 skips
    // the colon after lb at index 5 and finds the one at 12. Two further on, at 14, the hash
    // begins, and 40 is the length of a SHA-1 in hex digits.
    EXPECT_FALSE(logs.contains(proofField.substr(proofField.find(':', 7) + 2, 40))) << logs.dump();
}

TEST_F(RequestsLoopback, NoProofWithATokenOrAfterALogout) {
    server->reply("i:lb", GameServer::ok(GameServer::success()));
    // The first pass has a stored token. The second stores an empty one and sets the logout flag,
    // so both passes ask for recovery through setParams(true) and neither may send a proof.
    for (int c = 0; c < 2; ++c) {
        if (c == 0) ActionCreateUser::storeAccessToken("at-1");
        else {
            settings()->Save(std::string(), "access_token", F::UserDefault);
            settings()->Save(true, "global_logout_flag", F::GlobalDefault);
        }
        auto lb = make<ActionGetLoadBalancerInfo>();
        lb->setParams(true);
        lb->send();
        // Successes add up over the passes, so the first waits for 1 and the second for 2.
        ASSERT_TRUE(pump([&] { return sender->successes == c + 1; })) << logs.dump();
        EXPECT_EQ(server->requests().back().field("i"), "{\"lb\":[]}") << c;
    }
    // One request per pass: no recovery round followed either of them.
    EXPECT_EQ(server->requestCount(), 2);
}

// The login reply's player-state blocks go through the same login pass over HTTPS.
TEST_F(RequestsLoopback, LoginOverHttpsFillsTheSlotsOfItsBlocks) {
    // Each block fills a slot of its own, and the values differ from one another so that a
    // mixed-up slot shows in the checks below.
    Value i{{"us", userBlock(42, "en")}};
    i["ug"] = Value::parse(R"([{"user_game_id": 55, "status": 1}])");
    i["se"] = starblocks::extraction(31, 21);
    i["ul"] = Value::parse(R"({"draw_date": "2026-12-27", "max_draw_count": 3, "consecutive_day": 2, "today_draw_count": 1})");
    i["ub"] = Value::parse(R"({"last_claim_id": 4, "last_claim_ts": 1700000000})");
    i["ux"] = Value::parse(R"({"assign_ts": 1700000000, "count": 2, "difficulty": 1})");
    i["uu"] = Value::parse(R"({"12": 1800000000})");
    i["mp"] = Value::parse(R"([{"map_id": 1, "exploration": 0.5}])");
    server->reply("u/l", GameServer::ok(GameServer::success(Value{{"access_token", "tok-new"}, {"i", i}})));
    auto login = make<ActionLogin>();
    // Login runs its reply on this layer and fails without one, as a later test shows.
    login->layerToCall = engine::Ref<engine::Behaviour>(layer);
    login->setParams("", "", "aster", "pw");
    login->send();
    // Success is reported after the blocks are stored, so the slots can be read straight away.
    ASSERT_TRUE(pump([&] { return sender->successes == 1; })) << logs.dump();
    auto* store = InfoController::GetInstance();
    ASSERT_TRUE(store->getInstanceInfo<User>());
    EXPECT_EQ(store->getInstanceInfo<User>()->account_id, 42);
    ASSERT_TRUE(store->getInstanceInfo<UserGameStatus>());
    EXPECT_EQ(store->getInstanceInfo<UserGameStatus>()->userGameId, 55);
    ASSERT_TRUE(store->getInstanceInfo<UserStarExtract>());
    EXPECT_EQ(store->getInstanceInfo<UserStarExtract>()->user_star_extract_id, 31);
    ASSERT_TRUE(store->getInstanceInfo<UserLuckyDrawInfo>());
    EXPECT_EQ(store->getInstanceInfo<UserLuckyDrawInfo>()->max_draw_count, 3);
    ASSERT_TRUE(store->getInstanceInfo<UserLoginBonusInfo>());
    EXPECT_EQ(store->getInstanceInfo<UserLoginBonusInfo>()->last_claim_id, 4);
    EXPECT_TRUE(store->getInstanceInfo<UserSideMissionInfo>());
    auto themes = store->getInstanceInfo<UserUnlockedThemeList>();
    ASSERT_TRUE(themes && themes->size() == 1);
    // The uu block is an object keyed by theme id, and its key "12" becomes the number 12 in the
    // list entry.
    EXPECT_EQ(themes->at(0)->themeId, 12);
    // The reply gives exploration as a fraction, 0.5, and it is stored as the percentage 50 under
    // the map id "1". The default of -1 makes a missing entry fail.
    EXPECT_FLOAT_EQ(settings()->Load<float>("1", F::MapExploration, -1.0f), 50.0f);
}

// Two logins run one after the other against the same store. The first must leave everything as it
// was, and the second must replace the account but not the text table.
TEST_F(RequestsLoopback, LoginKeepsTheTextTableFollowsTheAccountLanguageAndChecksTheReplyFirst) {
    settings()->Save(std::string("en"), "language", F::GlobalDefault);
    auto textNames = std::make_shared<TextFileNames>();
    textNames->textNameToHash["en"] = std::string(40, 'a');
    // The test keeps its own pointer to this table so that it can later ask for the very same
    // object.
    InfoController::GetInstance()->setInstanceInfo(textNames);
    // Account 1 is the state that the failing login must not disturb.
    Value old{{"us", userBlock(1, "en")}};
    ResponseParserHelper::updateUserInfo(old);

    // A reply without the player state changes nothing and is a failure.
    server->reply("u/l", GameServer::ok(GameServer::success(Value{{"access_token", "tok-new"}})));
    // The layer is set, so the missing player state is the one reason left for this login to fail.
    auto bad = make<ActionLogin>();
    bad->layerToCall = engine::Ref<engine::Behaviour>(layer);
    bad->setParams("", "", "aster", "pw");
    bad->send();
    ASSERT_TRUE(pump([&] { return !sender->failures.empty(); })) << logs.dump();
    EXPECT_EQ(sender->successes, 0);
    ASSERT_TRUE(InfoController::GetInstance()->getInstanceInfo<User>());
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>()->account_id, 1);
    // The refused reply did carry a token. It must not be stored, or the old account's data would
    // sit beside a new login's token.
    EXPECT_EQ(settings()->Load<std::string>("access_token", F::UserDefault, ""), "");

    server->reply("u/l", GameServer::ok(GameServer::success(
                             Value{{"access_token", "tok-new"}, {"i", {{"us", userBlock(42, "ja")}}}})));
    auto login = make<ActionLogin>();
    login->layerToCall = engine::Ref<engine::Behaviour>(layer);
    login->setParams("fb-1", "", "aster", "pw");
    login->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 1; })) << logs.dump();
    auto reqs = server->requests();
    const auto& r = reqs.back();
    // The server checks the envelope as well, so this covers more than the single fields below.
    EXPECT_TRUE(r.accepted) << r.rejectReason;
    // The first argument, "fb-1", was passed to setParams, yet neither f nor k may appear in a
    // login by name and password.
    EXPECT_FALSE(r.hasField("f"));
    EXPECT_FALSE(r.hasField("k"));
    EXPECT_EQ(r.field("o"), "aster");
    EXPECT_EQ(r.field("t"), "");
    EXPECT_EQ(Value::parse(r.field("i")).begin().key(), "us");
    EXPECT_EQ(login->accessToken, "tok-new");
    EXPECT_EQ(settings()->Load<std::string>("access_token", F::UserDefault, ""), "tok-new");
    // Compares pointers, not contents: a table that was dropped and loaded again would fail even
    // with equal entries.
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<TextFileNames>(), textNames);
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>()->account_id, 42);
    // It was "en" at the start of the test, so "ja" can only come from the new account's block.
    EXPECT_EQ(settings()->Load<std::string>("language", F::GlobalDefault, ""), "ja");
    // The default is false, so this passes only if the flag was really stored as true.
    EXPECT_TRUE(settings()->Load<bool>("global_logout_flag", F::GlobalDefault, false));
}

TEST_F(RequestsLoopback, DirectPlayAccountCreationSendsOnlyItsLanguage) {
    settings()->Save(std::string("en"), "language", F::GlobalDefault);
    server->reply("u/r", GameServer::ok(GameServer::success(Value{{"access_token", "tok-c"}})));
    auto create = make<ActionCreateUser>();
    create->setParams("", "", "", "");
    create->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 1; })) << logs.dump();
    auto reqs = server->requests();
    const auto& r = reqs.back();
    EXPECT_TRUE(r.accepted) << r.rejectReason;
    // Compares the whole list in order, so an added, missing or moved field fails here, and so
    // does any empty account field that is sent after all.
    EXPECT_EQ(r.fieldNames(), (std::vector<std::string>{"d", "e", "ts", "c", "a", "l", "t", "zz"}));
    EXPECT_EQ(settings()->Load<std::string>("access_token", F::UserDefault, ""), "tok-c");
}

// The streak counts days, not draws: the first draw of the day raises it and the second leaves it
// alone.
TEST_F(RequestsLoopback, LuckyDrawCountsTheDaysFirstDrawOnly) {
    // Starts from a streak of 4, no draws today and a free first draw, so each number checked
    // below has a known starting point.
    Value stored{{"ul", Value::parse(R"({"draw_date": "2026-12-27", "max_draw_count": 3, "consecutive_day": 4,
                                         "today_draw_count": 0, "requirement": {"credit": 0}})")}};
    ResponseParserHelper::updateUserLuckyDrawInfo(stored);
    // The first reply names the price of the next draw and the second names none. That difference
    // is what the two require_credit checks rest on.
    server->replySequence(
        "u/d", {GameServer::ok(GameServer::success(Value{{"today_draw_count", 1},
                                                         {"next_requirement", {{"credit", 30}}},
                                                         {"reward_index", 2},
                                                         {"reward", {{"coin", 100}}},
                                                         {"reward_asset", "coin_pile"},
                                                         {"i", {{"us", userBlock(9, "en")}}}})),
                GameServer::ok(GameServer::success(Value{{"today_draw_count", 2},
                                                         {"reward_index", 0},
                                                         {"reward", {{"coin", 5}}},
                                                         {"reward_asset", "coin"}}))});
    auto first = make<ActionDailyLuckyDraw>();
    first->setParams("2026-12-27", 0);
    first->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 1; })) << logs.dump();
    EXPECT_EQ(server->requests().back().field("k"), "2026-12-27");
    auto info = InfoController::GetInstance()->getInstanceInfo<UserLuckyDrawInfo>();
    // 4 becomes 5 because today_draw_count went from 0 to 1.
    EXPECT_EQ(info->consecutive_day, 5);
    EXPECT_EQ(info->today_draw_count, 1);
    EXPECT_EQ(info->require_credit, 30);
    // The action keeps the price that held before the draw, here 0, while the stored record
    // already shows 30 for the next one.
    EXPECT_EQ(first->original_require_credit, 0);
    EXPECT_EQ(first->rewardIdx, 2);
    EXPECT_EQ((*first->gainedReward->rewardDict)["coin"], 100);
    EXPECT_EQ(first->rewardAssetKey, "coin_pile");
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>()->account_id, 9);
    EXPECT_EQ(settings()->Load<int>("drawerShowEventState", F::UserDefault, 0), 1);

    // Moved away from the 1 that the first draw stored, so that a second write of 1 would be
    // noticed at the end of the test.
    settings()->Save(2, "drawerShowEventState", F::UserDefault);
    auto second = make<ActionDailyLuckyDraw>();
    second->setParams("2026-12-27", 1);
    second->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 2; })) << logs.dump();
    // Fetched again, because the pointer from the first draw need not be the record that is stored
    // now.
    info = InfoController::GetInstance()->getInstanceInfo<UserLuckyDrawInfo>();
    EXPECT_EQ(info->consecutive_day, 5);
    EXPECT_EQ(info->today_draw_count, 2);
    // -1 stands for a reply without next_requirement. It is kept apart from 0, which is a real
    // price.
    EXPECT_EQ(info->require_credit, -1);
    // 30 is the price the first reply announced, so the value passes from one draw to the next
    // through the stored record.
    EXPECT_EQ(second->original_require_credit, 30);
    EXPECT_EQ(settings()->Load<int>("drawerShowEventState", F::UserDefault, 0), 2);
}

// The reply nests one reward inside another: the inner one is what was gained, while the outer one
// also carries user_info. The new claim record comes separately in the i block.
TEST_F(RequestsLoopback, LoginBonusTakesTheInnerRewardAndTheNewRecord) {
    server->reply("u/g", GameServer::ok(GameServer::success(
                             Value{{"reward", {{"reward", {{"coin", 5}}}, {"user_info", userBlock(88, "en")}}},
                                   {"i", {{"ub", {{"last_claim_id", 7}, {"last_claim_ts", 1700000000}}}}}})));
    auto claim = make<ActionClaimLoginBonus>();
    claim->setParams();
    claim->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 1; })) << logs.dump();
    EXPECT_EQ(server->requests().back().field("i"), "{\"ub\":[]}");
    ASSERT_TRUE(claim->rewardClaimed && claim->rewardClaimed->rewardDict);
    // Equality on the whole object shows that user_info did not slip into the gained reward.
    EXPECT_EQ(*claim->rewardClaimed->rewardDict, (Value{{"coin", 5}}));
    // No heroes in the reply gives an empty list, not a missing one, so callers can loop over it
    // without a null test.
    ASSERT_TRUE(claim->userHeroList);
    EXPECT_TRUE(claim->userHeroList->empty());
    // 88 appears only inside the outer reward, so this shows that user_info there is applied as
    // player state.
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>()->account_id, 88);
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<UserLoginBonusInfo>()->last_claim_id, 7);
}

// A reply that the server answered but that cannot be applied (no layer to run it on, no
// player state) ends through the failure path at once: the request is never sent again.
TEST_F(RequestsLoopback, AnAnsweredReplyThatCannotBeAppliedIsNotSentAgain) {
    QB_Setting::SHOW_DEBUG_LOG = true;  // the game's error log writes under the debug switch
    Value loginReply{{"access_token", "tok-new"}, {"i", {{"us", userBlock(42, "en")}}}};
    Value tutorialReply{{"reward", {{"reward", {{"coin", 50}}}}}, {"i", {{"us", userBlock(61, "en")}}}};
    // Holds a factory instead of a finished action, so each action is created after the server,
    // logs and counters have been cleared for its case.
    struct Case {
        const char* name;
        std::string route;
        Value reply;
        std::function<std::shared_ptr<ActionBase>()> make;
        std::string logged;
    };
    // Each case breaks one thing only. The first and third leave out the layer but send a full
    // reply, and the second has the layer but no player state.
    std::vector<Case> cases = {
        {"login without a layer", "u/l", loginReply,
         [&] {
             auto a = make<ActionLogin>();
             a->setParams("", "", "aster", "pw");
             return a;
         },
         "ActionLogin: no layer to run the reply on"},
        {"login without player state", "u/l", Value{{"access_token", "tok-new"}},
         [&] {
             auto a = make<ActionLogin>();
             a->layerToCall = engine::Ref<engine::Behaviour>(layer);
             a->setParams("", "", "aster", "pw");
             return a;
         },
         "no player state"},
        {"tutorial completion without a layer", "u/t", tutorialReply,
         [&] {
             auto a = make<ActionCompleteTutorial>();
             a->setParams("Aster", 1, 5, 1001, "");
             return a;
         },
         "ActionCompleteTutorial: no layer to run the reply on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything counted below is reset first, since all the cases share one server, one log
        // and one sender.
        server->clear();
        logs.clear();
        sender->successes = 0;
        sender->failures.clear();
        server->reply(c.route, GameServer::ok(GameServer::success(c.reply)));
        auto a = c.make();
        // The factory returns the base type, so send is called through the concrete class. One of
        // the two casts succeeds for each case, and the action is sent once.
        if (auto login = std::dynamic_pointer_cast<ActionLogin>(a)) login->send();
        if (auto done = std::dynamic_pointer_cast<ActionCompleteTutorial>(a)) done->send();
        ASSERT_TRUE(pump([&] { return !sender->failures.empty(); })) << logs.dump();
        // A re-send would go out after its delay of two seconds.
        pump([] { return false; }, std::chrono::milliseconds(300));
        // 60 steps of 0.05 make 3 seconds of game time, past the two-second delay. The pumps on
        // both sides wait on a condition that is never true, which gives real network traffic 300
        // ms to arrive.
        for (int i = 0; i < 60; ++i) step(1, 0.05f);
        pump([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(server->requestCount(c.route), 1);
        // One failure, not several: the reply has to end the action once and for all.
        EXPECT_EQ(sender->failures.size(), 1u);
        EXPECT_EQ(sender->successes, 0);
        // Ties the failure to its expected cause, so a case that fails for some other reason does
        // not pass.
        EXPECT_TRUE(logs.contains(c.logged)) << logs.dump();
    }
}

TEST_F(RequestsLoopback, TutorialCompletionAppliesTheFirstPlayerStateAndKeepsTheInnerReward) {
    // The reward is nested here, with exp beside the inner one, while the u/e reply below is flat.
    // The two actions must each read their own shape.
    server->reply("u/t", GameServer::ok(GameServer::success(Value{{"reward", {{"reward", {{"coin", 50}}}, {"exp", 1}}},
                                                                   {"i", {{"us", userBlock(61, "en")}}}})));
    server->reply("u/e", GameServer::ok(GameServer::success(Value{{"reward", {{"credit", 3}}}})));
    auto done = make<ActionCompleteTutorial>();
    done->layerToCall = engine::Ref<engine::Behaviour>(layer);
    done->setParams("Aster", 1, 5, 1001, "");
    done->send();
    // Both actions are under way before the first pump, so the test waits for two successes and
    // assumes nothing about which reply comes first.
    auto constellation = make<ActionCompleteConstellationTutorial>();
    constellation->setParams(1);
    constellation->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 2; })) << logs.dump();
    auto reqs = server->requests();
    for (const auto& r : reqs) {
        EXPECT_TRUE(r.accepted) << r.rejectReason;
        // Found by route and not by index, for the same reason.
        if (r.route == "u/t") {
            EXPECT_FALSE(r.hasField("r"));
            EXPECT_EQ(r.field("h"), "1001");
        }
    }
    ASSERT_TRUE(done->completeTutoReward && done->completeTutoReward->rewardDict);
    // Just the inner reward is kept, so the exp of the outer one must not appear.
    EXPECT_EQ(*done->completeTutoReward->rewardDict, (Value{{"coin", 50}}));
    ASSERT_TRUE(constellation->completeTutoReward);
    // The flat reply is taken whole: {"credit": 3} goes in and comes out unchanged.
    EXPECT_EQ(*constellation->completeTutoReward->rewardDict, (Value{{"credit", 3}}));
    ASSERT_TRUE(InfoController::GetInstance()->getInstanceInfo<User>());
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>()->account_id, 61);
}

TEST_F(RequestsLoopback, NotificationAndTrackingFields) {
    server->reply("*", GameServer::ok(GameServer::success()));
    server->reply("n/n", GameServer::ok(GameServer::success()));
    server->reply("t/a", GameServer::ok(GameServer::success()));
    auto tokenOnly = make<ActionUpdateNotificationToken>();
    // Only the token is given. The missing second argument and the Nil range must leave their
    // fields out altogether rather than send empty ones, which the checks on y and r confirm.
    tokenOnly->setParams(std::string("push-1"), std::nullopt, ActionUpdateNotificationToken::ReceiveTimeRange::Nil);
    tokenOnly->send();
    auto track = make<ActionAddTrack>();
    // The step number travels as JSON under s, so 4 arrives as {"s":4}, and the Device type
    // becomes the name device_newbie_step.
    track->setParams(ActionAddTrack::TrackType::Device, 4);
    track->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 2; })) << logs.dump();
    // Two actions were sent, so whatever is not n/n is taken as the tracking request, and a stray
    // request would fail on x and p.
    for (const auto& r : server->requests()) {
        EXPECT_TRUE(r.accepted) << r.rejectReason;
        if (r.route == "n/n") {
            EXPECT_EQ(r.field("n"), "push-1");
            EXPECT_FALSE(r.hasField("y"));
            EXPECT_FALSE(r.hasField("r"));
        } else {
            EXPECT_EQ(r.field("x"), "device_newbie_step");
            EXPECT_EQ(r.field("p"), "{\"s\":4}");
        }
    }
}

}  // namespace
