// The development server's task and daily-reward requests against its player store, over
// HTTPS on loopback with a settable clock: daily missions counted from served requests and
// reset each day, the achievement and newbie chains, the notice flags, the login-bonus chain's
// due rule, the lucky draw's count and run of days, and the side mission's three states.
#include <gtest/gtest.h>

#include "ContentPack.h"
#include "DevServerTestFixture.h"
#include "PlayerStoreStars.h"
#include "net/ActionClaimAchievementReward.h"
#include "net/AchievementData.h"

namespace {

using namespace qbservertest;

// GoogleTest builds a new fixture for each test, so every one starts its own server and clock. The
// server reads `clockNow` through a callback, so assigning to it moves a running server to another
// second or day with no restart. The single-letter request fields are the wire names: "c" and "a"
// pick the route, and "i" asks for state blocks in the same reply.
class QbServerTasksTest : public QbServerGameTest {
protected:
    // A message that starts with "[[" has to be the whole error text, with a log line giving the
    // reason. Any other text, such as "mixes", only has to occur within the error. Both paths read
    // the player's state before and after through requests of their own, which the server serves
    // like any others.
    void tasksRefused(const Player& p, const GameFields& own, const std::string& message) { expectRefusedWithKey(p, own, message); }
    void SetUp() override {
        // The base class sets `clockNow` to its fixed instant and starts the server, so the move
        // to noon has to come after it. The division drops the time of day and 12 * 3600 adds
        // 43200 seconds. The device's clock keeps the base instant; `playAs` later gives the
        // client its difference from the server.
        QbServerGameTest::SetUp();
        // Noon of a day, so a test's few seconds never cross the daily reset.
        clockNow = (clockNow / 86400) * 86400 + 12 * 3600;
    }
    // `key` names the id column, so one lookup serves both the daily missions and the
    // achievements. A missing row records a failure with the whole list and gives back an empty
    // object, which lets the test go on to its other checks.
    Value mission(const Value& list, const char* key, int id) {
        for (const auto& m : list)
            if (m[key] == id) return m;
        ADD_FAILURE() << "no row " << id << " in " << list.dump();
        return Value::object();
    }
    Value daily(const Player& p) { return info(p.token, R"({"up":{"type":1},"um":[]})")["um"]; }
    // The notice flags stand beside "i" in the reply and not inside it, so `info`, which returns
    // only the "i" part, can't be used here.
    Value noticeOf(const Player& p) { return call({{"i", R"({"us":[]})"}}, p.token).body["notice"]; }
    int64_t creditOf(const Player& p) { return info(p.token, R"({"us":[]})")["us"]["credit"].get<int64_t>(); }
};

TEST_F(QbServerTasksTest, DailyMissionsCountServedRequestsAndResetAtTheDailyReset) {
    Player p = newPlayer("Vega");
    Value list = daily(p);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(mission(list, "mission_id", 1)["completed"], 1) << "logging in is done by any request";
    EXPECT_EQ(mission(list, "mission_id", 2)["completed"], 0);
    // Mission 1 is done but unclaimed, and that alone raises the flag.
    EXPECT_EQ(noticeOf(p)["q"], 1);
    tasksRefused(p, {{"c", "q"}, {"a", "g"}, {"v", "2"}}, "[[popup_task_not_done]]");
    ASSERT_TRUE(call({{"c", "s"}, {"a", "d"}, {"s", "101"}}, p.token).ok());
    list = daily(p);
    EXPECT_EQ(mission(list, "mission_id", 2)["completed"], 1);
    EXPECT_EQ(mission(list, "mission_id", 2)["progress"], 1);
    // The balance is read before the claim, and the claim asks for "us" in its own reply, so the
    // 30 coins are checked against the state straight after the payment with no request in
    // between.
    const int64_t coins = coinOf(p);
    GameReply claim = call({{"c", "q"}, {"a", "g"}, {"v", "2"}, {"i", R"({"us":[]})"}}, p.token);
    ASSERT_TRUE(claim.ok()) << claim.text;
    EXPECT_EQ(claim.body["reward"]["reward"], (Value{{"coin", 30}}));
    EXPECT_EQ(claim.body["i"]["us"]["coin"].get<int64_t>(), coins + 30);
    tasksRefused(p, {{"c", "q"}, {"a", "g"}, {"v", "2"}}, "[[popup_reward_claimed]]");
    ASSERT_TRUE(call({{"c", "q"}, {"a", "g"}, {"v", "1"}}, p.token).ok());
    EXPECT_EQ(noticeOf(p)["q"], 0) << "nothing left to claim today";
    // The next day: the counts and the claims start over.
    clockNow = clockNow + 86400;
    // This request is itself the new day's first, so mission 1 is done again while its claim is
    // gone. That is why the flag checked at the end returns to 1 with nothing else played.
    list = daily(p);
    EXPECT_EQ(mission(list, "mission_id", 2)["completed"], 0);
    EXPECT_EQ(mission(list, "mission_id", 2)["claimed"], 0);
    EXPECT_EQ(mission(list, "mission_id", 1)["claimed"], 0);
    EXPECT_EQ(noticeOf(p)["q"], 1);
}

// `signedFields` is called once for each request and the result posted repeatedly, because `call`
// would take a new "ts" every time and the copies would no longer be equal. The list must be
// answered afresh on each copy, while the claim must be answered from its first reply.
TEST_F(QbServerTasksTest, EqualListRequestsInOneSecondEachReadTheStateAsItIsButAClaimSentAgainPaysOnce) {
    Player p = newPlayer("Vega");
    // Two screens asking for the day's missions in one second sign alike, around a claim.
    const GameFields list = signedFields({{"i", R"({"up":{"type":1},"um":[]})"}}, p.token);
    GameReply before = postSigned(list);
    ASSERT_TRUE(before.ok()) << before.text;
    EXPECT_EQ(mission(before.body["i"]["um"], "mission_id", 1)["claimed"], 0);
    const int64_t coins = coinOf(p);
    const GameFields claim = signedFields({{"c", "q"}, {"a", "g"}, {"v", "1"}}, p.token);
    GameReply paid = postSigned(claim);
    ASSERT_TRUE(paid.ok()) << paid.text;
    // Clearing the log here limits the "request i:" check below to the three repeated reads,
    // leaving out what the requests before them wrote.
    clearLog();
    for (int read = 0; read < 3; ++read) {
        SCOPED_TRACE(read);
        GameReply after = postSigned(list);
        ASSERT_TRUE(after.ok()) << after.status << " " << after.text;
        // The first answer to these same bytes said 0. A server that replayed replies for reads as
        // it does for claims would still say 0 here.
        EXPECT_EQ(mission(after.body["i"]["um"], "mission_id", 1)["claimed"], 1);
    }
    EXPECT_FALSE(logged("request i:")) << logText();
    // The claim's re-send is the client's own, for a reply it lost: the first reply, paid once.
    GameReply again = postSigned(claim);
    // The whole text is compared, so the second answer has to be the stored reply itself and not a
    // new success with the same reward.
    EXPECT_EQ(again.text, paid.text);
    EXPECT_TRUE(logged("request q/g sent again: answered with its first reply")) << logText();
    EXPECT_EQ(coinOf(p), coins + paid.body["reward"]["reward"].value("coin", 0));
}

TEST_F(QbServerTasksTest, ThePaymentBonusIsOpenOnceAndClaimedOnce) {
    Player p = newPlayer("Vega");
    const Value up = info(p.token, R"({"up":{"type":1},"um":[]})")["up"];
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0]["completed"], 1);
    EXPECT_EQ(up[0]["claimed"], 0);
    const int64_t credit = creditOf(p);
    ASSERT_TRUE(call({{"c", "p"}, {"a", "g"}, {"k", "1"}}, p.token).ok());
    EXPECT_EQ(creditOf(p), credit + 10);
    tasksRefused(p, {{"c", "p"}, {"a", "g"}, {"k", "1"}}, "[[popup_reward_claimed]]");
    EXPECT_EQ(info(p.token, R"({"up":{"type":1}})")["up"][0]["claimed"], 1);
}

