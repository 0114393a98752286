// The mission, achievement and hero growth requests against the development server, over
// HTTPS on loopback: the client's own request classes (their replies read by the client's
// parsers), raw signed posts for refusals and bad input, and the store across a restart.
#include <gtest/gtest.h>

#include <filesystem>

#include "BattleFixtureMission.h"
#include "DevServerTestFixture.h"
#include "battle/BattleRunner.h"
#include "battle/GamePlayStatistics.h"
#include "foundation/DBFileNames.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/LocalSettingData.h"
#include "foundation/SerializationGManager.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Map.h"
#include "net/ActionClaimAchievementReward.h"
#include "net/ActionClaimTurnLimitReward.h"
#include "net/ActionGameContinue.h"
#include "net/ActionGameEnd.h"
#include "net/ActionGameStart.h"
#include "net/ActionGetAchievementList.h"
#include "net/ActionHeroEvolution.h"
#include "net/ActionHeroMerge.h"
#include "net/ActionHeroSwallow.h"
#include "net/ActionHeroUpgrade.h"
#include "net/MissionAchievement.h"
#include "net/Reward.h"
#include "net/SpecialMission.h"
#include "net/ThemeBonus.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/Engine.h"
#include "tutorial/Tuto_Data.h"

namespace {

using namespace qbservertest;

// Shared base for the mission tests and, through its empty subclass, the growth tests. Its helpers
// send raw posts in which "c" and "a" pick the request: "c"="g" with "a" of "s", "e", "r" or "c"
// is a game's start, end, continue or turn limit claim, "c"="a" an achievement claim and "c"="h" a
// hero change. The helpers that read state ask the server anew on each call, so a value fetched
// before a request is a snapshot and does not follow later changes.
class QbServerMissionTest : public QbServerGameTest {
protected:
    // Every block a mission or growth request may change.
    static constexpr const char* kMissionState =
        R"({"us":[],"ui":[],"uh":[],"ut":[],"mp":[],"tp":[],"ua":{"s":0,"m":1}})";

