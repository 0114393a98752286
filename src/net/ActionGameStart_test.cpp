// The game-start request against the loopback game server: what it posts, what the reply
// fills in, the energy reminder, and replies that cannot be decoded.
#include "net/ActionGameStart.h"

#include <gtest/gtest.h>

#include <limits>

#include "BattleFixture.h"
#include "FixedNow.h"
#include "LoopbackFixture_test.h"
#include "foundation/QB_Setting.h"
#include "battle/InGame_Enemy.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Map.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "platform/engine/Time.h"
#include "platform/gui/Localization.h"
#include "platform/services/LocalNotifications.h"
#include "shell/NotificationGManager.h"
#include "ui/Loading.h"

namespace {

using qbtest::BattleFixture;
using qbtest::GameServer;
using R = UserHeroTeam::JobRoll;

// Each test builds a request with request(), sends it against a canned reply with start(), and
// then checks the request object, the store, the log and the sender's counters.
class ActionGameStartTest : public nettest::LoopbackTest<> {
protected:
    void SetUp() override {
        // The base is set up before its temporary directory is used in the database path below.
        LoopbackTest::SetUp();
        // An hour before the profile's energy refill instant (qbtest::kNow), whatever the date:
        // the energy reminder is only for a refill still to come.
        engine::Clock::setFixed((qbtest::kNow - 3600) * 1000);
        QB_Setting::SHOW_DEBUG_LOG = true;
        fixture = std::make_unique<BattleFixture>(this->tempDir() + "/db");
        gui::Localization::set("English", {{"[[notification_1_msg]]", "Energy is full"},
                                           {"[[notification_default_title]]", "Quest"}});
        gui::Localization::setLanguage("English");
        reminders = std::make_shared<services::RecordingLocalNotifications>();
        services::LocalNotifications::install(reminders);
    }

    // Team 3 and friend account 77 are the values that later expectations repeat; the map row
    // supplies map id 101.
    std::shared_ptr<ActionGameStart> request() {
        auto a = make<ActionGameStart>();
        a->setParams(3, 77, fixture->mapRow());
        return a;
    }
    // Sends against the reply; true when the sender heard of success.
    bool start(ActionGameStart& a, const Value& reply) {
        // A missing answer is recorded without ending the helper, so the return value below still
        // tells the caller how the sender fared.
        EXPECT_TRUE(sendAgainst(a, "g/s", reply)) << "no answer";
        // Asks for exactly one success. The looped tests call this once per case, so it relies on
        // the sender's counters starting anew for each request.
        return sender->successes == 1 && sender->failures.empty();
    }
    // Counts reminders of the full-energy type that are still pending; null entries and other
    // types are passed over.
    size_t energyReminders() const {
        size_t n = 0;
        for (const auto& r : NotificationGManager::GetInstance()->pendingNotificationList())
            if (r && r->receiveType == NotificationGManager::ReceiveType::STA_Full && r->isPending) ++n;
        return n;
    }