TEST_F(QbServerTasksTest, AchievementChainsUnlockStepByStepAndTheClaimNamesTheNextStep) {
    Player p = newPlayer("Vega");
    // The "s" and "m" members choose which achievements are listed. With "s" set, the reply holds
    // one row for each chain, five in all, showing the step the player is at.
    Value ua = info(p.token, R"({"ua":{"s":1,"m":0}})")["ua"];
    ASSERT_EQ(ua.size(), 5u) << ua.dump();
    // "unlocked" is reached: nothing is before the first extraction.
    EXPECT_EQ(mission(ua, "achievement_id", 90001)["unlocked"], 0);
    EXPECT_EQ(mission(ua, "achievement_id", 90001)["progress"], 0);
    EXPECT_EQ(noticeOf(p)["a"], 0);
    tasksRefused(p, {{"c", "a"}, {"a", "g"}, {"l", "[90001]"}}, "[[popup_achievement_locked]]");
    GameReply started = call({{"c", "s"}, {"a", "e"}, {"s", "101"}, {"p", "0"}}, p.token);
    ASSERT_TRUE(started.ok()) << started.text;
    EXPECT_EQ(noticeOf(p)["a"], 1) << "a step is claimable";
    EXPECT_EQ(mission(info(p.token, R"({"ua":{"s":1,"m":0}})")["ua"], "achievement_id", 90001)["unlocked"], 1);
    // The client's own claim: the reward and the next step.
    playAs(p);
    // `setParams` stamps the request with the client's idea of the server's time, so `playAs` has
    // to run before it. It also stores the token the request is signed in with.
    auto claim = std::make_shared<ActionClaimAchievementReward>();
    claim->setParams({90001});
    ASSERT_TRUE(send(claim).ok);
    ASSERT_TRUE(claim->nextAchievementData);
    EXPECT_EQ(claim->nextAchievementData->id, 90002);
    EXPECT_FALSE(claim->nextAchievementData->unlocked) << "three extractions reach it";
    EXPECT_EQ(claim->nextAchievementData->step, 3);
    // The claim moved the chain on to 90002, which needs three extractions and has one, so no step
    // is left to claim and the flag falls back to 0.
    EXPECT_EQ(noticeOf(p)["a"], 0);
    tasksRefused(p, {{"c", "a"}, {"a", "g"}, {"l", "[90001]"}}, "[[popup_reward_claimed]]");
    // Although 90001 is already claimed, the expected message is the one about mixing, so the list
    // is judged as a whole before its entries are looked at one by one.
    tasksRefused(p, {{"c", "a"}, {"a", "g"}, {"l", "[90001,1011]"}}, "mixes");
    // The maps' achievements keep their own list.
    EXPECT_TRUE(info(p.token, R"({"ua":{"m":1}})")["ua"].is_object());
}

