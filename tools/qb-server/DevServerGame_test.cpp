// The hero, team, friend, mail, shop and theme requests against the development server, over
// HTTPS on loopback: the client's own request classes where it has them (their replies read
// by the client's parsers into the model store), raw signed posts for refusals and bad input.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "DevServer.h"
#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionAcceptInvite.h"
#include "net/ActionBuyProduct.h"
#include "net/ActionClaimMessageReward.h"
#include "net/ActionClaimRedemption.h"
#include "net/ActionDeleteMessage.h"
#include "net/ActionFacebookShare.h"
#include "net/ActionFriendList.h"
#include "net/ActionGetAchievementList.h"
#include "net/ActionGetHoroscopeInfo.h"
#include "net/ActionGetMessageInfo.h"
#include "net/ActionGetMessageList.h"
#include "net/ActionGetShopProductList.h"
#include "net/ActionHeroLock.h"
#include "net/ActionHeroSell.h"
#include "net/ActionInviteFriend.h"
#include "net/ActionManageTeam.h"
#include "net/ActionSearchFriendByAid.h"
#include "net/ActionUnlockTheme.h"
#include "net/ActionUserReferral.h"
#include "net/InfoController.h"
#include "net/MessageData.h"
#include "net/Notice.h"
#include "net/ResponseParserHelper.h"
#include "net/Reward.h"
#include "net/ShopProduct.h"
#include "net/User.h"
#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "net/UserItem.h"
#include "net/UserUnlockedTheme.h"
#include "platform/engine/Device.h"
#include "platform/engine/Settings.h"

#include "DevServerTestFixture.h"