    std::unique_ptr<BattleFixture> fixture;
    // Shared with the installed service, so a test can look at what was recorded.
    std::shared_ptr<services::RecordingLocalNotifications> reminders;
};

TEST_F(ActionGameStartTest, PostsTheTeamTheFriendAndTheMapAndAsksForTheProfile) {
    auto a = request();
    // Fields are compared as text: the number 77 appears as "77", and "i" is itself a string of
    // JSON.
    const nettest::Fields expected = {{"c", "g"}, {"a", "s"}, {"f", "77"}, {"h", "3"}, {"m", "101"}, {"i", R"({"us":[]})"}};
    EXPECT_EQ(nettest::ownFields(*a), expected);
    ASSERT_TRUE(start(*a, BattleFixture::gameStartReply())) << logs.dump();
    auto reqs = server->requests();
    // Has to stop the test on a mismatch, because the lines below index the first request.
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_TRUE(reqs[0].accepted) << reqs[0].rejectReason;
    EXPECT_EQ(reqs[0].route, "g/s");
    EXPECT_EQ(nettest::actionFields(reqs[0].fields), expected);
    EXPECT_EQ(a->actionName(), ActionName::ACTION_GAMESTART);
    EXPECT_TRUE(a->showsLoading());
}

TEST_F(ActionGameStartTest, TheReplyFillsTheMapTheTeamAndThePrice) {
    auto a = request();
    // Holds on to the sender's row. After a success a->map points to the decoded copy, and the two
    // are compared below.
    auto row = a->map;
    ASSERT_TRUE(start(*a, BattleFixture::gameStartReply())) << logs.dump();
    EXPECT_EQ(a->userGameId, 9001);
    EXPECT_EQ(a->friendAccountId, 77);
    EXPECT_EQ(a->continueReuireCredits, 3);

    ASSERT_TRUE(a->map);
    EXPECT_EQ(a->map->map_id, 101);  // the row's own values are kept
    EXPECT_EQ(a->map->turn_limit, row->turn_limit);
    EXPECT_EQ(a->map->start_district_id, 1);
    EXPECT_EQ(a->map->districtDict.size(), 8u);
    ASSERT_TRUE(a->map->GetDistrict("4"));
    ASSERT_TRUE(a->map->GetDistrict("4")->inGameEnemyList);
    EXPECT_EQ(a->map->GetDistrict("4")->inGameEnemyList->size(), 2u);
    ASSERT_EQ(a->map->bossZoneList.size(), 1u);
    // Two districts for two hit-point divisions is within the limit; a later test raises the
    // divisions to three and expects a refusal.
    EXPECT_EQ(a->map->bossZoneList[0]->bossZoneDistrictList.size(), 2u);
    EXPECT_EQ(a->map->bossZoneList[0]->bossHpDivideList.size(), 2u);
    EXPECT_EQ(a->map->mapCoin, 30);
    int32_t coin = 0;
    // The null check comes first, so TryGetCoin is never called on a missing reward. It fills
    // coin, which otherwise keeps its 0.
    ASSERT_TRUE(a->map->mapReward && a->map->mapReward->TryGetCoin(coin));
    EXPECT_EQ(coin, 50);
    EXPECT_TRUE(row->districtDict.empty()) << "the sender's row is not written from the worker";

    ASSERT_TRUE(a->team);
    EXPECT_EQ(a->team->team_id, 3);
    const auto& members = a->team->teamHeroDict;
    // Leader, member_1, member_2 and friend make the four.
    EXPECT_EQ(members.size(), 4u);
    EXPECT_EQ(members.count(R::Member_3), 0u) << "a null member_3 leaves the role empty";
    // Stops the test before at() would throw on a role that is not there.
    ASSERT_TRUE(members.count(R::Leader) && members.count(R::Friend));
    EXPECT_EQ(members.at(R::Leader)->userHeroId, 501);
    EXPECT_EQ(members.at(R::Leader)->heroId, 1);
    EXPECT_FALSE(members.at(R::Leader)->isFriendUserHero);
    EXPECT_EQ(members.at(R::Member_1)->heroId, 2);
    EXPECT_EQ(members.at(R::Member_2)->heroId, 3);
    const auto& friendHero = members.at(R::Friend);
    EXPECT_TRUE(friendHero->isFriendUserHero);
    EXPECT_EQ(friendHero->friendStatus, UserFriend::FriendStatus::Friend);
    EXPECT_EQ(friendHero->heroId, 4);
    EXPECT_EQ(friendHero->hp, 1500);

    // The energy is looked up in the store, since the player block is applied there and not kept
    // on the request.
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->energy, 20);
}