TEST_F(QbServerTasksTest, TheNewbieChainLeadsToItsScreensAndPaysEachStepOnce) {
    Player p = newPlayer("Vega");
    Value ua = info(p.token, R"({"ua":{"n":1}})")["ua"];
    ASSERT_EQ(ua.size(), 3u);
    const char* redirects[] = {"constellation", "hero_summon", "lobby"};
    // "extra" is a string that holds JSON of its own, so it needs a second parse before its
    // members can be read.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Value::parse(ua[i]["extra"].get<std::string>())["incomplete_redirect"], redirects[i]);
    tasksRefused(p, {{"c", "a"}, {"a", "g"}, {"v", "91001"}}, "[[popup_task_not_done]]");
    ASSERT_TRUE(call({{"c", "s"}, {"a", "d"}, {"s", "101"}}, p.token).ok());
    GameReply claim = call({{"c", "a"}, {"a", "g"}, {"v", "91001"}}, p.token);
    ASSERT_TRUE(claim.ok()) << claim.text;
    EXPECT_EQ(claim.body["reward"]["reward"], (Value{{"coin", 100}}));
    tasksRefused(p, {{"c", "a"}, {"a", "g"}, {"v", "91001"}}, "[[popup_reward_claimed]]");
    // A new player's kit holds spare heroes; with only the team's heroes left the player holds
    // fewer than three.
    const std::string acc = std::to_string(p.id);
    // The rows are deleted straight in the store, behind the running server, so the next list has
    // to count the heroes held now. Each IS NOT NULL matters: in SQL, NOT IN against a set holding
    // a NULL is never true, so one empty team place would make this delete nothing.
    sql("DELETE FROM hero WHERE account_id = " + acc +
        " AND user_hero_id NOT IN (SELECT leader FROM team WHERE account_id = " + acc +
        " AND leader IS NOT NULL UNION SELECT member_1 FROM team WHERE account_id = " + acc +
        " AND member_1 IS NOT NULL UNION SELECT member_2 FROM team WHERE account_id = " + acc +
        " AND member_2 IS NOT NULL UNION SELECT member_3 FROM team WHERE account_id = " + acc + " AND member_3 IS NOT NULL)");
    ua = info(p.token, R"({"ua":{"n":1}})")["ua"];
    EXPECT_EQ(ua[0]["claimed"], 1);
    EXPECT_EQ(ua[1]["unlocked"], 0) << "three heroes reach it";
    EXPECT_EQ(ua[2]["unlocked"], 0) << "after the step before it";
}