    // Looks through the client's own map table, not the server's, so a test loads the server's
    // content with useServerContent() before calling it. An unknown id records a non-fatal failure
    // and returns null; the test goes on with that null.
    std::shared_ptr<Map> mapRow(int mapId) {
        for (auto& m : DatabaseGManager::GetInstance()->getDataFromDB<Map>(DatabaseGManager::QueryEnum::GetMapList, {}))
            if (m && m->map_id == mapId) return m;
        ADD_FAILURE() << "no map row " << mapId;
        return nullptr;
    }
    // Takes the first team of the "ut" block. The value is 64 bits wide here, while the client's
    // request classes take 32, hence the casts at their setParams() calls.
    int64_t teamOf(const Player& p) { return info(p.token, R"({"ut":[]})")["ut"][0]["user_hero_team_id"].get<int64_t>(); }
    // A server-held player, the helper of every game here.
    int64_t helper(const Player& p) {
        // The helper is picked by its name from the "uf" block, so no account id is fixed here.
        // The lookup costs one more request per call, which is why tests that start several games
        // keep the result.
        const Value uf = info(p.token, R"({"uf":{"r":1}})")["uf"];
        for (const auto& f : uf)
            if (f.value("name", "") == "Orin") return f["account_id"].get<int64_t>();
        // The dumped block shows which accounts were offered instead. The 0 returned after it is
        // no valid lender, so a start that uses it fails as well.
        ADD_FAILURE() << "no server-held helper: " << uf.dump();
        return 0;
    }
    Value us(const Player& p) { return info(p.token, R"({"us":[]})")["us"]; }
    // A raw game start; its game id.
    int64_t start(const Player& p, int mapId) {
        // Uses the player's first team and the helper as lender. The "i" field asks for the "us"
        // block in the same reply.
        GameReply r = call({{"c", "g"}, {"a", "s"}, {"f", std::to_string(helper(p))}, {"h", std::to_string(teamOf(p))},
                            {"m", std::to_string(mapId)}, {"i", R"({"us":[]})"}},
                           p.token);
        EXPECT_TRUE(r.ok()) << r.text;
        // A refused start carries no game id and yields 0 here, after the expectation above has
        // recorded the reply's text. Callers that need a live game can therefore check for a value
        // above 0.
        return r.body.value("user_game_id", int64_t{0});
    }
    // Returns the reply unjudged, so the same helper serves ends that must succeed and ends that
    // must be refused. The explored districts, chests and reward go out as ready JSON text. The
    // default of 12 turns lies within map 101's limit of 30, so a default win also meets the turn
    // limit.
    GameReply end(const Player& p, int64_t game, int mapId, bool win, const std::string& explored, int turns = 12,
                  const std::string& chests = "[]", const std::string& reward = "{}") {
        return call({{"c", "g"}, {"a", "e"}, {"g", std::to_string(game)}, {"m", std::to_string(mapId)}, {"p", explored},
                     {"w", win ? "1" : "0"}, {"l", std::to_string(turns)}, {"u", "1"}, {"o", chests}, {"r", reward}},
                    p.token);
    }
    // A refusal: the failure carries the localisation key, the log says why, nothing changes.
    void expectRefusedKey(const Player& p, const GameFields& own, const std::string& key, const std::string& why) {
        // The snapshot spans all the blocks of kMissionState, so a charge taken before the refusal
        // shows up in the comparison at the end. Energy refills follow clockNow, which stands
        // still here, so the two snapshots cannot differ by a refill.
        Value before = info(p.token, kMissionState);
        GameReply r = call(own, p.token);
        // A refusal travels in the body, not in the HTTP status. A failing ASSERT leaves this
        // helper alone; the calling test carries on with its next line.
        ASSERT_EQ(r.status, 200);
        // The fallback of 1 makes a reply without the flag fail the check instead of passing for a
        // refusal.
        EXPECT_EQ(r.body.value("suc", 1), 0) << r.text;
        EXPECT_EQ(r.body.value("err_msg", ""), key) << r.text;
        // The text may be a fragment of the log line: callers leave out ids or pass just the
        // closing words, as with "is not yours".
        EXPECT_TRUE(logged(why)) << why;
        EXPECT_EQ(info(p.token, kMissionState), before) << "the refused request changed the player's state";
    }
};

// Adds nothing to its base; it gives the growth tests a suite name of their own, to be filtered
// and reported apart from the missions.
class QbServerGrowthTest : public QbServerMissionTest {};

// --- missions ---

TEST_F(QbServerMissionTest, AGameStartDecodesIntoAWholeMapWithItsBossZoneAndTheSameGraphEveryTime) {
    Player p = newPlayer("Mira");
    playAs(p);
    // Has to come before mapRow(), which reads the map table from the client's database.
    useServerContent();
    const int64_t lender = helper(p);
    auto action = std::make_shared<ActionGameStart>();
    action->setParams(static_cast<int32_t>(teamOf(p)), static_cast<int32_t>(lender), mapRow(101));
    ASSERT_TRUE(send(action).ok);
    EXPECT_GT(action->userGameId, 0);
    ASSERT_TRUE(action->map);
    // Fourteen districts together with the loop below, which finds types 1 to 14 all present, mean
    // that map 101 holds exactly one district of each type.
    EXPECT_EQ(action->map->districtDict.size(), 14u);
    std::set<int> types;
    for (const auto& [id, d] : action->map->districtDict) types.insert(static_cast<int>(d->type));
    for (int t = 1; t <= 14; ++t) EXPECT_TRUE(types.count(t)) << "no district of type " << t;
    ASSERT_EQ(action->map->bossZoneList.size(), 1u);
    // Two entries of one half each, adding up to the boss's whole health. Comparing floats for
    // equality works here because 0.5 has an exact binary form.
    EXPECT_EQ(action->map->bossZoneList[0]->bossHpDivideList, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_TRUE(action->map->bossZoneList[0]->enemyWeightPickers.has_value());
    for (const auto& [id, d] : action->map->districtDict) EXPECT_LE(d->neighbourDistrictId.size(), 5u) << id;
    ASSERT_TRUE(action->team);
    EXPECT_TRUE(action->team->teamHeroDict.count(UserHeroTeam::JobRoll::Leader));
    EXPECT_TRUE(action->team->teamHeroDict.count(UserHeroTeam::JobRoll::Friend));
    EXPECT_EQ(action->continueReuireCredits, 30);
    // The energy left after the start reaches the client.
    EXPECT_EQ(stored<User>()->energy, 25);

    // The same start sent twice with a server restart in between. The equal map data must
    // therefore come from something that outlives the process, not from a copy held in memory,
    // while the game ids must still differ. The three starts of this test take 15 of the 30
    // energy.
    GameReply a = call({{"c", "g"}, {"a", "s"}, {"f", std::to_string(lender)}, {"h", std::to_string(teamOf(p))}, {"m", "101"}}, p.token);
    restartServer();
    GameReply b = call({{"c", "g"}, {"a", "s"}, {"f", std::to_string(lender)}, {"h", std::to_string(teamOf(p))}, {"m", "101"}}, p.token);
    ASSERT_TRUE(a.ok() && b.ok()) << a.text << b.text;
    EXPECT_EQ(a.body["map_data"], b.body["map_data"]);
    EXPECT_NE(a.body["user_game_id"], b.body["user_game_id"]);
}

// Most cases take a valid start of map 101 and change one field, so the key in the reply belongs
// to that field. Since no start succeeds before the last line, the refusals leave the player with
// full energy until setProfile() lowers it.
TEST_F(QbServerMissionTest, AStartWithTooLittleEnergyOrAnUncompletedRequiredMapIsRefusedWithNothingCharged) {
    Player p = newPlayer("Mira");
    Player other = newPlayer("Oska");
    const std::string team = std::to_string(teamOf(p)), lender = std::to_string(helper(p));
    expectRefusedKey(p, {{"c", "g"}, {"a", "s"}, {"f", lender}, {"h", team}, {"m", "102"}}, "[[popup_map_locked]]",
                     "map 102 needs map 101 completed first");
    expectRefusedKey(p, {{"c", "g"}, {"a", "s"}, {"f", lender}, {"h", team}, {"m", "201"}}, "[[popup_theme_locked]]",
                     "theme 2 is not open for this player");
    expectRefusedKey(p, {{"c", "g"}, {"a", "s"}, {"f", lender}, {"h", std::to_string(teamOf(other))}, {"m", "101"}},
                     "[[popup_team_not_found]]", "is not yours");
    expectRefusedKey(p, {{"c", "g"}, {"a", "s"}, {"f", std::to_string(other.id)}, {"h", team}, {"m", "101"}},
                     "[[popup_friend_not_found]]", "is neither a friend nor server-held");
    expectRefusedKey(p, {{"c", "g"}, {"a", "s"}, {"f", lender}, {"h", team}, {"m", "364"}}, "[[popup_map_not_found]]",
                     "map 364 is not known");
    // With the timestamp set to the present, the next point is 300 seconds away. An older one
    // would let the refill raise the 4 to 5, and the start would go through.
    setProfile(p, "energy = 4, energy_ts = " + std::to_string(clockNow.load()));  // its refill not due yet
    expectRefusedKey(p, {{"c", "g"}, {"a", "s"}, {"f", lender}, {"h", team}, {"m", "101"}}, "[[popup_not_enough_energy]]",
                     "map 101 takes 5 energy, the player has 4");
    // The energy bonus of theme 4 (x 0.8) makes its map cost 4, as the map node shows it.
    start(p, 401);
    // A cost equal to the stock is accepted: 4 - 4 = 0. The same 4 energy was too little for map
    // 101's cost of 5 just above.
    EXPECT_EQ(us(p)["energy"], 0);
}

TEST_F(QbServerMissionTest, SpentEnergyComesBackOnePointEveryFiveMinutesUpToTheMaximum) {
    Player p = newPlayer("Mira");
    // A due time of 0 stands for "nothing to refill", not for a moment in time; the test meets it
    // again once the energy is back at 30.
    EXPECT_EQ(us(p)["energy_refill_ts"], 0);  // full: no refill due
    // Taken before the start because the refill timer counts from the moment the energy drops
    // below its maximum.
    const int64_t spent = clockNow;
    start(p, 101);
    Value u = us(p);
    EXPECT_EQ(u["energy"], 25);
    EXPECT_EQ(u["energy_refill_ts"], spent + 300);
    // 650 seconds hold two whole passes of 300 and 50 seconds over: 25 + 2 = 27. The next pass
    // falls due at spent + 900, not at now + 300, so the 50 seconds already waited are kept and
    // asking for the state does not push the refill back.
    clockNow += 650;  // two passes
    u = us(p);
    EXPECT_EQ(u["energy"], 27);
    EXPECT_EQ(u["energy_refill_ts"], spent + 900);
    // The client reads the next pass from it.
    Value block{{"us", u}};
    // Takes the block wrapped under its "us" key, as in a server reply, and writes it to the
    // client's stored user, which the next line reads.
    ResponseParserHelper::updateUserInfo(block);
    EXPECT_EQ(stored<User>()->energy_refill_ts, spent + 900);
    // By now 4250 seconds have gone by since the start, or 14 whole passes. 25 + 14 would be 39,
    // so the maximum of 30 cuts it off and the due time returns to 0.
    clockNow += 3600;
    u = us(p);
    EXPECT_EQ(u["energy"], 30);
    EXPECT_EQ(u["energy_refill_ts"], 0);
    // A start on too little energy waits for it.
    setProfile(p, "energy = 4, energy_ts = " + std::to_string(clockNow.load()));
    EXPECT_FALSE(call({{"c", "g"}, {"a", "s"}, {"f", "1"}, {"h", std::to_string(teamOf(p))}, {"m", "101"}}, p.token).ok());
    // Exactly one pass: the point counts at the 300th second itself, bringing 4 to 5, which the
    // start then spends down to 0.
    clockNow += 300;
    EXPECT_GT(start(p, 101), 0);
    EXPECT_EQ(us(p)["energy"], 0);
}

TEST_F(QbServerMissionTest, AWonGameIsCreditedOnceWithLevelUpsByTheLevelTableAndItsProgressOnlyRises) {
    Player p = newPlayer("Mira");
    playAs(p);
    useServerContent();
    // Puts the player 10 short of the 100 that level 1 needs, so that the 40 from the win carry
    // over a level boundary.
    setProfile(p, "exp = 90");
    const Value before = us(p);
    const int64_t game = start(p, 101);

    // The client's own game end; its reward report is the server's own here.
    playAs(p);
    auto statistics = std::make_shared<GamePlayStatistics>();
    // Matches what the server reckons for this game, 100 + 2 × 10. A different figure would leave
    // the "reported the reward" line in the log, whose absence is checked further down.
    auto reported = std::make_shared<Reward>(std::make_shared<Value>(Value{{"coin", 120}}));
    auto action = std::make_shared<ActionGameEnd>();
    // The client's class takes districts as a list and the empty braces as the opened chests.
    // Twelve turns stay within the limit of 30, so the win also counts for the turn limit
    // achievement.
    action->setParams(static_cast<int32_t>(game), 101, {1, 2, 3, 4}, {}, reported, 12, true, true, statistics,
                      static_cast<int32_t>(teamOf(p)), static_cast<int32_t>(helper(p)), 2, 10);
    ASSERT_TRUE(send(action).ok);
    // The map's 100 coins and fights 2 and 4's 10 each (coin district 3 pays only on a district
    // walk, and no walk shares the pool out); 40 exp on 90.
    EXPECT_EQ(stored<User>()->coin, before["coin"].get<int64_t>() + 120);
    // 90 + 40 = 130 exp; level 1 takes 100 of it, which leaves level 2 with 30 and a next
    // threshold of 200. The exp value counts within the level, not over the hero's or player's
    // whole life.
    EXPECT_EQ(stored<User>()->level, 2);
    EXPECT_EQ(stored<User>()->exp, 30);
    EXPECT_EQ(stored<User>()->level_up_exp, 200);
    EXPECT_TRUE(action->challengeSuccess);
    EXPECT_EQ(action->completedAchievementCount, 2);  // won, and within the turn limit
    // The lent hero's owner comes back with the game's end so that the client can name the last
    // helper; it has to be the account the game was started with.
    ASSERT_TRUE(action->lastGameFriend);
    EXPECT_EQ(action->lastGameFriend->accountId, helper(p));
    EXPECT_FALSE(logged("reported the reward"));
    // The team's hero gained its active skill's experience.
    EXPECT_EQ(info(p.token, R"({"uh":[]})")["uh"][0]["active_skill_exp"], 10);

    // Exploration counts fights and nothing else: districts 1 and 3 were visited too, but neither
    // raises the share nor enters its divisor.
    Value mp = info(p.token, R"({"mp":[],"tp":[]})");
    ASSERT_EQ(mp["mp"].size(), 1u);
    EXPECT_DOUBLE_EQ(mp["mp"][0]["exploration"].get<double>(), 2.0 / 3.0);  // fights 2 and 4 of 2, 4 and 7
    EXPECT_EQ(mp["tp"], Value::parse(R"([{"theme_id":1,"progress":[101]}])"));

    // A replayed end is refused and pays nothing.
    expectRefusedKey(p, {{"c", "g"}, {"a", "e"}, {"g", std::to_string(game)}, {"m", "101"}, {"p", "[1,2]"}, {"w", "1"}, {"l", "3"}},
                     "[[popup_game_already_ended]]", "game " + std::to_string(game) + " has already ended");

    // The next game explores every fight; a later, poorer one keeps the best.
    ASSERT_TRUE(end(p, start(p, 101), 101, true, "[1,2,3,4,5,6,7,8,9]").ok());
    // Explores one fight of the three, which alone would give 1/3. The stored share must stay at
    // the 1.0 of the game before.
    ASSERT_TRUE(end(p, start(p, 101), 101, true, "[1,2]").ok());
    mp = info(p.token, R"({"mp":[]})");
    EXPECT_DOUBLE_EQ(mp["mp"][0]["exploration"].get<double>(), 1.0);
    // The completed map opens the next one.
    EXPECT_GT(start(p, 102), 0);
    // The login blocks read by the client's parser.
    Value state = info(p.token, R"({"mp":[],"tp":[]})");
    // No expectation follows: the line passes as long as the parser takes the "mp" and "tp" blocks
    // without throwing.
    ResponseParserHelper::handleLoginUserData(state);
}

TEST_F(QbServerMissionTest, AForgedRewardIsIgnoredWithALogLineAndALossGainsNothing) {
    Player p = newPlayer("Mira");
    const int64_t coin = coinOf(p);
    // Districts 1 and 2 hold one fight, so the win is worth 100 + 10 = 110 coins and no credits,
    // whatever the report claims. The end itself still succeeds; a wrong report is not a reason
    // for refusal.
    GameReply won = end(p, start(p, 101), 101, true, "[1,2]", 12, "[]", R"({"coin":99999,"credit":500})");
    ASSERT_TRUE(won.ok()) << won.text;
    // The payout sits two levels deep, an object "reward" within the "reward" block.
    EXPECT_EQ(won.body["reward"]["reward"]["coin"], 110);
    EXPECT_EQ(coinOf(p), coin + 110);
    EXPECT_EQ(us(p)["credit"], 10);
    EXPECT_TRUE(logged("reported the reward {\"coin\":99999,\"credit\":500}"));

    const Value before = info(p.token, kMissionState);
    const int64_t lost = start(p, 101);
    // Taken between start and end, because the start has already charged its energy. Comparing the
    // loss with the earlier snapshot would mix that charge with what the end does.
    Value afterStart = info(p.token, kMissionState);
    GameReply loss = end(p, lost, 101, false, "[1,2,4]");
    ASSERT_TRUE(loss.ok()) << loss.text;
    // The loss took 12 turns, inside the limit, and yet offers no turn limit reward: that needs a
    // win as well.
    EXPECT_EQ(loss.body["turn_limit_reward"], 0);
    EXPECT_EQ(info(p.token, kMissionState), afterStart);  // only the start's energy went
    EXPECT_EQ(afterStart["us"]["energy"], before["us"]["energy"].get<int>() - 5);
    // A lost game is closed: no second end, no continue, no claim.
    EXPECT_FALSE(end(p, lost, 101, true, "[1,2]").ok());
    EXPECT_FALSE(call({{"c", "g"}, {"a", "r"}, {"g", std::to_string(lost)}, {"m", "101"}}, p.token).ok());
}

TEST_F(QbServerMissionTest, AContinueIsRefusedWithTooFewCreditsAndChargedOtherwise) {
    Player p = newPlayer("Mira");
    // One game serves the whole test. The refused continue must leave it open, or the paid
    // continue further down would have nothing to act on.
    const int64_t game = start(p, 101);
    expectRefusedKey(p, {{"c", "g"}, {"a", "r"}, {"g", std::to_string(game)}, {"m", "101"}}, "[[popup_not_enough_credit]]",
                     "a continue costs 30 credits, the player has 10");
    setProfile(p, "credit = 50");
    playAs(p);
    auto action = std::make_shared<ActionGameContinue>();
    action->setParams(static_cast<int32_t>(game), 101);
    ASSERT_TRUE(send(action).ok);
    // The price for a further continue, sent back with the reply. It stays at 30 after this first
    // one, and 50 - 30 leaves the 20 credits checked next.
    EXPECT_EQ(action->continueReuireCredits, 30);
    EXPECT_EQ(stored<User>()->credit, 20);
    EXPECT_EQ(us(p)["credit"], 20);
    // Another player's game is no game of this one's.
    Player other = newPlayer("Oska");
    // The second player has 10 credits, too few for a continue as well, so this key shows that
    // ownership is checked before the price. The player is told that the game was not found; that
    // it belongs to someone else stands in the log alone.
    expectRefusedKey(other, {{"c", "g"}, {"a", "r"}, {"g", std::to_string(game)}, {"m", "101"}}, "[[popup_game_not_found]]",
                     "game " + std::to_string(game) + " is not yours");
}

TEST_F(QbServerMissionTest, TheTurnLimitRewardIsClaimedOnceWithTheSameIndexForOneSeed) {
    // The client keeps the address of its first server: after the restart below the claim
    // goes out as a raw post.
    auto claimFirstGame = [&](bool byClient, int& drawn, Value& reward) {
        // Each call makes the same moves in the same order, a slow win and then a quick one, so
        // that both servers draw for the same game. Another game started or ended in one branch
        // alone would make the two draws incomparable.
        Player p = newPlayer("Mira");
        const int64_t slow = start(p, 101);
        // 31 turns is one past the limit, and 30 in the next game meets it: the bound is
        // inclusive. The fallback of -1 keeps a missing field apart from a true 0.
        ASSERT_EQ(end(p, slow, 101, true, "[1,2]", 31).body.value("turn_limit_reward", -1), 0);
        expectRefusedKey(p, {{"c", "g"}, {"a", "c"}, {"g", std::to_string(slow)}, {"m", "101"}}, "[[popup_turn_limit_not_met]]",
                         "did not win within the turn limit");
        const int64_t game = start(p, 101);
        ASSERT_EQ(end(p, game, 101, true, "[1,2]", 30).body.value("turn_limit_reward", -1), 1);
        // Both branches fill drawn and reward from the same two parts of the reply, once through
        // the client's parser and once from the raw body.
        if (byClient) {
            playAs(p);
            auto claim = std::make_shared<ActionClaimTurnLimitReward>();
            claim->setParams(static_cast<int32_t>(game), 101);
            Outcome claimed = send(claim);
            ASSERT_TRUE(claimed.ok) << claimed.code << " " << claimed.message;
            drawn = claim->drawnRewardIdx;
            ASSERT_TRUE(claim->rewardClaimed && claim->rewardClaimed->rewardDict);
            // Copies the dictionary out, since the claim and what it holds go away at the end of
            // this branch.
            reward = *claim->rewardClaimed->rewardDict;
        } else {
            GameReply r = call({{"c", "g"}, {"a", "c"}, {"g", std::to_string(game)}, {"m", "101"}}, p.token);
            ASSERT_TRUE(r.ok()) << r.text;
            drawn = r.body["drawn"].get<int>();
            reward = r.body["reward"]["reward"];
        }
        // Runs for both branches, so a claim made by raw post closes the reward just as the
        // client's does.
        expectRefusedKey(p, {{"c", "g"}, {"a", "c"}, {"g", std::to_string(game)}, {"m", "101"}}, "[[popup_reward_claimed]]",
                         "has been claimed");
    };
    // Starts at -1, which is no index. An ASSERT failing within the lambda returns from the lambda
    // alone, and the range check below then stops the test.
    int first = -1, second = -1;
    Value firstReward, secondReward;
    claimFirstGame(true, first, firstReward);
    ASSERT_GE(first, 0);
    // There are three rewards to draw from, so the index must lie in 0 to 2; it is used to look
    // into the list below and must be checked first.
    ASSERT_LT(first, 3);
    const Value turnLimitRewards = Value::parse(R"([{"coin":50},{"item":{"100001":1}},{"credit":1}])");
    EXPECT_EQ(firstReward, turnLimitRewards[static_cast<size_t>(first)]);
    // A new server with the same seed draws the same index for the same game.
    // (its key and certificate copied, so the client's pins still hold).
    server.reset();
    // A fresh directory gives the second server an empty store, so the player and the games are
    // created from nothing once more.
    const std::string again = tempDir() + "/server-again";
    std::filesystem::create_directories(again);
    // Replacing, rather than adding, sets the directory to exactly read, write and enter for the
    // owner, whatever the umask left on it for others.
    std::filesystem::permissions(again, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    // Needs the target's parent, created above. Just the tls folder is taken over; copying the
    // whole directory would bring along the first run's player and games.
    std::filesystem::copy(dataDir + "/tls", again + "/tls", std::filesystem::copy_options::recursive);
    // Must be set before startServer(), which takes its directory from this member.
    dataDir = again;
    startServer();
    claimFirstGame(false, second, secondReward);
    EXPECT_EQ(second, first);
    EXPECT_EQ(secondReward, firstReward);
}

// --- achievements ---

TEST_F(QbServerMissionTest, AMapAchievementIsClaimableAfterTheGameThatMeetsItAndClaimedOnce) {
    Player p = newPlayer("Mira");
    // Two refusals that must stay apart: an id that exists but is not reached yet, and an id that
    // no achievement has.
    expectRefusedKey(p, {{"c", "a"}, {"a", "g"}, {"l", "[1011]"}}, "[[popup_achievement_locked]]", "achievement 1011 is not reached yet");
    expectRefusedKey(p, {{"c", "a"}, {"a", "g"}, {"l", "[4242]"}}, "[[popup_achievement_not_found]]", "achievement 4242 is not known");
    // One fight of three and 40 turns against a limit of 30: the win meets 1011, but neither 1012
    // nor 1013.
    ASSERT_TRUE(end(p, start(p, 101), 101, true, "[1,2]", 40).ok());  // won, not fully explored, too slow

    playAs(p);
    auto list = std::make_shared<ActionGetAchievementList>();
    list->setParams(0, 1);
    ASSERT_TRUE(send(list).ok);
    std::map<int, bool> unlocked;
    // The list also covers other maps, so it is narrowed to map 101. Comparing the collected map
    // as a whole then catches a missing or an extra achievement as well as a wrong flag.
    for (const auto& a : list->userMissionAchievementList)
        if (a->map_id == 101) unlocked[a->id] = a->unlocked;
    EXPECT_EQ(unlocked, (std::map<int, bool>{{1011, true}, {1012, false}, {1013, false}}));

    // Read after the game, whose own coins would otherwise be counted into the achievement's 50.
    const int64_t coin = coinOf(p);
    auto claim = std::make_shared<ActionClaimAchievementReward>();
    claim->setParams({1011});
    ASSERT_TRUE(send(claim).ok);
    ASSERT_EQ(claim->claimedRewardList.size(), 1u);
    // The first check asks the server, the second reads the client's stored user: the claim's
    // reply has to bring the client up to date without a further request.
    EXPECT_EQ(coinOf(p), coin + 50);
    EXPECT_EQ(stored<User>()->coin, coin + 50);
    expectRefusedKey(p, {{"c", "a"}, {"a", "g"}, {"l", "[1011]"}}, "[[popup_reward_claimed]]", "achievement 1011 has been claimed");
    // A claim of two where one is not reached pays neither.
    ASSERT_TRUE(end(p, start(p, 101), 101, true, "[1,2,4,7]", 10).ok());
    // By now 1012 is met, since all three fights are explored, and 1021 is not. The whole list is
    // checked before anything is paid.
    expectRefusedKey(p, {{"c", "a"}, {"a", "g"}, {"l", "[1012,1021]"}}, "[[popup_achievement_locked]]", "achievement 1021 is not reached yet");
    // Succeeds only if the refused pair above did not mark 1012 as claimed.
    EXPECT_TRUE(call({{"c", "a"}, {"a", "g"}, {"l", "[1012,1013]"}}, p.token).ok());
}

// --- the theme blocks ---

TEST_F(QbServerMissionTest, TheSpecialThemeScheduleAndTheThemeBonusReadIntoTheClientsModels) {
    // The blocks pass through the client's login parser into its stores, and the models are then
    // read back from there, so the checks cover the parsing and not just the server's text.
    Player p = newPlayer("Mira");
    Value state = info(p.token, R"({"ts":[],"tb":[]})");
    ResponseParserHelper::handleLoginUserData(state);
    auto mission = stored<SpecialMission>();
    ASSERT_TRUE(mission);
    mission->init(false);  // the store has read the block already; this keeps what it read
    ASSERT_TRUE(mission->theme_id_list && mission->period_list);
    EXPECT_EQ(*mission->theme_id_list, std::vector<int>({6}));
    ASSERT_EQ(mission->period_list->size(), 2u);
    // The list holds pointers to dictionaries, hence the double dereference. The times are plain
    // text and compared as such.
    EXPECT_EQ((*(*mission->period_list)[0])["start"], "00:00:00");
    auto bonuses = stored<ModelList<ThemeBonus>>();
    ASSERT_TRUE(bonuses && bonuses->size() == 1u);
    (*bonuses)[0]->init(true);
    EXPECT_EQ((*bonuses)[0]->themeId, 4);
    EXPECT_EQ((*(*bonuses)[0]->themeBonusDataDict)["type"], 3);
}

// --- growth ---

TEST_F(QbServerGrowthTest, TwoLevelUpsOfOneHeroApplyInOrderAndAStaleRecordIsRefused) {
    // Level-ups carry the level and exp the client believes the hero has. The test applies two in
    // a row, each built on the result of the one before, and then posts an outdated pair.
    Player p = newPlayer("Mira");
    playAs(p);
    const int32_t hero = info(p.token, R"({"uh":[]})")["uh"][0]["user_hero_id"].get<int32_t>();
    const int64_t coin = coinOf(p);
    auto first = std::make_shared<ActionHeroUpgrade>();
    // Two units give 100 exp each and cost 10 coins each. From level 1 with 0 exp, the 200 pay the
    // 100 for level 2 and leave 100; the coins fall by 20.
    first->setParams(1, 15, hero, 2, 1, 0);  // 200 exp: level 2 with 100
    ASSERT_TRUE(send(first).ok);
    // These two calls apply the reply by hand; the checks on the hero list and the stored coins
    // follow them.
    first->updateUserInfo();
    first->updateUserHero();
    ASSERT_TRUE(first->updatedHeroList && first->updatedHeroList->size() == 1u);
    EXPECT_EQ((*first->updatedHeroList)[0]->level, 2);
    EXPECT_EQ((*first->updatedHeroList)[0]->exp, 100);
    EXPECT_EQ(stored<User>()->coin, coin - 20);
    auto second = std::make_shared<ActionHeroUpgrade>();
    // States level 2 with 100 exp, the result of the first request. Three units make 100 + 300 =
    // 400, less the 200 that level 2 needs, so level 3 with 200 remains; the coins fall by 30
    // more, 50 in all.
    second->setParams(2, 15, hero, 3, 2, 100);  // 300 more: level 3 with 200
    ASSERT_TRUE(send(second).ok);
    Value h = info(p.token, R"({"uh":[]})")["uh"][0];
    EXPECT_EQ(h["level"], 3);
    EXPECT_EQ(h["exp"], 200);
    // 120 × 12 / 10 = 144 in whole numbers, a tenth of the base more per level above the first:
    // level 3 gives 12 tenths, and level 4 gives 13 in the evolution test.
    EXPECT_EQ(h["attack"], 120 * 12 / 10);  // the kind's attack at level 3
    EXPECT_EQ(coinOf(p), coin - 50);
    // The post names level 2 with 100 exp, which was true before the second level-up. The
    // comparison with the stored record keeps a repeated or late request from being applied on top
    // of a newer state.
    expectRefusedKey(p, {{"c", "h"}, {"a", "u"}, {"s", "15"}, {"h", std::to_string(hero)}, {"m", "1"}, {"l", "2"}, {"x", "100"}},
                     "[[popup_hero_record_stale]]", "is at level 3 with 200 exp, not level 2 with 100");
    // One unit costs 10, so 5 coins fall short. The level and exp of this post are current, which
    // leaves the coins as the one reason for refusal.
    setProfile(p, "coin = 5");
    expectRefusedKey(p, {{"c", "h"}, {"a", "u"}, {"s", "15"}, {"h", std::to_string(hero)}, {"m", "1"}, {"l", "3"}, {"x", "200"}},
                     "[[popup_not_enough_coin]]", "it costs 10 coins, the player has 5");
}

// The order matters throughout: refusals for missing stones come first, then the stones are given
// and the other refusals follow, and at last the three changes are applied one after the other to
// the same set of heroes.
TEST_F(QbServerGrowthTest, EvolutionMergeAndSwallowAreRefusedForAMissingStoneATeamMemberOrOneIdTwiceAndAppliedOtherwise) {
    Player p = newPlayer("Mira");
    claimGift(p);  // a hero of kind 1
    ASSERT_TRUE(call({{"c", "r"}, {"a", "g"}, {"v", "QBHERO"}}, p.token).ok());     // one of kind 3
    ASSERT_TRUE(call({{"c", "r"}, {"a", "g"}, {"v", "QBWELCOME"}}, p.token).ok());  // coins enough
    Value uh = info(p.token, R"({"uh":[]})")["uh"];
    // The heroes come in the order they were gained, and the indexes 0, 3 and 4 below rest on
    // that. A change to the number of starting heroes or to the order of the gifts above shifts
    // them.
    ASSERT_EQ(uh.size(), 5u);  // the start hero, its two spares, the gift and the code's hero
    // Kept as text because the ids are pasted into JSON lists and into the expected log lines; the
    // client's classes get them back through std::stoi.
    const std::string start = uh[0]["user_hero_id"].dump(), gift = uh[3]["user_hero_id"].dump(), third = uh[4]["user_hero_id"].dump();
    // The kind-3 hero leads the team; the start hero (kind 5) is free.
    ASSERT_TRUE(call({{"c", "h"}, {"a", "t"}, {"l", R"({"1":{"user_hero_team_id":)" + std::to_string(teamOf(p)) + R"(,"leader":)" + third + "}}"}},
                     p.token)
                    .ok());

    // Without stones.
    expectRefusedKey(p, {{"c", "h"}, {"a", "e"}, {"v", "1"}, {"h", gift}}, "[[popup_not_enough_item]]", "it takes 1 of item 200001");
    expectRefusedKey(p, {{"c", "h"}, {"a", "m"}, {"m", "1"}, {"h", "[" + gift + "," + start + "]"}}, "[[popup_not_enough_item]]",
                     "it takes 1 of item 200001");
    expectRefusedKey(p, {{"c", "h"}, {"a", "w"}, {"h", third}, {"s", "[" + gift + "]"}}, "[[popup_not_enough_item]]",
                     "it takes 1 of item 200001");
    // Given before the next refusals, so that none of them can come from the missing item. It
    // brings five stones, of which each change below takes one: 4 are left after the merge, 3
    // after the swallow and 2 after the evolution.
    ASSERT_TRUE(call({{"c", "r"}, {"a", "g"}, {"v", "QBSTONES"}}, p.token).ok());
    // A team member, one id twice, the wrong kinds, another kind's evolution.
    expectRefusedKey(p, {{"c", "h"}, {"a", "m"}, {"m", "1"}, {"h", "[" + gift + "," + third + "]"}}, "[[popup_hero_in_team]]",
                     "hero " + third + " is in a team");
    expectRefusedKey(p, {{"c", "h"}, {"a", "m"}, {"m", "1"}, {"h", "[" + gift + "," + gift + "]"}}, "[[popup_hero_twice]]",
                     "hero " + gift + " is named twice");
    expectRefusedKey(p, {{"c", "h"}, {"a", "m"}, {"m", "1"}, {"h", "[" + gift + "]"}}, "[[popup_merge_wrong_heroes]]",
                     "are not the ones merge 1 takes");
    expectRefusedKey(p, {{"c", "h"}, {"a", "w"}, {"h", start}, {"s", "[" + third + "]"}}, "[[popup_hero_in_team]]",
                     "hero " + third + " is in a team");
    expectRefusedKey(p, {{"c", "h"}, {"a", "w"}, {"h", third}, {"s", "[" + gift + "," + gift + "]"}}, "[[popup_hero_twice]]",
                     "hero " + gift + " is named twice");
    // The target leads the team and would also be refused as a material for that. This key shows
    // that feeding a hero to itself is caught before the team check.
    expectRefusedKey(p, {{"c", "h"}, {"a", "w"}, {"h", third}, {"s", "[" + third + "]"}}, "[[popup_hero_is_target]]",
                     "hero " + third + " cannot feed itself");
    // The start hero is of kind 5, while evolution 1 takes kind 1. The evolution exists, but does
    // not fit the hero.
    expectRefusedKey(p, {{"c", "h"}, {"a", "e"}, {"v", "1"}, {"h", start}}, "[[popup_evolve_not_found]]",
                     "evolution 1 takes kind 1");

    // Applied: the gift (1) and the start hero (5) merge into a 3.
    playAs(p);
    auto merge = std::make_shared<ActionHeroMerge>();
    // The heroes are named by their own ids, and their kinds 1 and 5 are what merge 1 takes.
    // Neither is in a team, as the third hero took the lead above.
    merge->setParams(1, {std::stoi(gift), std::stoi(start)});
    ASSERT_TRUE(send(merge).ok);
    Value after = info(p.token, R"({"uh":[]})")["uh"];
    // Five heroes less the two merged plus the new one make four. The new hero has an id of its
    // own and stands last, so the third hero moves up to index 2.
    ASSERT_EQ(after.size(), 4u);  // the two spares, the third and the merged hero
    EXPECT_EQ(after[2]["user_hero_id"].dump(), third);
    EXPECT_EQ(after[3]["hero_id"], 3);
    EXPECT_EQ(merge->mergedUserHeroId, after[3]["user_hero_id"].get<int32_t>());
    // Holds the kinds of the heroes used up, not their ids.
    EXPECT_EQ(merge->mergedHeroIDs, (std::vector<int32_t>{1, 5}));
    const std::string merged = after[3]["user_hero_id"].dump();
    // The client's stored list has to lose both heroes and gain the new one from the reply alone.
    EXPECT_EQ(stored<UserHeroList>()->size(), 4u);
    EXPECT_EQ(server->players().itemCount(p.id, 200001), 4);

    // The leader swallows the merged hero.
    auto swallow = std::make_shared<ActionHeroSwallow>();
    // The first argument is the hero that grows, the list holds those used up. Being in a team
    // bars a hero as material, but not as the target.
    swallow->setParams(std::stoi(third), {std::stoi(merged)});
    ASSERT_TRUE(send(swallow).ok);
    after = info(p.token, R"({"uh":[]})")["uh"];
    ASSERT_EQ(after.size(), 3u);  // the two spares and the leader
    EXPECT_EQ(after[2]["swallow_count"], 1);
    // The attack was 90 and one swallowed hero added 3, so 93.
    EXPECT_EQ(after[2]["attack"], 90 + 3);
    EXPECT_EQ(stored<UserHeroList>()->size(), 3u);
    EXPECT_EQ(server->players().itemCount(p.id, 200001), 3);

    // A hero of kind 1 evolves into a 2.
    sql("INSERT INTO hero (account_id, hero_id, level, exp, attack, hp, critical, critical_chance, active_skill_level, "
        "active_skill_exp, locked) VALUES (" + std::to_string(p.id) + ", 1, 4, 0, 130, 650, 13, 0.05, 1, 0, 0)");
    // The row was written straight into the table at level 4, with 130 attack, and has to turn up
    // last in the next reply. Its id is not known beforehand and is read from there.
    after = info(p.token, R"({"uh":[]})")["uh"];
    ASSERT_EQ(after.size(), 4u);
    const int32_t kindOne = after[3]["user_hero_id"].get<int32_t>();
    playAs(p);
    auto evolve = std::make_shared<ActionHeroEvolution>();
    evolve->setParams(kindOne, 1);
    ASSERT_TRUE(send(evolve).ok);
    // An evolution changes the hero in place and keeps its id, unlike a merge, which makes a new
    // one.
    EXPECT_EQ(evolve->evolvedUserHeroId, kindOne);
    Value evolved = info(p.token, R"({"uh":[]})")["uh"][3];
    EXPECT_EQ(evolved["hero_id"], 2);
    EXPECT_EQ(evolved["level"], 4);
    // 120 × 13 / 10 = 156: the attack is reckoned anew from kind 2's base at the level kept, not
    // carried over from the 130 that the row held.
    EXPECT_EQ(evolved["attack"], 120 * 13 / 10);
    EXPECT_EQ(server->players().itemCount(p.id, 200001), 2);
    auto heroes = stored<UserHeroList>();
    ASSERT_TRUE(heroes);
    // Looks for the same id with the new kind, so a client list that still shows kind 1 fails.
    EXPECT_TRUE(std::any_of(heroes->begin(), heroes->end(), [&](const auto& h) { return h->userHeroId == kindOne && h->heroId == 2; }));
}

}  // namespace

namespace {

using namespace qbservertest;

// Works on the server's stored state, with raw posts and whole-block comparisons in place of the
// client's classes. It stands beside the mission fixture, not below it, and so has its own short
// versions of the team and start helpers.
class QbServerMissionStoreTest : public QbServerGameTest {
protected:
    static constexpr const char* kEverything =
        R"({"us":[],"ui":[],"uh":[],"ut":[],"mp":[],"tp":[],"ua":{"s":0,"m":1}})";
    int64_t teamOf(const Player& p) { return info(p.token, R"({"ut":[]})")["ut"][0]["user_hero_team_id"].get<int64_t>(); }
    // The lender is account 1, which the server accepts for a new player, so no helper lookup is
    // needed. A refused start records a failure and yields 0.
    int64_t startRaw(const Player& p, int mapId) {
        GameReply r = call({{"c", "g"}, {"a", "s"}, {"f", "1"}, {"h", std::to_string(teamOf(p))}, {"m", std::to_string(mapId)}},
                           p.token);
        EXPECT_TRUE(r.ok()) << r.text;
        return r.body.value("user_game_id", int64_t{0});
    }
};

TEST_F(QbServerMissionStoreTest, GamesProgressAchievementsAndGrownHeroesOutliveARestart) {
    Player p = newPlayer("Mira");
    const std::string hero = info(p.token, R"({"uh":[]})")["uh"][0]["user_hero_id"].dump();
    // This game has to be won first: map 102, started further down, opens only once map 101 is
    // completed.
    const int64_t won = startRaw(p, 101);
    ASSERT_TRUE(call({{"c", "g"}, {"a", "e"}, {"g", std::to_string(won)}, {"m", "101"}, {"p", "[1,2,4]"}, {"w", "1"}, {"l", "9"}},
                     p.token)
                    .ok());
    ASSERT_TRUE(call({{"c", "a"}, {"a", "g"}, {"l", "[1011]"}}, p.token).ok());
    ASSERT_TRUE(call({{"c", "h"}, {"a", "u"}, {"s", "15"}, {"h", hero}, {"m", "3"}, {"l", "1"}, {"x", "0"}}, p.token).ok());
    // Left open on purpose of the last check, which ends it after the restart. Its energy is
    // charged before the snapshot is taken, so the snapshot already includes it.
    const int64_t open = startRaw(p, 102);
    const Value before = info(p.token, kEverything);
    ASSERT_EQ(before["uh"][0]["level"], 3);  // 300 exp: 100 to level 2, 200 to level 3
    // The open game on map 102 adds no progress row; one appears for the map that was completed.
    ASSERT_EQ(before["mp"].size(), 1u);

    restartServer();
    // Compares all the blocks at once, under the same token as before, so the session has to
    // outlive the restart too.
    EXPECT_EQ(info(p.token, kEverything), before);
    // The ended game stays ended, the open one stays open, the claimed achievement claimed.
    EXPECT_FALSE(call({{"c", "g"}, {"a", "e"}, {"g", std::to_string(won)}, {"m", "101"}, {"p", "[1]"}, {"w", "1"}, {"l", "3"}},
                      p.token)
                     .ok());
    EXPECT_FALSE(call({{"c", "a"}, {"a", "g"}, {"l", "[1011]"}}, p.token).ok());
    // A loss without the "l" field for the turns is accepted, and it proves that the game started
    // before the restart is still known and open.
    EXPECT_TRUE(call({{"c", "g"}, {"a", "e"}, {"g", std::to_string(open)}, {"m", "102"}, {"p", "[1]"}, {"w", "0"}}, p.token).ok());
}

// Malformed or foreign input in any field of these requests: a failure reply and a log line,
// and the player's state byte for byte as before.
TEST_F(QbServerMissionStoreTest, MalformedInputIsAnsweredWithAFailureAndChangesNothing) {
    Player p = newPlayer("Mira");
    Player other = newPlayer("Oska");
    const std::string team = std::to_string(teamOf(p));
    // This game stays open through all the cases. Were one of them to end it, later cases would be
    // refused for that instead of for their own fault, and the last check would fail.
    const std::string game = std::to_string(startRaw(p, 101));
    const std::string foreignGame = std::to_string(startRaw(other, 101));
    const std::string hero = info(p.token, R"({"uh":[]})")["uh"][0]["user_hero_id"].dump();
    const std::string foreignHero = info(other.token, R"({"uh":[]})")["uh"][0]["user_hero_id"].dump();
    // Builds the ids 1 to 101, one more than the 100 that a list may hold. It serves as districts
    // for an end and as heroes for a merge.
    std::string tooMany = "[";
    for (int i = 0; i < 101; ++i) tooMany += (i ? "," : "") + std::to_string(i + 1);
    tooMany += "]";
    // Starts from an end with good fields and replaces those named, or appends the ones the base
    // lacks, such as "p" or "r". So gameEnd({{"w","2"}}) differs from a valid end in its win flag
    // alone.
    auto gameEnd = [&](const GameFields& extra) {
        GameFields f = {{"c", "g"}, {"a", "e"}, {"g", game}, {"m", "101"}, {"w", "1"}, {"l", "5"}};
        for (const auto& field : extra) {
            // A named reference, as clang 14 cannot capture a structured binding.
            const auto& k = field.first;
            auto it = std::find_if(f.begin(), f.end(), [&](const auto& e) { return e.first == k; });
            if (it != f.end()) it->second = field.second;
            else f.emplace_back(k, field.second);
        }
        return f;
    };
    struct Case {
        const char* name;
        GameFields fields;
    };
    // The cases run in this order on one player, and since none may change anything, the order
    // does not affect the results. The lender id 4294967296 is 2 to the 32nd: cut down to 32 bits
    // it would turn into 0, so it has to be refused by range and not silently shortened.
    const Case cases[] = {
        {"start: a map id that is no number", {{"c", "g"}, {"a", "s"}, {"f", "1"}, {"h", team}, {"m", "10x"}}},
        {"start: an unknown map", {{"c", "g"}, {"a", "s"}, {"f", "1"}, {"h", team}, {"m", "999"}}},
        {"start: a lender id past 32 bits", {{"c", "g"}, {"a", "s"}, {"f", "4294967296"}, {"h", team}, {"m", "101"}}},
        {"start: blocks that are not JSON", {{"c", "g"}, {"a", "s"}, {"f", "1"}, {"h", team}, {"m", "101"}, {"i", "{\"us\":"}}},
        {"end: districts that are not JSON", gameEnd({{"p", "[1,2"}})},
        {"end: districts that are no list", gameEnd({{"p", R"({"1":2})"}})},
        {"end: over 100 districts", gameEnd({{"p", tooMany}})},
        {"end: a district off the map", gameEnd({{"p", "[1,2,99]"}})},
        {"end: a chest that is no chest", gameEnd({{"p", "[1,2]"}, {"o", "[2]"}})},
        {"end: chests that are not JSON", gameEnd({{"o", "nope"}})},
        {"end: a reward that is not JSON", gameEnd({{"r", "{coin:1}"}})},
        {"end: a reward that is no object", gameEnd({{"r", "[1]"}})},
        {"end: statistics that are not JSON", gameEnd({{"s", "{\"turn\""}})},
        {"end: a friend block that is not JSON", gameEnd({{"i", "{uf}"}})},
        {"end: a win flag of 2", gameEnd({{"w", "2"}})},
        {"end: an unknown game", gameEnd({{"g", "987654"}})},
        {"end: another player's game", gameEnd({{"g", foreignGame}})},
        {"end: the game on another map", gameEnd({{"m", "102"}})},
        {"continue: a game id that is no number", {{"c", "g"}, {"a", "r"}, {"g", "one"}, {"m", "101"}}},
        {"claim: a game not won", {{"c", "g"}, {"a", "c"}, {"g", game}, {"m", "101"}}},
        {"achievements: no list", {{"c", "a"}, {"a", "g"}, {"l", R"({"1011":1})"}}},
        {"achievements: one id twice", {{"c", "a"}, {"a", "g"}, {"l", "[1011,1011]"}}},
        {"level-up: a level that is no number", {{"c", "h"}, {"a", "u"}, {"s", "15"}, {"h", hero}, {"m", "1"}, {"l", "x"}, {"x", "0"}}},
        {"level-up: no units", {{"c", "h"}, {"a", "u"}, {"s", "15"}, {"h", hero}, {"m", "0"}, {"l", "1"}, {"x", "0"}}},
        {"level-up: another player's hero", {{"c", "h"}, {"a", "u"}, {"s", "15"}, {"h", foreignHero}, {"m", "1"}, {"l", "1"}, {"x", "0"}}},
        {"swallow: materials that are not JSON", {{"c", "h"}, {"a", "w"}, {"h", hero}, {"s", "[1,"}}},
        {"swallow: another player's hero", {{"c", "h"}, {"a", "w"}, {"h", hero}, {"s", "[" + foreignHero + "]"}}},
        {"merge: over 100 heroes", {{"c", "h"}, {"a", "m"}, {"m", "1"}, {"h", tooMany}}},
        {"evolution: an unknown evolution", {{"c", "h"}, {"a", "e"}, {"v", "77"}, {"h", hero}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, so a change is reported under the case that made it.
        const Value before = info(p.token, kEverything);
        // The log is shared with the server's threads, hence the lock. The lambda releases it as
        // soon as the size is read; held across call(), it would block the thread that has to
        // write the refusal's log line.
        const size_t lines = [&] {
            std::lock_guard<std::mutex> lock(logMutex);
            return serverLog.size();
        }();
        GameReply r = call(c.fields, p.token);
        // An ASSERT here ends the whole test, not just this case, so the cases after it do not
        // run.
        ASSERT_EQ(r.status, 200) << r.text;
        EXPECT_EQ(r.body.value("suc", 1), 0) << r.text;
        {
            std::lock_guard<std::mutex> lock(logMutex);
            // Asks for at least one new line and not for its wording, since the reasons differ
            // from case to case.
            EXPECT_GT(serverLog.size(), lines) << "no log line";
        }
        EXPECT_EQ(info(p.token, kEverything), before);
    }
    // The open game is still open after all of it.
    EXPECT_TRUE(call(gameEnd({{"p", "[1,2]"}}), p.token).ok());
}

}  // namespace

namespace {

using namespace qbservertest;

// Runs a whole battle in the client's own code, so its teardown has client state to clear as well
// as the server.
class QbServerBattleRunTest : public QbServerGameTest {
protected:
    void TearDown() override {
        // Comes first: saves still under way must finish before the engine they work with is
        // reset. The base class goes last, once nothing of the client is left running.
        SerializationGManager::waitForInGameDataSaves();
        engine::Engine::resetForTests();
        InfoController::GetInstance()->resetInfoController();
        QbServerGameTest::TearDown();
    }
};

// The headless runner plays the first map against the server as a new player would: the
// tutorial's mask saved first, the login blocks, the start hero at level 1 and a server-held
// helper, automatic mode.
TEST_F(QbServerBattleRunTest, TheHeadlessRunnerWinsTheFirstMapWithANewAccountsBlocks) {
    Player p = newPlayer("Mira");
    // Has to precede the info request, because the runner is given the "us" block as it is read
    // there, with the tutorial mask in it.
    ASSERT_TRUE(call({{"c", "u"}, {"a", "c"}, {"s", std::to_string(Tuto_Data::AllTutorSteps)}}, p.token).ok());
    const Value state = info(p.token, R"({"us":[],"uh":[],"ut":[],"uf":{"r":1}})");
    ASSERT_EQ(state["us"]["tutor_step"], Tuto_Data::AllTutorSteps);
    ASSERT_EQ(state["uh"].size(), 3u);  // the start hero and its two spares
    EXPECT_EQ(state["uh"][0]["level"], 1);
    int64_t helper = 0;
    // The runner needs an account id, not a name, so the id is looked up in the "uf" block; 0
    // means not found and stops the test below.
    for (const auto& f : state["uf"])
        if (f.value("name", "") == "Orin") helper = f["account_id"].get<int64_t>();
    ASSERT_GT(helper, 0);

    // A new start of the application with the server's content on the device.
    const std::string app = tempDir() + "/app";
    // Has to come before the setup that follows: clock, static parameters, settings, device id and
    // token all belong to the restarted application.
    qbtest::SeededMission::restartApplication(app);
    deviceClockAtServer();
    SerializationGManager::setupStaticParams();
    const std::string settingsFile = tempDir() + "/client/settings.ini";
    server->writeClientSettings(settingsFile);
    // The settings are written by the server and loaded from the file, so the client gets them by
    // the same path as a device would, and a file that cannot be read stops the test here.
    ASSERT_TRUE(engine::Settings::load(settingsFile));
    engine::Device::setDeviceUniqueIdentifier("device-game-1");
    // The token goes where the client looks for its session, under "access_token", so the runner's
    // requests are made as the player created above.
    UserDefaultGManager::GetInstance()->Save(p.token, "access_token", UserDefaultGManager::FileType::UserDefault);
    useServedSettings();

    BattleRunner::Options o;
    // A fixed seed repeats the same run, so a failure can be reproduced.
    o.seed = 1;
    o.presentation = BattleRunner::Presentation::Null;
    BattleRunner runner(o);
    BattleRunner::Start s;
    // Hands over three of the four blocks read; the friends are left out, since the helper is
    // passed by its account id below.
    s.playerInfo = Value{{"us", state["us"]}, {"uh", state["uh"]}, {"ut", state["ut"]}};
    s.teamId = static_cast<int32_t>(state["ut"][0]["user_hero_team_id"].get<int64_t>());
    s.friendAccountId = static_cast<int32_t>(helper);
    s.mapId = 101;
    BattleRunner::Result r = runner.run(s);
    // Says that the run came to an end without an error; whether the battle was won is the
    // separate outcome checked next.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.outcome, "win");
    // The content holds what the run reads: no error line.
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error) + logs.countLevel(engine::LogLevel::Exception), 0) << logs.dump();
    // A win bought with continues would cost credits and would not show that the start hero at
    // level 1 is strong enough.
    EXPECT_EQ(r.continues, 0);
    // The server took the win: the map is completed and the next one opens.
    const Value mp = info(p.token, R"({"mp":[],"tp":[]})");
    ASSERT_EQ(mp["mp"].size(), 1u);
    EXPECT_EQ(mp["mp"][0]["map_id"], 101);
    EXPECT_EQ(mp["tp"], Value::parse(R"([{"theme_id":1,"progress":[101]}])"));
    // The server pays what the client's run reckoned and reported: the map's 100 coins and the
    // two won fights' 10 each (the battle route shares no coin pool out).
    EXPECT_TRUE(logged("won game")) << logText();
    EXPECT_FALSE(logged("reported the reward")) << logText();
    // The starting coins are those of the state read before the run: 100 + 2 × 10 = 120 on top.
    EXPECT_EQ(info(p.token, R"({"us":[]})")["us"]["coin"], state["us"]["coin"].get<int64_t>() + 120);
}

}  // namespace