// Each case changes one aspect of a fresh, valid reply and checks its single effect, so the cases
// do not depend on each other.
TEST_F(ActionGameStartTest, ReplyVariantsForThePriceTheSkillsAndTheTeam) {
    struct Case {
        const char* name;
        std::function<void(Value&)> change;
        std::function<void(ActionGameStart&)> check;
    };
    // The case lambdas capture this by reference, so it must outlive the list of cases. Its
    // "extra" is a string of JSON inside the JSON.
    Value passive = Value::object();
    passive["7"] = {{"type", 1},
                    {"extra", R"([{"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{}}])"}};
    const std::vector<Case> cases = {
        {"no continue price", [](Value& r) { r["continue_requirement"] = nullptr; },
         [](ActionGameStart& a) { EXPECT_EQ(a.continueReuireCredits, -1); }},
        {"enemy skills as a dictionary reach the enemies",
         [&](Value& r) {
             r["enemy_skill_list"] = passive;
             // Gives enemy "3" of district "2" the skill id 7, which matches the key "7" in the
             // dictionary above.
             r["map_data"]["district"]["2"]["enemy"]["3"]["passive_skill"] = 7;
         },
         [](ActionGameStart& a) {
             const auto& enemy = (*a.map->GetDistrict("2")->inGameEnemyList)[0];
             ASSERT_TRUE(enemy->passiveSkillDataList);
             EXPECT_EQ(enemy->passiveSkillDataList->size(), 1u);
         }},
        {"an empty list passes no enemy skills",
         [&](Value& r) {
             // The enemy asks for skill 7 again, but a list is no object, so decode hands the map
             // a null value in its place.
             r["enemy_skill_list"] = Value::array();
             r["map_data"]["district"]["2"]["enemy"]["3"]["passive_skill"] = 7;
         },
         [](ActionGameStart& a) {
             // Either a missing list or an empty one is accepted; the test does not fix which of
             // the two the enemy ends up with.
             const auto& enemy = (*a.map->GetDistrict("2")->inGameEnemyList)[0];
             EXPECT_TRUE(!enemy->passiveSkillDataList || enemy->passiveSkillDataList->empty());
         }},
        {"the friend's status is taken over",
         [](Value& r) { r["friend_status"] = 0; },
         [](ActionGameStart& a) {
             // decode casts the number straight to the enum, so the 0 in the reply must come out
             // as NotFriend.
             EXPECT_EQ(a.team->teamHeroDict.at(R::Friend)->friendStatus, UserFriend::FriendStatus::NotFriend);
         }},
        {"an unknown team key is skipped with a warning",
         [](Value& r) { r["user_team"]["member_9"] = BattleFixture::heroBlock(509, 1); },
         [this](ActionGameStart& a) {
             // The reply now holds five heroes; the count stays at four because member_9 maps to
             // no position.
             EXPECT_EQ(a.team->teamHeroDict.size(), 4u);
             EXPECT_TRUE(logs.contains("\"member_9\" is no team position", engine::LogLevel::Warning));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, so that one case's change cannot carry over into the next.
        Value reply = BattleFixture::gameStartReply();
        c.change(reply);
        auto a = request();
        ASSERT_TRUE(start(*a, reply)) << logs.dump();
        c.check(*a);
        // Waits for the overlay to go away before the next case sends its own request.
        EXPECT_TRUE(pump([] { return !Loading::IsActive(); }));
    }
}

TEST_F(ActionGameStartTest, TheEnergyReminderFollowsTheTutorialAndTheEnergyLeft) {
    struct Case {
        const char* name;
        int energy, maxEnergy, tutorStep;
        bool scheduled;
    };
    // Full energy needs its own case because the comparison is strict: 30 of 30 is not below the
    // maximum. Steps 0 and 1 are both listed since each is excluded separately.
    const std::vector<Case> cases = {
        {"energy below its maximum", 20, 30, 255, true},
        {"full energy", 30, 30, 255, false},
        {"the tutorial's first phase (0)", 5, 30, 0, false},
        {"the tutorial's first phase (1)", 5, 30, 1, false},
        {"a later tutorial step", 5, 30, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pending list belongs to a singleton, so a reminder left by the case before would be
        // counted in this one.
        NotificationGManager::GetInstance()->removeNotification(NotificationGManager::ReceiveType::STA_Full);
        Value reply = BattleFixture::gameStartReply();
        // Energy, maximum and tutorial step all arrive in the reply's profile block, so the case
        // also shows that the reminder is decided after that block is applied.
        reply["i"]["us"] = BattleFixture::profileBlock(c.energy, c.maxEnergy, c.tutorStep);
        auto a = request();
        ASSERT_TRUE(start(*a, reply)) << logs.dump();
        EXPECT_EQ(energyReminders(), c.scheduled ? 1u : 0u);
        EXPECT_TRUE(pump([] { return !Loading::IsActive(); }));
    }
    // A second start replaces the reminder rather than adding one.
    auto a = request();
    ASSERT_TRUE(start(*a, BattleFixture::gameStartReply()));
    auto b = request();
    ASSERT_TRUE(start(*b, BattleFixture::gameStartReply()));
    EXPECT_EQ(energyReminders(), 1u);
}

TEST_F(ActionGameStartTest, AReplyThatCannotBeDecodedReachesTheFailureHandlerAndStartsNothing) {
    struct Case {
        const char* name;
        std::function<void(Value&)> change;
        const char* logged;
    };
    // The last column is a piece of the logged text that shows which check refused the reply. Most
    // cases fail in decode on the worker. The one without "energy" passes decode and fails in
    // finish, when the player block is applied, which covers the main-thread way into
    // failDecoding.
    const std::vector<Case> cases = {
        {"no map data", [](Value& r) { r.erase("map_data"); }, "'map_data'"},
        {"no game id", [](Value& r) { r.erase("user_game_id"); }, "'user_game_id'"},
        {"no friend status", [](Value& r) { r.erase("friend_status"); }, "'friend_status'"},
        {"the team is a list", [](Value& r) { r["user_team"] = Value::array(); }, "\"user_team\" is not an object"},
        {"no end district", [](Value& r) { r["map_data"]["district"]["8"]["type"] = 3; }, "no end district"},
        {"no district under the start id", [](Value& r) { r["map_data"]["start"] = 42; },
         "no district under its start id 42"},
        {"more divisions than boss-zone districts",
         [](Value& r) { r["map_data"]["district"]["6"]["boss_hp_divide"] = "0.5,0.3,0.2"; },
         "a boss zone has 2 districts for 3 hit-point divisions"},
        {"a profile block that does not read", [](Value& r) { r["i"]["us"].erase("energy"); }, "'energy'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty store with the settings put back, so no profile from an earlier
        // case can take part.
        InfoController::GetInstance()->resetInfoController();
        InfoController::GetInstance()->setInstanceInfo(fixture->settings());
        logs.clear();
        Value reply = BattleFixture::gameStartReply();
        c.change(reply);
        auto a = request();
        EXPECT_FALSE(start(*a, reply));
        EXPECT_EQ(sender->successes, 0);
        EXPECT_EQ(sender->failures.size(), 1u);
        EXPECT_TRUE(logs.contains("ActionGameStart: the reply could not be decoded", engine::LogLevel::Error))
            << logs.dump();
        EXPECT_TRUE(logs.contains(c.logged)) << logs.dump();
        // The request still has its initial id and no team, because finish assigns the results
        // only after the whole reply has been read.
        EXPECT_EQ(a->userGameId, 0);
        EXPECT_FALSE(a->team);
        // The map is still the sender's row and not null, so it can be dereferenced; its empty
        // districts show that nothing was parsed into it.
        EXPECT_TRUE(a->map->districtDict.empty());
        EXPECT_EQ(energyReminders(), 0u);
        EXPECT_TRUE(pump([] { return !Loading::IsActive(); })) << "the overlay is hidden";
        EXPECT_EQ(server->requests().size(), 1u) << "an undecodable reply is not sent again";
    }
}

// The map's "size" lays out the walk's grid: a size whose grid keys do not fit an int is
// refused as the reply's decoding error, before anything is kept; a large one that fits is
// read as it is (the walk computes each point when it needs it).
TEST_F(ActionGameStartTest, AMapSizeWithoutAGridIsRefusedAsTheRepliesDecodingError) {
    struct Case {
        Value size;
        bool accepted;
    };
    // 23170 and 23171 sit on either side of the limit that the error text names. Zero and a
    // negative size test the lower end, and 1e12 is a floating-point value rather than an integer.
    const std::vector<Case> cases = {
        {Value(3), true},       {Value(5000), true},      {Value(23170), true},
        {Value(23171), false},  {Value(40000), false},    {Value(std::numeric_limits<int32_t>::max()), false},
        {Value(0), false},      {Value(-7), false},       {Value(1e12), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.dump());
        InfoController::GetInstance()->resetInfoController();
        InfoController::GetInstance()->setInstanceInfo(fixture->settings());
        logs.clear();
        Value reply = BattleFixture::gameStartReply();
        reply["map_data"]["size"] = c.size;
        auto a = request();
        // Compares both ways: an accepted size must succeed and a refused one must not.
        EXPECT_EQ(start(*a, reply), c.accepted) << logs.dump();
        EXPECT_EQ(sender->failures.size(), c.accepted ? 0u : 1u);
        if (c.accepted) {
            EXPECT_EQ(a->map->map_size, c.size.get<int>());
            EXPECT_EQ(a->map->districtDict.size(), 8u);
            // The checks below are for refusals only, so an accepted size ends its pass here.
            continue;
        }
        EXPECT_TRUE(logs.contains("ActionGameStart: the reply could not be decoded", engine::LogLevel::Error))
            << logs.dump();
        // The exact text is expected for integers only; 1e12 must be refused too, but its message
        // is left open.
        if (c.size.is_number_integer())
            EXPECT_TRUE(logs.contains("The map size " + c.size.dump() + " has no grid: it must be 1 to 23170."))
                << logs.dump();
        EXPECT_EQ(a->userGameId, 0);
        EXPECT_TRUE(a->map->districtDict.empty());
    }
}

// Drives parseResponse directly, which shows that decoding needs no posted request and still
// reports to the sender.
TEST_F(ActionGameStartTest, CannedRepliesRunTheSameDecoding) {
    // As the tutorial's map scene does: no request is posted, the reply is handed over.
    auto a = make<ActionGameStart>();
    a->setParams(1, 1, fixture->mapRow());
    // Set by hand because send(), which otherwise sets the name, is not called here.
    a->setActionName(ActionName::ACTION_GAMESTART);
    Value reply = GameServer::success(BattleFixture::gameStartReply());
    a->parseResponse(reply);
    // parseResponse returns before the worker is done, so the test waits for the sender to hear
    // either outcome. Waiting for a failure as well ends the wait early, and the next line then
    // reports it.
    ASSERT_TRUE(pump([&] { return sender->successes > 0 || !sender->failures.empty(); }));
    EXPECT_EQ(sender->successes, 1);
    EXPECT_EQ(a->userGameId, 9001);
    EXPECT_TRUE(server->requests().empty());
}

}  // namespace