TEST_F(QbServerTasksTest, TheLoginBonusIsDueByTheChainsIntervalsAfterTheLastClaim) {
    Player p = newPlayer("Vega");
    EXPECT_EQ(info(p.token, R"({"ub":[]})")["ub"], (Value{{"last_claim_id", 0}, {"last_claim_ts", 0}}));
    const int64_t coins = coinOf(p);
    GameReply first = call({{"c", "u"}, {"a", "g"}, {"i", R"({"ub":[]})"}}, p.token);
    ASSERT_TRUE(first.ok()) << "reward 1 is due at once for a new player: " << first.text;
    EXPECT_EQ(first.body["reward"]["reward"], (Value{{"coin", 100}}));
    EXPECT_EQ(first.body["i"]["ub"]["last_claim_id"], 1);
    EXPECT_EQ(first.body["i"]["ub"]["last_claim_ts"].get<int64_t>(), clockNow.load());
    EXPECT_EQ(coinOf(p), coins + 100);
    // The first claim's interval is 60 seconds and its end is inclusive: 59 seconds after the
    // claim is refused, and one second more is accepted. The refusal in between must not restart
    // the wait.
    clockNow = clockNow + 59;
    tasksRefused(p, {{"c", "u"}, {"a", "g"}}, "[[popup_login_bonus_not_due]]");
    clockNow = clockNow + 1;
    const int64_t credit = creditOf(p);
    ASSERT_TRUE(call({{"c", "u"}, {"a", "g"}}, p.token).ok());
    EXPECT_EQ(creditOf(p), credit + 2);
    // After the last reward the chain starts again at 1.
    sql("UPDATE daily_login_bonus SET last_claim_id = 42, last_claim_ts = 0 WHERE account_id = " + std::to_string(p.id));
    // The last claim was set to time 0, so any interval has long passed and the claim tests only
    // the step from reward 42 back to 1.
    GameReply wrapped = call({{"c", "u"}, {"a", "g"}, {"i", R"({"ub":[]})"}}, p.token);
    ASSERT_TRUE(wrapped.ok()) << wrapped.text;
    EXPECT_EQ(wrapped.body["i"]["ub"]["last_claim_id"], 1);
    // An energy reward past the cap is refused: reward 3 is 5 energy.
    sql("UPDATE daily_login_bonus SET last_claim_id = 2, last_claim_ts = 0 WHERE account_id = " + std::to_string(p.id));
    // 118 + 5 = 123, above the cap of 120. The reward is already due, since the last claim was put
    // at time 0, so energy is the only ground for refusal.
    sql("UPDATE profile SET energy = 118 WHERE account_id = " + std::to_string(p.id));
    tasksRefused(p, {{"c", "u"}, {"a", "g"}}, "[[popup_energy_limit]]");
}