namespace {

using namespace qbservertest;

// Each test plays one or two fresh players against a running server and checks both ends of a
// request. The four empty fixtures only group the tests; the server, its data folder and the clock
// come from their shared base. A test that sends a client action first calls playAs for that
// player, then compares the client's models, read with stored, with the server's own answer, read
// with info under the player's token. Requests expected to fail go out as raw fields through
// expectRefused. Tests put clockNow forward themselves where the order of events matters.
class QbServerHeroTest : public QbServerGameTest {};
class QbServerFriendTest : public QbServerGameTest {};
class QbServerMailTest : public QbServerGameTest {};
class QbServerShopThemeTest : public QbServerGameTest {};

// --- heroes and teams ---

TEST_F(QbServerHeroTest, SellsAHeroForItsCoinsAndTheClientAppliesTheReward) {
    Player p = newPlayer("Mira");
    claimGift(p);  // the gift hero joins the start hero (who leads the default team) and its two spares
    Value uh = info(p.token, R"({"uh":[]})")["uh"];
    ASSERT_EQ(uh.size(), 4u);
    const int32_t gift = uh[3]["user_hero_id"].get<int32_t>();
    // Read after the gift is claimed and before the sale, so the 200 checked below is the price of
    // the hero alone.
    const int64_t coin = coinOf(p);

    playAs(p);
    auto sell = std::make_shared<ActionHeroSell>();
    sell->setParams({gift});
    ASSERT_TRUE(send(sell).ok);
    ASSERT_TRUE(stored<User>());
    // The first balance is the client's, changed by the reward in the sale's reply; coinOf further
    // down gives the server's. The two must agree, or the client would show coins the server does
    // not hold.
    EXPECT_EQ(stored<User>()->coin, coin + 200);
    uh = info(p.token, R"({"uh":[]})")["uh"];
    ASSERT_EQ(uh.size(), 3u);
    for (const auto& h : uh) EXPECT_NE(h["user_hero_id"], gift);
    EXPECT_EQ(coinOf(p), coin + 200);

    auto share = std::make_shared<ActionFacebookShare>();
    share->setParams();
    EXPECT_TRUE(send(share).ok);
}

// One hero goes through the whole cycle of lock, refused sale, unlock and sale, while the other
// refusals each use a hero that fails for a different reason.
TEST_F(QbServerHeroTest, LocksAndUnlocksHeroesAndRefusesToSellALockedATeamedOrForeignHero) {
    Player p = newPlayer("Mira");
    Player other = newPlayer("Oska");
    claimGift(p);
    Value uh = info(p.token, R"({"uh":[]})")["uh"];
    const int32_t leader = uh[0]["user_hero_id"].get<int32_t>();
    // Taken by its position in the list. What the test needs is a hero outside the team, so that
    // the lock is the one thing that can stop its sale.
    const int32_t gift = uh[1]["user_hero_id"].get<int32_t>();
    const int32_t foreign = info(other.token, R"({"uh":[]})")["uh"][0]["user_hero_id"].get<int32_t>();

    playAs(p);
    auto lock = std::make_shared<ActionHeroLock>();
    // The first list names the heroes to lock, the second those to unlock; the unlock further down
    // swaps them.
    lock->setParams({gift}, {});
    ASSERT_TRUE(send(lock).ok);
    EXPECT_EQ(info(p.token, R"({"uh":[]})")["uh"][1]["lock"], 1);
    auto heroes = stored<UserHeroList>();
    ASSERT_TRUE(heroes);
    // There is no new playAs between the request and this check, so the flag must have reached the
    // client's list through sending the lock itself.
    EXPECT_TRUE(std::any_of(heroes->begin(), heroes->end(), [&](const auto& h) { return h->userHeroId == gift && h->locked; }));

    // The message is a std::string because it is built from ids known only at run time.
    struct Case {
        const char* name;
        int32_t hero;
        std::string message;
    };
    // An id that does not exist gets the same wording as another player's hero, so a caller cannot
    // tell the two apart from the reply.
    const Case cases[] = {
        {"locked", gift, "hero " + std::to_string(gift) + " is locked"},
        {"in a team", leader, "hero " + std::to_string(leader) + " is in a team"},
        {"another player's", foreign, "hero " + std::to_string(foreign) + " is not yours"},
        {"unknown", 99999, "hero 99999 is not yours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(p, {{"c", "h"}, {"a", "s"}, {"h", "[" + std::to_string(c.hero) + "]"}}, c.message);
    }
    // Locking another player's hero is refused too, and the lock list is then not applied.
    expectRefused(p, {{"c", "h"}, {"a", "l"}, {"l", "[]"}, {"u", "[" + std::to_string(gift) + "," + std::to_string(foreign) + "]"}},
                  "hero " + std::to_string(foreign) + " is not yours");

    auto unlock = std::make_shared<ActionHeroLock>();
    unlock->setParams({}, {gift});
    ASSERT_TRUE(send(unlock).ok);
    EXPECT_EQ(info(p.token, R"({"uh":[]})")["uh"][1]["lock"], 0);
    // The same sale that was refused as locked now succeeds, which shows that the lock was its
    // only obstacle and that the refused attempts left the hero in place.
    EXPECT_TRUE(call({{"c", "h"}, {"a", "s"}, {"h", "[" + std::to_string(gift) + "]"}}, p.token).ok());
}

// Saves a changed team and a new one in a single request, then checks the result three times: in
// the action's reply, in the server's list and in the client's models after a fresh load.
TEST_F(QbServerHeroTest, SavesTeamsInTheOrderSentGivesNewTeamsIdsAndMovesTheDefault) {
    Player p = newPlayer("Mira");
    claimGift(p);
    playAs(p);
    auto heroes = stored<UserHeroList>();
    auto teams = stored<UserHeroTeamList>();
    // The size checks come first because the code below indexes both lists; a failed ASSERT ends
    // the test before an index could run past the end.
    ASSERT_TRUE(heroes && heroes->size() == 4u);  // the start hero, its two spares and the gift
    ASSERT_TRUE(teams && teams->size() == 1u);
    const int32_t firstTeam = (*teams)[0]->team_id;
    ASSERT_EQ(stored<User>()->defaultHeroTeamId, firstTeam);

    // The editor's pages: page 1 the known team with a member added, page 2 a new team.
    auto known = (*teams)[0];
    // known is a shared pointer taken from the client's list, so the member is added to that same
    // team object and not to a copy.
    known->teamHeroDict[UserHeroTeam::JobRoll::Member_2] = (*heroes)[1];
    auto fresh = std::make_shared<UserHeroTeam>();
    // An id of 0 marks a team the server has yet to number; the real id comes back in teamIds.
    fresh->team_id = 0;
    // This hero is also the second member of the known team. One hero may serve in several teams;
    // a repeat within one team is what gets refused.
    fresh->teamHeroDict[UserHeroTeam::JobRoll::Leader] = (*heroes)[1];
    fresh->teamHeroDict[UserHeroTeam::JobRoll::Member_1] = (*heroes)[0];
    auto save = std::make_shared<ActionManageTeam>();
    // The 0 matches the id of the fresh team, so the default has to move to whatever id the server
    // gives that team.
    save->setParams({{1, known}, {2, fresh}}, 0);  // the new team is the last updated one
    ASSERT_TRUE(send(save).ok);
    ASSERT_EQ(save->teamCount, 2);
    // teamIds follows the page order of the request: the known team keeps its id in the first
    // place and the new team's id stands in the second.
    EXPECT_EQ(save->teamIds[0], firstTeam);
    const int32_t newTeam = save->teamIds[1];
    EXPECT_GT(newTeam, firstTeam);
    EXPECT_EQ(stored<User>()->defaultHeroTeamId, newTeam);

    Value ut = info(p.token, R"({"ut":[]})")["ut"];
    ASSERT_EQ(ut.size(), 2u);
    EXPECT_EQ(ut[0]["member_2"], (*heroes)[1]->userHeroId);
    // The default flag must leave the old team as well as reach the new one, so that exactly one
    // of the two teams carries it.
    EXPECT_EQ(ut[0]["default"], 0);
    EXPECT_EQ(ut[1]["user_hero_team_id"], newTeam);
    EXPECT_EQ(ut[1]["leader"], (*heroes)[1]->userHeroId);
    EXPECT_EQ(ut[1]["member_1"], (*heroes)[0]->userHeroId);
    EXPECT_EQ(ut[1]["default"], 1);
    // The client's own parser reads the saved teams back with their members.
    playAs(p);
    teams = stored<UserHeroTeamList>();
    ASSERT_EQ(teams->size(), 2u);
    // Two entries, the leader and the first member: places left unfilled must not turn into
    // entries of their own.
    EXPECT_EQ((*teams)[1]->teamHeroDict.size(), 2u);
}

TEST_F(QbServerHeroTest, RefusesATeamWithAForeignHeroOneHeroTwiceOrAForeignTeam) {
    Player p = newPlayer("Mira");
    Player other = newPlayer("Oska");
    // The ids are read from the server and turned into text, as they are pasted into hand-written
    // JSON below.
    Value ut = info(p.token, R"({"ut":[]})")["ut"];
    const std::string team = std::to_string(ut[0]["user_hero_team_id"].get<int64_t>());
    const std::string leader = std::to_string(ut[0]["leader"].get<int64_t>());
    Value otherUt = info(other.token, R"({"ut":[]})")["ut"];
    const std::string foreignHero = std::to_string(otherUt[0]["leader"].get<int64_t>());
    const std::string foreignTeam = std::to_string(otherUt[0]["user_hero_team_id"].get<int64_t>());
    // Builds a raw team save. The field l is an object keyed by page number; each page gives the
    // team id as text, empty for a new team, and the heroes as numbers, with an empty text for an
    // unfilled place.
    auto teams = [](const std::string& entries) { return GameFields{{"c", "h"}, {"a", "t"}, {"l", entries}}; };
    // A good first team does not survive a bad second one.
    expectRefused(p,
                  teams(R"({"1":{"user_hero_team_id":")" + team + R"(","leader":)" + leader +
                        R"(,"member_1":"","member_2":"","member_3":""},"2":{"user_hero_team_id":"","leader":)" + foreignHero +
                        R"(,"member_1":"","member_2":"","member_3":""}})"),
                  "hero " + foreignHero + " is not yours");
    expectRefused(p, teams(R"({"1":{"user_hero_team_id":")" + team + R"(","leader":)" + leader + R"(,"member_1":)" + leader + "}}"),
                  "hero " + leader + " is named twice in one team");
    // The leader here is the player's own hero, so the team's owner is the only thing left to
    // refuse.
    expectRefused(p, teams(R"({"1":{"user_hero_team_id":")" + foreignTeam + R"(","leader":)" + leader + "}}"),
                  "team " + foreignTeam + " is not yours");
}

TEST_F(QbServerHeroTest, BadInputGetsAFailureAndChangesNothing) {
    Player p = newPlayer("Mira");
    // Builds "[1,2,...,101]", one entry over the limit of 100. The ids need not belong to the
    // player: the refusal expected is about the length, so the length has to be checked before the
    // ownership.
    std::string many = "[";
    for (int i = 0; i < 101; ++i) many += (i ? "," : "") + std::to_string(i + 1);
    many += "]";
    struct Case {
        const char* name;
        GameFields own;
        const char* message;
    };
    // The numbers sit where a careless conversion would slip: 2147483648 is one more than a signed
    // 32-bit integer holds, 4294967297 would wrap round to 1 if cut to 32 bits, and "12a" would
    // pass as 12 if reading stopped at the first letter. The cases with mi ask to open a message,
    // which marks it read, beside a broken filter; the filter must be found before the message is
    // touched.
    const Case cases[] = {
        {"h not JSON", {{"c", "h"}, {"a", "s"}, {"h", "[1,"}}, "field h is not JSON"},
        {"h an object", {{"c", "h"}, {"a", "s"}, {"h", R"({"1":1})"}}, "field h is not a list"},
        {"h beyond 32 bits", {{"c", "h"}, {"a", "s"}, {"h", "[2147483648]"}}, "not a 32-bit whole number"},
        {"h a text id", {{"c", "h"}, {"a", "s"}, {"h", R"(["5"])"}}, "not a 32-bit whole number"},
        {"h over 100", {{"c", "h"}, {"a", "s"}, {"h", many}}, "more than 100 entries"},
        {"u of a lock not a list", {{"c", "h"}, {"a", "l"}, {"l", "[]"}, {"u", "7"}}, "field u is not a list"},
        {"l of a team save a list", {{"c", "h"}, {"a", "t"}, {"l", "[1]"}}, "field l is not an object of teams"},
        {"a member not an id", {{"c", "h"}, {"a", "t"}, {"l", R"({"1":{"leader":{"x":1}}})"}}, "not a hero id"},
        {"i not an object", {{"c", "h"}, {"a", "t"}, {"i", "[]"}, {"l", R"({"1":{"leader":1}})"}}, "field i is not an object"},
        {"u of an invite not a number", {{"c", "f"}, {"a", "v"}, {"u", "12a"}}, "field u is not a whole number"},
        {"u of an invite beyond 32 bits", {{"c", "f"}, {"a", "v"}, {"u", "4294967297"}}, "field u is not a whole number"},
        {"u of a claim not JSON", {{"c", "m"}, {"a", "g"}, {"u", "x"}}, "field u is not JSON"},
        {"q of a purchase zero", {{"c", "b"}, {"a", "b"}, {"p", "1"}, {"q", "0"}}, "field q is not a quantity"},
        {"filters of ml the wrong kind", {{"i", R"({"ml":{"limit":"ten"}})"}}, "filter ml.limit is not a whole number"},
        {"filters of sp the wrong kind after an opened message",
         {{"i", R"({"mi":{"user_message_id":1},"sp":{"type":"x"}})"}},
         "filter sp.type is not a whole number"},
        {"a message opened beside a bad friend filter", {{"i", R"({"mi":{"user_message_id":1},"uf":{"s":"x"}})"}},
         "filter uf.s is not a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(p, c.own, c.message);
    }
}

// --- friends ---

TEST_F(QbServerFriendTest, ANewPlayerHasAServerHeldPlayersRequestThatAcceptingClearsTheBadge) {
    Player p = newPlayer("Mira");
    playAs(p);
    auto list = std::make_shared<ActionFriendList>();
    list->setParams(true, true, false, 0, -1);  // the friend screen's filters
    ASSERT_TRUE(send(list).ok);
    ASSERT_TRUE(list->userFriendList.is_array());
    // The action keeps the friend list as raw JSON, so the test runs the client's parser on it to
    // get typed friends.
    auto friends = ResponseParserHelper::updateUserFriend(&list->userFriendList, true);
    ASSERT_TRUE(friends);
    // A new player has no friends or requests among real players, so the list holds the
    // server-held players and nobody else.
    ASSERT_EQ(friends->size(), static_cast<size_t>(qbserver::PlayerStore::kServerPlayerCount));
    const auto& asking = (*friends)[0];
    EXPECT_EQ(asking->friendStatus, UserFriend::FriendStatus::Being_invited);
    EXPECT_EQ(asking->userName, "Orin");
    ASSERT_TRUE(asking->userHero);  // the leader for the friend-hero choice
    EXPECT_EQ(asking->userHero->heroId, 2);
    EXPECT_EQ(asking->userHero->level, 10);
    // Starts at 1 because the first entry is the one asking; every other server-held player must
    // still be a stranger.
    for (size_t i = 1; i < friends->size(); ++i) EXPECT_EQ((*friends)[i]->friendStatus, UserFriend::FriendStatus::NotFriend);
    ASSERT_TRUE(stored<Notice>());
    EXPECT_EQ(stored<Notice>()->FriendRequestAvailable, 1);

    auto accept = std::make_shared<ActionAcceptInvite>();
    accept->setParams(asking->accountId);
    ASSERT_TRUE(send(accept).ok);
    // The one pending request has been answered, so the badge in the client's store must drop from
    // 1 to 0 with the accept itself, without another list request.
    EXPECT_EQ(stored<Notice>()->FriendRequestAvailable, 0);
    Value uf = info(p.token, R"({"uf":{"g":0,"r":false,"l":true,"e":true,"s":1}})")["uf"];
    ASSERT_EQ(uf.size(), 1u);
    EXPECT_EQ(uf[0]["account_id"], asking->accountId);
    EXPECT_EQ(uf[0]["friend_status"], 1);

    // A server-held player accepts an invitation at once.
    auto invite = std::make_shared<ActionInviteFriend>();
    // No answer is sent on the invited player's behalf, yet the list of friends below grows from
    // one to two. An ordinary player would stay merely invited until accepting.
    invite->setParams((*friends)[1]->accountId);
    ASSERT_TRUE(send(invite).ok);
    uf = info(p.token, R"({"uf":{"s":1}})")["uf"];
    ASSERT_EQ(uf.size(), 2u);
    EXPECT_EQ(uf[1]["account_id"], (*friends)[1]->accountId);
}

TEST_F(QbServerFriendTest, SearchInviteRejectCancelAcceptAndRemoveBetweenTwoPlayers) {
    Player a = newPlayer("Mira");
    Player b = newPlayer("Oska");
    // Gives the friend status as the viewer's own list shows it. In the checks below 1 means
    // friends and 3 an invitation waiting for the viewer's answer; 0 is also returned when the
    // other player is not listed at all.
    auto statusSeenBy = [&](const Player& viewer, int64_t other) {
        // Kept in a named value so that it outlives the loop: a range-for directly over an element
        // of a temporary would be left reading freed memory.
        const Value friends = info(viewer.token, R"({"uf":[]})");
        for (const auto& f : friends["uf"])
            if (f["account_id"] == other) return f["friend_status"].get<int>();
        return 0;
    };
    playAs(a);
    auto search = std::make_shared<ActionSearchFriendByAid>();
    search->setParams(std::to_string(b.id));
    ASSERT_TRUE(send(search).ok);
    ASSERT_TRUE(search->_userFriend);
    EXPECT_EQ(search->_userFriend->userName, "Oska");
    EXPECT_EQ(search->_userFriend->friendStatus, UserFriend::FriendStatus::NotFriend);

    auto invite = std::make_shared<ActionInviteFriend>();
    invite->setParams(static_cast<int32_t>(b.id));
    ASSERT_TRUE(send(invite).ok);
    auto kept = stored<UserFriendList>();
    ASSERT_TRUE(kept);
    // One invitation has two faces: the sender's list says Invited, while the receiver sees status
    // 3.
    EXPECT_TRUE(std::any_of(kept->begin(), kept->end(), [&](const auto& f) {
        return f->accountId == b.id && f->friendStatus == UserFriend::FriendStatus::Invited;
    }));
    EXPECT_EQ(statusSeenBy(b, a.id), 3);

    // The field u names the other player whichever side is sending. Here b answers and so names a;
    // a withdrawal or a removal sent by a names b.
    ASSERT_TRUE(call({{"c", "f"}, {"a", "n"}, {"u", std::to_string(a.id)}}, b.token).ok());  // rejected
    EXPECT_EQ(statusSeenBy(a, b.id), 0);
    ASSERT_TRUE(call({{"c", "f"}, {"a", "v"}, {"u", std::to_string(b.id)}}, a.token).ok());
    ASSERT_TRUE(call({{"c", "f"}, {"a", "b"}, {"u", std::to_string(b.id)}}, a.token).ok());  // withdrawn
    EXPECT_EQ(statusSeenBy(b, a.id), 0);
    ASSERT_TRUE(call({{"c", "f"}, {"a", "v"}, {"u", std::to_string(b.id)}}, a.token).ok());
    ASSERT_TRUE(call({{"c", "f"}, {"a", "y"}, {"u", std::to_string(a.id)}}, b.token).ok());  // accepted
    EXPECT_EQ(statusSeenBy(a, b.id), 1);
    EXPECT_EQ(statusSeenBy(b, a.id), 1);
    ASSERT_TRUE(call({{"c", "f"}, {"a", "r"}, {"u", std::to_string(b.id)}}, a.token).ok());  // removed
    // The removal came from a, and b must lose the friend too: a friendship ends for both sides at
    // once.
    EXPECT_EQ(statusSeenBy(b, a.id), 0);
}

TEST_F(QbServerFriendTest, ASearchForTextThatNamesNobodyFindsNothing) {
    Player a = newPlayer("Mira");
    // Covers text that is no number, an empty text, an id nobody holds, one beyond 32 bits, a
    // negative one, one with a trailing blank, which a lenient parser would read as 1, and the
    // searcher's own id.
    for (const std::string& text : {std::string("abc"), std::string(""), std::string("99999"), std::string("2147483648"),
                                    std::string("-1"), std::string("1 "), std::to_string(a.id)}) {
        SCOPED_TRACE(text);
        GameReply r = call({{"c", "f"}, {"a", "s"}, {"u", text}}, a.token);
        // A search that finds nothing is a success with an empty list, unlike an invite, where
        // text that is not a number is refused.
        ASSERT_TRUE(r.ok()) << r.text;
        EXPECT_EQ(r.body["search_list"], Value::array());
    }
}

// The setup leaves b as a friend of a and c as a stranger, so that each request below breaks
// exactly one rule.
TEST_F(QbServerFriendTest, RefusesInvitesToOneselfToAFriendAndBeyondEitherLimit) {
    Player a = newPlayer("Mira");
    Player b = newPlayer("Oska");
    Player c = newPlayer("Pell");
    ASSERT_TRUE(call({{"c", "f"}, {"a", "v"}, {"u", std::to_string(b.id)}}, a.token).ok());
    ASSERT_TRUE(call({{"c", "f"}, {"a", "y"}, {"u", std::to_string(a.id)}}, b.token).ok());
    const std::string id = std::to_string(a.id);
    expectRefused(a, {{"c", "f"}, {"a", "v"}, {"u", id}}, "you cannot invite yourself");
    expectRefused(a, {{"c", "f"}, {"a", "v"}, {"u", std::to_string(b.id)}}, "is already your friend");
    expectRefused(a, {{"c", "f"}, {"a", "v"}, {"u", "777777"}}, "player 777777 does not exist");
    expectRefused(a, {{"c", "f"}, {"a", "y"}, {"u", std::to_string(c.id)}}, "no friend request from player");
    expectRefused(a, {{"c", "f"}, {"a", "r"}, {"u", std::to_string(c.id)}}, "is not your friend");
    expectRefused(a, {{"c", "f"}, {"a", "b"}, {"u", std::to_string(c.id)}}, "no friend request to player");
    // Limits: a's list of one friend is full at a limit of 1; then c's own list.
    sql("UPDATE profile SET friend_limit = 1 WHERE account_id = " + id);
    expectRefused(a, {{"c", "f"}, {"a", "v"}, {"u", std::to_string(c.id)}}, "your friend list is full");
    // Room is given back to a first, so that the next refusal can only come from the other
    // player's list.
    sql("UPDATE profile SET friend_limit = 30 WHERE account_id = " + id);
    // A limit of 0 makes the list full without c having any friend.
    sql("UPDATE profile SET friend_limit = 0 WHERE account_id = " + std::to_string(c.id));
    expectRefused(a, {{"c", "f"}, {"a", "v"}, {"u", std::to_string(c.id)}}, "the friend list of player " + std::to_string(c.id) + " is full");
}

// --- mail, horoscope, redemption and referral ---

TEST_F(QbServerMailTest, TheMailboxPagesNewestFirstAndReadingTheLastUnreadClearsTheBadge) {
    Player p = newPlayer("Mira");
    for (int i = 0; i < 3; ++i) {
        // Moving the clock before each message gives the three notes different times, which is
        // what makes the newest-first order certain.
        ++clockNow;
        server->players().addMessage(p.id, 1, "Note " + std::to_string(i), "text", std::nullopt, 3600);
    }
    playAs(p);
    auto page = std::make_shared<ActionGetMessageList>();
    // The first two arguments are the id and time of the last message already held, 0 and 0 for
    // the first page. The third picks a message type, with 0 for all of them, and the last is the
    // page size.
    page->setParams(0, 0, 0, 2);
    ASSERT_TRUE(send(page).ok);
    ASSERT_EQ(page->lastMessages.size(), 2u);
    EXPECT_EQ(page->lastMessages[0]->title, "Note 2");
    EXPECT_EQ(page->lastMessages[1]->title, "Note 1");
    EXPECT_EQ(page->lastMessages[0]->type, MessageData::MessageType::General);
    EXPECT_FALSE(page->lastMessages[0]->read);
    EXPECT_GT(page->lastMessages[0]->validTo, clockNow.load());
    std::vector<std::shared_ptr<MessageData>> all(page->lastMessages.begin(), page->lastMessages.end());
    // Walks back through the mailbox, each page starting after the oldest message held so far.
    // With five messages and pages of two, the pages bring 2, 2 and 1, and a fourth, empty one
    // ends the loop.
    for (;;) {
        auto next = std::make_shared<ActionGetMessageList>();
        next->setParams(all.back()->messageID, all.back()->message_ts, 0, 2);
        ASSERT_TRUE(send(next).ok);
        if (next->lastMessages.empty()) break;
        all.insert(all.end(), next->lastMessages.begin(), next->lastMessages.end());
        // Stops the loop if the paging ever returns the same messages again, which would otherwise
        // go on without end.
        ASSERT_LT(all.size(), 10u);
    }
    ASSERT_EQ(all.size(), 5u);  // three notes and the two welcome messages
    EXPECT_EQ(all[4]->type, MessageData::MessageType::Gift);
    ASSERT_TRUE(all[4]->reward);
    EXPECT_EQ(all[4]->status, MessageData::MessageStatus::UnClaim);
    auto gifts = std::make_shared<ActionGetMessageList>();
    gifts->setParams(0, 0, 2, 10);
    ASSERT_TRUE(send(gifts).ok);
    ASSERT_EQ(gifts->lastMessages.size(), 1u);

    EXPECT_EQ(stored<Notice>()->messageAvailable, 1);
    // Opens the messages one by one: the badge stays at 1 for i from 0 to 3 and drops to 0 at 4.
    // The last one is the gift, still unclaimed, so the badge depends on reading and not on
    // claiming.
    for (size_t i = 0; i < all.size(); ++i) {
        auto open = std::make_shared<ActionGetMessageInfo>();
        open->setParams(all[i]->messageID);
        ASSERT_TRUE(send(open).ok);
        ASSERT_TRUE(open->message);
        EXPECT_TRUE(open->message->read);
        EXPECT_EQ(stored<Notice>()->messageAvailable, i + 1 < all.size() ? 1 : 0) << i;
    }
}

TEST_F(QbServerMailTest, AClaimPaysOnceAndTheClientMergesItsItemsAndHero) {
    Player p = newPlayer("Mira");
    const int32_t gift = giftMessageOf(p);
    const int64_t coin = coinOf(p);
    playAs(p);
    auto claim = std::make_shared<ActionClaimMessageReward>();
    claim->setParams({gift});
    ASSERT_TRUE(send(claim).ok);
    ASSERT_TRUE(claim->claimedMessage);
    // The reply names the messages that were paid, here just the one asked for.
    EXPECT_EQ(*claim->claimedMessage, std::vector<int32_t>{gift});
    int32_t coins = 0;
    ASSERT_TRUE(claim->rewardClaimed && claim->rewardClaimed->TryGetCoin(coins));
    EXPECT_EQ(coins, 300);
    auto items = stored<ModelList<UserItem>>();
    ASSERT_TRUE(items);
    // The gift's keys beside a new player's stones and chips.
    ASSERT_EQ(items->size(), 6u);
    EXPECT_EQ(items->back()->itemId, 500001);
    EXPECT_EQ(items->back()->qty, 2);
    // The three heroes of a new player and the one from the gift: the reward's hero must join the
    // client's list and not replace it.
    EXPECT_EQ(stored<UserHeroList>()->size(), 4u);
    EXPECT_EQ(coinOf(p), coin + 300);

    // The repeat is refused as a failure, and the balance and the key count are read again
    // afterwards to show that nothing was paid twice.
    expectRefused(p, {{"c", "m"}, {"a", "g"}, {"u", "[" + std::to_string(gift) + "]"}}, "nothing left to claim");
    EXPECT_EQ(coinOf(p), coin + 300);
    EXPECT_EQ(server->players().itemCount(p.id, 500001), 2);
}

TEST_F(QbServerMailTest, AnotherPlayersMessageCannotBeReadClaimedOrDeleted) {
    Player p = newPlayer("Mira");
    Player other = newPlayer("Oska");
    // Both players hold an unclaimed gift, so a wrong payment would be possible on either side and
    // would show.
    const int32_t mine = giftMessageOf(p);
    const std::string theirs = std::to_string(giftMessageOf(other));
    expectRefused(p, {{"i", R"({"mi":{"user_message_id":)" + theirs + "}}"}}, "message " + theirs + " is not yours");
    expectRefused(p, {{"c", "m"}, {"a", "r"}, {"u", "[" + theirs + "]"}, {"s", "0"}}, "message " + theirs + " is not yours");
    // A claim naming one's own gift and another's pays neither.
    expectRefused(p, {{"c", "m"}, {"a", "g"}, {"u", "[" + std::to_string(mine) + "," + theirs + "]"}},
                  "message " + theirs + " is not yours");
    // The player's own gift stands first in the refused list, so paying message by message would
    // already have handed out its keys. A count of 0 shows that the whole list is checked before
    // anything is paid.
    EXPECT_EQ(server->players().itemCount(p.id, 500001), 0);
    // The owner can still open the message, so the refused deletion has not removed it.
    EXPECT_EQ(info(other.token, R"({"mi":{"user_message_id":)" + theirs + "}}")["mi"]["read"], 1);
}

TEST_F(QbServerMailTest, DeletesMessagesAndTellsTheHoroscopeByTheSign) {
    Player p = newPlayer("Mira");
    const int32_t gift = giftMessageOf(p);
    playAs(p);
    auto remove = std::make_shared<ActionDeleteMessage>();
    remove->setParams({gift}, false);
    ASSERT_TRUE(send(remove).ok);
    Value ml = info(p.token, R"({"ml":{"limit":10}})")["ml"];
    // Of the two welcome messages one remains, and it is not the gift.
    ASSERT_EQ(ml.size(), 1u);
    EXPECT_NE(ml[0]["user_message_id"], gift);

    auto horoscope = std::make_shared<ActionGetHoroscopeInfo>();
    // No sign is passed, so the text has to follow from the player's own zodiac.
    horoscope->setParams();
    ASSERT_TRUE(send(horoscope).ok);
    ASSERT_TRUE(horoscope->description);
    EXPECT_EQ(*horoscope->description, "Patience pays: wait for the right chain.");  // the text of zodiac 3
}

TEST_F(QbServerMailTest, ACodeIsRedeemedOnceByEachPlayerAndAReferralCountsOnce) {
    Player a = newPlayer("Mira");
    Player b = newPlayer("Oska");
    const int64_t coin = coinOf(a);
    playAs(a);
    auto redeem = std::make_shared<ActionClaimRedemption>();
    // The leading blank and the small letters are deliberate: a code typed this way must still
    // match QBWELCOME. The second attempt spells it in capitals and must count as the same code.
    redeem->setParams(" qbwelcome");
    ASSERT_TRUE(send(redeem).ok);
    EXPECT_EQ(stored<User>()->coin, coin + 1000);
    expectRefused(a, {{"c", "r"}, {"a", "g"}, {"v", "QBWELCOME"}}, "the code has been used");
    expectRefused(a, {{"c", "r"}, {"a", "g"}, {"v", "NOPE"}}, "the code is not known");
    EXPECT_TRUE(call({{"c", "r"}, {"a", "g"}, {"v", "QBWELCOME"}}, b.token).ok());  // once per player

    playAs(b);
    auto referral = std::make_shared<ActionUserReferral>();
    // A player's referral code is DEV followed by the account id, so account 7 would have DEV7.
    referral->setParams("DEV" + std::to_string(a.id));
    ASSERT_TRUE(send(referral).ok);
    EXPECT_EQ(stored<User>()->referred, 1);
    // One referral shows on both sides: b is flagged as referred, and the count of a goes up by
    // one.
    EXPECT_EQ(info(a.token, R"({"us":[]})")["us"]["referral_count"], 1);
    expectRefused(b, {{"c", "u"}, {"a", "f"}, {"r", "DEV" + std::to_string(a.id)}}, "you have already been referred");
    // Written in small letters and posted raw, past the client's own classes, so it is the server
    // that has to recognise the code whatever its case.
    expectRefused(a, {{"c", "u"}, {"a", "f"}, {"r", "dev" + std::to_string(a.id)}}, "that is your own referral code");
    expectRefused(a, {{"c", "u"}, {"a", "f"}, {"r", "DEV999999"}}, "the referral code is not known");
    // Still 1 after the refused attempts, so a second try by the same player adds nothing.
    EXPECT_EQ(info(a.token, R"({"us":[]})")["us"]["referral_count"], 1);
}

// --- shop, themes and achievements ---

TEST_F(QbServerShopThemeTest, ListsTheProductsOfATypeAndBuysWithinCreditAndTheMaximum) {
    Player p = newPlayer("Mira");  // the tutorial gave 10 credit
    playAs(p);
    auto list = std::make_shared<ActionGetShopProductList>();
    list->setParams(static_cast<int32_t>(ShopProductType::FriendLimit));
    ASSERT_TRUE(send(list).ok);
    // The size is tested only once the pointer is known to be set, as && stops at the first false
    // part.
    ASSERT_TRUE(list->shopProductList && list->shopProductList->size() == 1u);
    ASSERT_TRUE(list->product);
    EXPECT_EQ(list->product->product_ID, "1");
    EXPECT_EQ(list->product->type, ShopProductType::FriendLimit);
    ASSERT_TRUE(list->product->requirementDict);
    EXPECT_EQ((*list->product->requirementDict)["credit"], 10);
    EXPECT_EQ(info(p.token, R"({"sp":[]})")["sp"].size(), 14u);

    auto buy = std::make_shared<ActionBuyProduct>();
    buy->setParams(*list->product, 1);
    ASSERT_TRUE(send(buy).ok);
    EXPECT_EQ(stored<User>()->friend_limit, qbserver::PlayerStore::kStartFriendLimit + 5);
    // The price of 10 uses up the whole starting credit, which is why the same purchase is refused
    // next for lack of credit.
    EXPECT_EQ(stored<User>()->credit, 0);
    expectRefused(p, {{"c", "b"}, {"a", "b"}, {"p", "1"}, {"q", "1"}}, "not enough credit");
    expectRefused(p, {{"c", "b"}, {"a", "b"}, {"p", "9"}, {"q", "1"}}, "product 9 is not sold here");
    ASSERT_TRUE(call({{"c", "r"}, {"a", "g"}, {"v", "QBWELCOME"}}, p.token).ok());  // 20 credit
    // Energy 30 + 4 x 30 passes the settings' 120.
    expectRefused(p, {{"c", "b"}, {"a", "b"}, {"p", "3"}, {"q", "4"}}, "the energy would pass its maximum of 120");
    // Three units give 90 energy, and 30 + 90 lands exactly on the maximum of 120, which is still
    // allowed. They cost 5 credit each, leaving 5 of the 20. Four would have cost exactly 20, so
    // the refusal above is due to the energy and not to the credit.
    GameReply energy = call({{"c", "b"}, {"a", "b"}, {"p", "3"}, {"q", "3"}, {"i", R"({"us":[]})"}}, p.token);
    ASSERT_TRUE(energy.ok()) << energy.text;
    EXPECT_EQ(energy.body["reward"]["energy"], 90);
    // The information block of the same reply must show the state after the purchase, not the one
    // before it.
    EXPECT_EQ(energy.body["i"]["us"]["energy"], 120);
    EXPECT_EQ(energy.body["i"]["us"]["credit"], 5);
}

TEST_F(QbServerShopThemeTest, UnlocksALockedThemeWithItsKeysUntilNowPlusItsDuration) {
    Player p = newPlayer("Mira");
    claimGift(p);  // two silver keys
    playAs(p);
    auto unlock = std::make_shared<ActionUnlockTheme>();
    unlock->setParams(2);
    const int64_t before = clockNow + 1;  // send moves the clock on a second
    ASSERT_TRUE(send(unlock).ok);
    auto themes = stored<ModelList<UserUnlockedTheme>>();
    ASSERT_TRUE(themes && themes->size() == 1u);
    EXPECT_EQ((*themes)[0]->themeId, 2);
    // 86400 seconds are one day, counted from the server's time when it handled the request.
    EXPECT_EQ((*themes)[0]->expiry_ts, before + 86400);
    EXPECT_EQ(server->players().itemCount(p.id, 500001), 0);

    // The theme is open already, yet unlocking it again asks for its keys once more, and both were
    // spent.
    expectRefused(p, {{"c", "g"}, {"a", "u"}, {"m", "2"}, {"i", R"({"uu":"[2]"})"}}, "not enough keys");
    expectRefused(p, {{"c", "g"}, {"a", "u"}, {"m", "3"}}, "not enough keys");  // a gold key
    // A theme without an unlock requirement gets the same answer as one that does not exist.
    expectRefused(p, {{"c", "g"}, {"a", "u"}, {"m", "1"}}, "theme 1 is not a locked theme");
    expectRefused(p, {{"c", "g"}, {"a", "u"}, {"m", "99"}}, "theme 99 is not a locked theme");

    // The achievement tab lists the task chains' steps; the per-map achievements are listed, none reached yet.
    auto achievements = std::make_shared<ActionGetAchievementList>();
    achievements->setParams(1, 0);
    ASSERT_TRUE(send(achievements).ok);
    EXPECT_EQ(achievements->userAchievementList.size(), 5u);
    auto perMap = std::make_shared<ActionGetAchievementList>();
    perMap->setParams(0, 1);
    ASSERT_TRUE(send(perMap).ok);
    // Without this check an empty list would let the loop below pass without testing anything.
    EXPECT_FALSE(perMap->userMissionAchievementList.empty());
    for (const auto& a : perMap->userMissionAchievementList) EXPECT_FALSE(a->unlocked) << a->id;
}

TEST_F(QbServerShopThemeTest, EveryReplyCarriesAllFiveBadgeCountersAndTheStateOutlivesARestart) {
    Player a = newPlayer("Mira");
    Player b = newPlayer("Oska");
    GameReply r = call({{"i", R"({"us":[]})"}}, a.token);
    ASSERT_TRUE(r.ok());
    for (const char* key : {"m", "a", "q", "c", "f"}) EXPECT_TRUE(r.body["notice"].contains(key)) << key;
    // Both badges are lit from the start: the welcome messages are unread and a server-held player
    // is asking to be a friend.
    EXPECT_EQ(r.body["notice"]["m"], 1);
    EXPECT_EQ(r.body["notice"]["f"], 1);

    // Each step up to the team save changes a different part of the stored state (mail and items,
    // themes, friends, teams), so that a part lost in the restart would show in the comparison.
    claimGift(a);
    ASSERT_TRUE(call({{"c", "g"}, {"a", "u"}, {"m", "2"}}, a.token).ok());
    ASSERT_TRUE(call({{"c", "f"}, {"a", "v"}, {"u", std::to_string(b.id)}}, a.token).ok());
    ASSERT_TRUE(call({{"c", "f"}, {"a", "y"}, {"u", std::to_string(a.id)}}, b.token).ok());
    Value ut = info(a.token, R"({"ut":[]})")["ut"];
    Value uh = info(a.token, R"({"uh":[]})")["uh"];
    ASSERT_TRUE(call({{"c", "h"}, {"a", "t"},
                      {"l", R"({"1":{"user_hero_team_id":"","leader":)" + uh[1]["user_hero_id"].dump() + "}}"}},
                     a.token)
                    .ok());
    const std::string all = R"({"us":[],"ui":[],"uh":[],"ut":[],"uf":[],"uu":[],"ml":{"limit":50}})";
    Value before = info(a.token, all);
    // Makes sure that the second team and the unlocked theme are really in the snapshot; two empty
    // lists would compare equal and prove nothing.
    ASSERT_EQ(before["ut"].size(), 2u);
    ASSERT_EQ(before["uu"].size(), 1u);
    restartServer();
    Value after = info(a.token, all);
    // The server-held players' last-active time follows the clock; everything else is kept.
    EXPECT_EQ(after, before);
    // Opens the players file through a store of its own, so the count comes from the disk and not
    // from the running server's memory. It is 0 because both keys went on the theme.
    EXPECT_EQ(qbserver::PlayerStore(dataDir + "/players.db").itemCount(a.id, 500001), 0);
}

TEST_F(QbServerShopThemeTest, TheContentHoldsTheLockedThemesTheirMapsKeysAndTheHoroscopeToggle) {
    // Asked with an empty token: the list of content files is available without a login.
    Value list = info("", R"({"dh":[]})")["dh"]["list"];
    std::map<std::string, std::string> files;
    // Each content file is stored under its hash, so this map leads from a table's name to the
    // file to open.
    for (const auto& e : list) files[e["table_name"].get<std::string>()] = e["hash"].get<std::string>();
    // Runs a query on one content file and returns the first column of each row as text, which is
    // why numbers are compared as strings below. The checks inside are EXPECT and not ASSERT,
    // since ASSERT cannot be used in a function that returns a value.
    auto rows = [&](const std::string& table, const std::string& select) {
        sqlite3* db = nullptr;
        std::vector<std::string> out;
        EXPECT_EQ(sqlite3_open_v2((dataDir + "/content/" + files[table]).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, select.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (s && sqlite3_step(s) == SQLITE_ROW) out.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        // Both calls accept a null pointer, so the cleanup also works when the open or the prepare
        // has failed.
        sqlite3_finalize(s);
        sqlite3_close(db);
        return out;
    };
    // One entry per theme in id order, as its type, a colon and its requirement. Theme 2 needs two
    // of item 500001 and theme 3 one of item 500002, the same rules the unlocking test relies on;
    // a theme with nothing after the colon has no lock.
    EXPECT_EQ(rows("tbl_theme", "SELECT type || ':' || unlock_requirement FROM tbl_theme ORDER BY theme_id"),
              (std::vector<std::string>{"1:", R"(5:{"item":{"500001":2}})", R"(6:{"item":{"500002":1}})", "1:", "2:", "3:", "1:"}));
    EXPECT_EQ(rows("tbl_map", "SELECT DISTINCT difficulty FROM tbl_map ORDER BY difficulty"),
              (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(rows("tbl_map", "SELECT path FROM tbl_map WHERE map_id = 101"), std::vector<std::string>{"[102]"});
    // The two key items that the theme requirements name must exist as items, or the locked themes
    // could not be opened.
    EXPECT_EQ(rows("tbl_item", "SELECT item_id || ':' || subtype FROM tbl_item WHERE type = 5 ORDER BY item_id"),
              (std::vector<std::string>{"500001:1", "500002:2"}));
    EXPECT_EQ(rows("tbl_game_setting", "SELECT value FROM tbl_game_setting WHERE key = 'ui_toggle_horoscope'"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(rows("tbl_hero_level", "SELECT COUNT(*) FROM tbl_hero_level WHERE exp_type = 1"), std::vector<std::string>{"50"});
}

}  // namespace

namespace {

TEST_F(QbServerHeroTest, APlayersFileFromBeforeTheNewColumnsKeepsItsPlayersWithTheShownValues) {
    Player p = newPlayer("Mira");
    // The server is shut down before its file is altered, so that it does not hold the database
    // open while columns disappear, and the next start meets the old layout.
    server.reset();
    // The profile as an earlier server wrote it: no limits, referral flag or count.
    sql("UPDATE tutorial SET referral_code = 'FRIEND-1' WHERE account_id = " + std::to_string(p.id));
    // One statement for each column, because SQLite drops a single column per ALTER TABLE.
    for (const char* column : {"hero_limit", "friend_limit", "referred", "referral_count"})
        sql(std::string("ALTER TABLE profile DROP COLUMN ") + column);
    startServer();
    // The token from before the restart is used again, so the login has to survive the change of
    // layout along with the profile.
    Value us = info(p.token, R"({"us":[]})")["us"];
    EXPECT_EQ(us["name"], "Mira");
    // The limits were dropped with their columns, so these values can only come from the defaults
    // filled in when the server opened the old file.
    EXPECT_EQ(us["hero_limit"], qbserver::PlayerStore::kStartHeroLimit);
    EXPECT_EQ(us["friend_limit"], qbserver::PlayerStore::kStartFriendLimit);
    EXPECT_EQ(us["referred"], 1);  // an earlier server showed a stored code as referred
    EXPECT_EQ(us["referral_count"], 0);
}

}  // namespace