// The content serves no hero chest today, and its energy cap equals the old fixed one: a chain
// whose first reward is a chest of two heroes, an item row of type 3 for it, and a lower cap.
TEST_F(QbServerTasksTest, TheLoginBonusClaimChecksAHeroChestAgainstTheHeroLimitAndTheContentsEnergyCap) {
    // Stops the test as soon as the content has a chest row of its own, because the row made up
    // below would then no longer be the only one of its type.
    for (const auto& row : qbserver::ContentPack::itemRows())
        ASSERT_NE(row["type"], 3) << "the content now serves a hero chest: " << row.dump();
    Player p = newPlayer("Vega");
    qbserver::StarStore::LoginBonusContent content = qbserver::StarStore::packLoginBonusContent();
    ASSERT_EQ(content.maxEnergy, 120) << "the content's \"user_max_energy\"";
    // The reward names an item only by id, so the chest needs a row here for the claim to find
    // that its type is 3.
    content.items.push_back(Value{{"item_id", 300001}, {"type", 3}, {"subtype", 1}});
    content.list["1"]["reward"] = Value{{"item", {{"300001", 2}}}};
    // An interval of 0 makes reward 2 due at once after reward 1, so the energy checks need no
    // move of the clock.
    content.list["2"] = Value{{"interval", 0}, {"reward", {{"energy", 5}}}};
    content.maxEnergy = 100;
    server->stars().useLoginBonusContent(content);
    const int64_t heroes = info(p.token, R"({"uh":[]})")["uh"].size();
    const Value before = info(p.token, R"({"ub":[]})")["ub"];
    // Two heroes need two free places. With a limit of `heroes` + 1 only one fits and the claim is
    // refused; with `heroes` + 2 they fit exactly and it goes through.
    setProfile(p, "hero_limit = " + std::to_string(heroes + 1));
    tasksRefused(p, {{"c", "u"}, {"a", "g"}}, "[[popup_add_hero_limit_confirm]]");
    EXPECT_EQ(info(p.token, R"({"ub":[]})")["ub"], before) << "a refused claim moves the chain on by nothing";
    setProfile(p, "hero_limit = " + std::to_string(heroes + 2));
    GameReply chest = call({{"c", "u"}, {"a", "g"}, {"i", R"({"ub":[]})"}}, p.token);
    ASSERT_TRUE(chest.ok()) << chest.text;
    EXPECT_EQ(chest.body["i"]["ub"]["last_claim_id"], 1);
    // 96 + 5 passes the content's cap of 100 (not the old fixed 120); 95 + 5 reaches it.
    setProfile(p, "energy = 96");
    tasksRefused(p, {{"c", "u"}, {"a", "g"}}, "[[popup_energy_limit]]");
    // 95 + 5 = 100 equals the cap and is allowed. The refusal before it left reward 2 unclaimed,
    // so this is the same claim tried again.
    setProfile(p, "energy = 95");
    GameReply energy = call({{"c", "u"}, {"a", "g"}, {"i", R"({"us":[]})"}}, p.token);
    ASSERT_TRUE(energy.ok()) << energy.text;
}

TEST_F(QbServerTasksTest, TheLuckyDrawIsFreeOnceADayThenPricedAndCountsTheRunOfDays) {
    Player p = newPlayer("Vega");
    Value ul = info(p.token, R"({"ul":[]})")["ul"];
    // The server's own draw date is sent back as "k" with each draw, and a draw naming another day
    // is refused as stale. After every change of day the test therefore reads it again.
    const std::string today = ul["draw_date"].get<std::string>();
    EXPECT_EQ(ul["today_draw_count"], 0);
    EXPECT_EQ(ul["max_draw_count"], 3);
    EXPECT_EQ(ul["consecutive_day"], 0);
    // The two lists run in parallel: the drawn `reward_index` points to the same place in both,
    // which the asset check below relies on.
    EXPECT_EQ(ul["reward"].size(), ul["asset"].size());
    tasksRefused(p, {{"c", "u"}, {"a", "d"}, {"k", "1999-01-01"}}, "[[popup_draw_stale]]");
    // Ten credits pay exactly for the two priced draws at 5 each, so a charge for the first draw
    // would leave too little for the last unless a prize made up for it.
    sql("UPDATE profile SET credit = 10 WHERE account_id = " + std::to_string(p.id));
    GameReply first = call({{"c", "u"}, {"a", "d"}, {"k", today}, {"i", R"({"us":[]})"}}, p.token);
    ASSERT_TRUE(first.ok()) << first.text;
    EXPECT_EQ(first.body["today_draw_count"], 1);
    EXPECT_EQ(first.body["next_requirement"], (Value{{"credit", 5}}));
    // A drawn prize may be credit itself: the first draw costs nothing, whatever it won.
    int64_t won = first.body["reward"].value("credit", int64_t{0});
    EXPECT_EQ(first.body["i"]["us"]["credit"], 10 + won) << "the day's first draw is free";
    const int index = first.body["reward_index"].get<int>();
    EXPECT_EQ(first.body["reward_asset"], ul["asset"][index]);
    EXPECT_EQ(info(p.token, R"({"ul":[]})")["ul"]["consecutive_day"], 1);
    for (int i = 0; i < 2; ++i) {
        GameReply again = call({{"c", "u"}, {"a", "d"}, {"k", today}}, p.token);
        ASSERT_TRUE(again.ok()) << again.text;
        won += again.body["reward"].value("credit", int64_t{0});
    }
    // Prizes may pay credit back, so `won` adds up all three draws. With no credit won the balance
    // is 10 - 10 = 0.
    EXPECT_EQ(creditOf(p), 10 - 2 * 5 + won);
    tasksRefused(p, {{"c", "u"}, {"a", "d"}, {"k", today}}, "[[popup_draw_limit]]");
    // The next day: the count resets and the run goes on; a skipped day starts it again.
    clockNow = clockNow + 86400;
    ul = info(p.token, R"({"ul":[]})")["ul"];
    EXPECT_EQ(ul["today_draw_count"], 0);
    ASSERT_TRUE(call({{"c", "u"}, {"a", "d"}, {"k", ul["draw_date"].get<std::string>()}}, p.token).ok());
    EXPECT_EQ(info(p.token, R"({"ul":[]})")["ul"]["consecutive_day"], 2);
    // The draws so far fell on two days in a row. Moving on by two days leaves one day without a
    // draw, so the run reads 0 even before the next draw and 1 after it.
    clockNow = clockNow + 2 * 86400;
    ul = info(p.token, R"({"ul":[]})")["ul"];
    EXPECT_EQ(ul["consecutive_day"], 0);
    ASSERT_TRUE(call({{"c", "u"}, {"a", "d"}, {"k", ul["draw_date"].get<std::string>()}}, p.token).ok());
    EXPECT_EQ(info(p.token, R"({"ul":[]})")["ul"]["consecutive_day"], 1);
}

TEST_F(QbServerTasksTest, TheSameSeedDrawsTheSamePrize) {
    Player p = newPlayer("Vega");
    const std::string today = info(p.token, R"({"ul":[]})")["ul"]["draw_date"].get<std::string>();
    GameReply a = call({{"c", "u"}, {"a", "d"}, {"k", today}}, p.token);
    ASSERT_TRUE(a.ok());
    // Removing the rows makes the second request the day's first draw again. The server isn't
    // restarted in between, so the prize has to follow from the seed and the stored state, not
    // from how many draws the process has made.
    sql("DELETE FROM daily_lucky_draw");
    GameReply b = call({{"c", "u"}, {"a", "d"}, {"k", today}}, p.token);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(a.body["reward_index"], b.body["reward_index"]);
}

TEST_F(QbServerTasksTest, TheSideMissionWaitsThenCountsItsThreeTasksThenWaitsAgain) {
    Player p = newPlayer("Vega");
    Value ux = info(p.token, R"({"ux":[]})")["ux"];
    EXPECT_LE(ux["assign_ts"].get<int64_t>(), clockNow.load()) << "the first one is assigned at once";
    ASSERT_EQ(ux["task_list"].size(), 3u);
    tasksRefused(p, {{"c", "x"}, {"a", "g"}}, "[[popup_side_mission_not_done]]");
    // Its three tasks: the daily list, a star list and the constellation overview's info.
    (void)info(p.token, R"({"up":{"type":1},"um":[]})");
    (void)info(p.token, R"({"st":{"type":1}})");
    (void)info(p.token, R"({"es":[],"se":[],"fi":[]})");
    ux = info(p.token, R"({"ux":[]})")["ux"];
    for (const auto& t : ux["task_list"]) EXPECT_EQ(t["progress"], t["step"]) << ux.dump();
    const int64_t credit = creditOf(p);
    GameReply claim = call({{"c", "x"}, {"a", "g"}, {"i", R"({"us":[],"ux":[]})"}}, p.token);
    ASSERT_TRUE(claim.ok()) << claim.text;
    EXPECT_EQ(claim.body["reward"]["reward"], (Value{{"coin", 200}, {"credit", 1}}));
    EXPECT_EQ(claim.body["i"]["us"]["credit"].get<int64_t>(), credit + 1);
    // The next mission is assigned 600 seconds ahead. Until then its `assign_ts` lies in the
    // future, and a claim is refused as waiting and not as unfinished.
    EXPECT_EQ(claim.body["i"]["ux"]["assign_ts"].get<int64_t>(), clockNow.load() + 600);
    EXPECT_EQ(claim.body["i"]["ux"]["count"], 2);
    tasksRefused(p, {{"c", "x"}, {"a", "g"}}, "[[popup_side_mission_waiting]]");
    // Waiting: one free refresh, then only the immediate price.
    ASSERT_TRUE(call({{"c", "x"}, {"a", "r"}}, p.token).ok());
    EXPECT_EQ(info(p.token, R"({"ux":[]})")["ux"]["refresh"], 0);
    tasksRefused(p, {{"c", "x"}, {"a", "r"}}, "[[popup_side_mission_waiting]]");
}

// The served requests of an earlier day are kept as one count per route and day: the table of
// single requests holds today's only, and the counts the days and the chains read stay as they were.
TEST_F(QbServerTasksTest, ServedRequestsOfEarlierDaysAreKeptAsDayCountsAndEveryCountStaysTheSame) {
    Player p = newPlayer("Vega");
    sql("UPDATE profile SET credit = 1000 WHERE account_id = " + std::to_string(p.id));
    const Value stars = info(p.token, R"({"st":{"type":1}})")["st"];
    // Four stars are determined in all, three on the first day and one on the next.
    ASSERT_GE(stars.size(), 4u);
    // Each call determines the next star that is valid now.
    size_t next = 0;
    // `next` lives outside the lambda, so each call goes on from the star after the last success.
    // Stars that aren't valid now are passed over, but any other refusal is a failure. ASSERT and
    // FAIL leave only the lambda, and the progress checks after it then show the missing count.
    auto determine = [&](size_t) {
        for (; next < stars.size(); ++next) {
            GameReply r = call({{"c", "s"}, {"a", "d"}, {"s", std::to_string(stars[next]["star_id"].get<int64_t>())}}, p.token);
            if (r.ok()) {
                ++next;
                return;
            }
            ASSERT_EQ(r.body.value("err_msg", ""), "[[popup_star_not_valid]]") << r.text;
        }
        FAIL() << "no valid star left to determine";
    };
    // Achievement 90012 counts determinations over all days, unlike daily mission 2, which counts
    // the same requests for the current day only.
    auto chainProgress = [&] {
        return mission(info(p.token, R"({"ua":{"s":1}})")["ua"], "achievement_id", 90012)["progress"].get<int64_t>();
    };
    for (size_t i = 0; i < 3; ++i) determine(i);
    EXPECT_EQ(chainProgress(), 3);
    // Counts rows on a read-only connection of its own, so it sees what the server has committed.
    // `n` starts at -1, so a query that yields no row can't pass for an empty count.
    auto rowsBefore = [&](int64_t ts) {
        int64_t n = -1;
        sqlite3* db = nullptr;
        sqlite3_open_v2((dataDir + "/players.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM task_served WHERE ts < ?", -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, ts);
        if (sqlite3_step(s) == SQLITE_ROW) n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
        return n;
    };
    const int64_t firstDay = clockNow;
    clockNow = clockNow + 86400;
    ASSERT_TRUE(call({{"c", "u"}, {"a", "g"}}, p.token).ok());  // the next day's first request
    // The query's bound is strict, so the added second takes in rows stamped at `firstDay` itself.
    EXPECT_EQ(rowsBefore(firstDay + 1), 0) << "the earlier day's single requests are still kept";
    EXPECT_EQ(chainProgress(), 3);
    EXPECT_EQ(mission(daily(p), "mission_id", 2)["progress"], 0);
    determine(3);
    // Three from the stored day count and one from today's single request make 4, while the daily
    // mission counts only today's one.
    EXPECT_EQ(chainProgress(), 4);
    EXPECT_EQ(mission(daily(p), "mission_id", 2)["progress"], 1);
    EXPECT_EQ(mission(daily(p), "mission_id", 4)["progress"], 1);
}

TEST_F(QbServerTasksTest, TaskProgressSurvivesARestart) {
    Player p = newPlayer("Vega");
    ASSERT_TRUE(call({{"c", "s"}, {"a", "d"}, {"s", "101"}}, p.token).ok());
    ASSERT_TRUE(call({{"c", "u"}, {"a", "g"}}, p.token).ok());
    const Value before = info(p.token, R"({"um":[],"ub":[],"ua":{"n":1}})");
    // The old server is destroyed before the new one opens the same data folder. The clock belongs
    // to the fixture and stands still, so no reset or interval can account for a difference, and
    // the token from before must still be accepted.
    restartServer();
    const Value after = info(p.token, R"({"um":[],"ub":[],"ua":{"n":1}})");
    EXPECT_EQ(after, before);
}

}  // namespace
