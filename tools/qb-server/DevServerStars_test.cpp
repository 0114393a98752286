// The development server's constellation requests against its player store, over HTTPS on
// loopback with a settable clock: stars and determinations, extractions with the partners'
// joins and the time rule, the friends' extraction pages, the tutorial's rewards, refusals
// that change nothing, and a restart that keeps the schedule.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

#include "DevServerTestFixture.h"
#include "PlayerStoreStars.h"
#include "net/ActionGetConstellationInfo.h"
#include "net/ActionGetFriendExtractList.h"
#include "net/ActionGetFriendInviteExtractList.h"
#include "net/UserFriendExtractData.h"
#include "net/UserStarExtract.h"

namespace {

using namespace qbservertest;

// Adds shorthands for the constellation requests to the game fixture. Tests move clockNow and then
// send a request, because what came due shows in the next reply. Changes made by SQL and checks
// made through server->players() or server->stars() go past the HTTPS requests and work on the
// same server's data.
class QbServerStarsTest : public QbServerGameTest {
protected:
    // The message may be a popup key such as [[popup_star_not_valid]] or just a fragment of the
    // error text, such as "negative"; the cases below use both.
    void starsRefused(const Player& p, const GameFields& own, const std::string& message) { expectRefusedWithKey(p, own, message); }
    // The server-held players this player is friends with, after its first constellation request.
    std::vector<int64_t> partnersOf(const Player& p) {
        (void)info(p.token, R"({"es":[]})");
        // The discarded request before this one has to come first, as the friendships with the
        // server-held players start with it. The reply's order is kept, so tests can pick
        // partners[0] or partners[1].
        const Value uf = info(p.token, R"({"uf":{"s":1}})")["uf"];
        std::vector<int64_t> out;
        for (const auto& f : uf)
            if (f["friend_status"] == 1) out.push_back(f["account_id"].get<int64_t>());
        return out;
    }
    // Gives an object while the player is in an extraction and an empty array when it is in none,
    // so a test that indexes the result needs a running one.
    Value extraction(const Player& p) { return info(p.token, R"({"se":[]})")["se"]; }
    // The i field asks for the profile and the extraction in the same reply. Callers therefore
    // read start_ts from body["i"]["se"] and need no second request, which might see a later
    // state.
    GameReply extract(const Player& p, int star, bool isPublic) {
        return call({{"c", "s"}, {"a", "e"}, {"s", std::to_string(star)}, {"p", isPublic ? "1" : "0"}, {"i", R"({"us":[],"se":[]})"}},
                    p.token);
    }
    int64_t creditOf(const Player& p) { return info(p.token, R"({"us":[]})")["us"]["credit"].get<int64_t>(); }
    // Writes the row directly, with no request and no reward involved. The next request already
    // works with the new amount, so a test can set the exact sum that a price is taken from.
    void setCredit(const Player& p, int credit) {
        sql("UPDATE profile SET credit = " + std::to_string(credit) + " WHERE account_id = " + std::to_string(p.id));
    }
    // Friendship takes both sides: a invites b, then b accepts by naming a. A failed ASSERT
    // returns from this helper only, so the calling test would go on without the friendship.
    void befriend(const Player& a, const Player& b) {
        ASSERT_TRUE(call({{"c", "f"}, {"a", "v"}, {"u", std::to_string(b.id)}}, a.token).ok());
        ASSERT_TRUE(call({{"c", "f"}, {"a", "y"}, {"u", std::to_string(a.id)}}, b.token).ok());
    }
};

TEST_F(QbServerStarsTest, StarListsGiveSystemStarsOfEveryConstellationAndManualStarsOfOne) {
    Player p = newPlayer("Vega");
    const Value system = info(p.token, R"({"st":{"type":1}})")["st"];
    // A set, so that many stars of one constellation count once and its size is the number of
    // different constellations.
    std::set<int> constellations;
    int later = 0;
    for (const auto& s : system) {
        EXPECT_EQ(s["type"], 1);
        constellations.insert(s["constellation_id"].get<int>());
        // The dates are compared as text, so a star counts here when its valid_from sorts after
        // "2090".
        if (s["valid_from"].get<std::string>() > "2090") ++later;
        // An undetermined star has an empty string as its reward; once determined, the same field
        // holds an object with the items.
        EXPECT_EQ(s["reward"], "") << "nothing determined yet";
        // Checks that the fields are present, not what they hold.
        for (const char* k : {"star_id", "rate", "x", "y", "reward_chip_rate", "requirement", "extract_count", "extract_limit", "extra", "valid_to"})
            EXPECT_TRUE(s.contains(k)) << k;
    }
    EXPECT_EQ(constellations.size(), 12u);
    EXPECT_EQ(later, 12) << "one star of each constellation is valid only later";
    // Manual stars are asked for with a constellation id, and the two returned must both belong to
    // it.
    const Value manual = info(p.token, R"({"st":{"type":2,"constellation_id":3}})")["st"];
    ASSERT_EQ(manual.size(), 2u);
    for (const auto& s : manual) EXPECT_EQ(s["constellation_id"], 3);
    // Adding a star_id narrows the list to that one star, still inside an array.
    const Value one = info(p.token, R"({"st":{"type":1,"constellation_id":3,"star_id":302}})")["st"];
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]["star_id"], 302);
}

TEST_F(QbServerStarsTest, DeterminationIsPaidOnceAndShowsItsRewardToThisPlayerOnly) {
    Player p = newPlayer("Vega");
    Player other = newPlayer("Deneb");
    // Enough for one determination at 25 but not for two, so a second charge could not pass
    // unnoticed.
    setCredit(p, 30);
    // Star 105 is grade 5 (manual stars count too): 25 credit.
    GameReply first = call({{"c", "s"}, {"a", "d"}, {"s", "105"}, {"i", R"({"us":[]})"}}, p.token);
    ASSERT_FALSE(first.ok()) << "star 105 does not exist: " << first.text;
    // Star 112 costs the 25: 30 - 25 leaves the 5 checked below, which also shows that the refused
    // request above took nothing.
    GameReply d = call({{"c", "s"}, {"a", "d"}, {"s", "112"}, {"i", R"({"us":[]})"}}, p.token);
    ASSERT_TRUE(d.ok()) << d.text;
    EXPECT_EQ(d.body["reward_chip_rate"], 5);
    EXPECT_EQ(d.body["reward"], (Value{{"item", {{"100005", 1}}}}));
    EXPECT_EQ(d.body["i"]["us"]["credit"], 5);
    // The repeated request is answered as a success, not as a refusal. With 5 credit left a second
    // payment of 25 would be impossible, so the unchanged 5 proves that none was asked.
    GameReply again = call({{"c", "s"}, {"a", "d"}, {"s", "112"}}, p.token);
    ASSERT_TRUE(again.ok()) << again.text;
    EXPECT_EQ(creditOf(p), 5) << "a determined star is paid once";
    // Index 1 is star 112, the second manual star of constellation 1. The same query under the
    // other player's token must still give the empty reward.
    EXPECT_EQ(info(p.token, R"({"st":{"type":2,"constellation_id":1}})")["st"][1]["reward"], (Value{{"item", {{"100005", 1}}}}));
    EXPECT_EQ(info(other.token, R"({"st":{"type":2,"constellation_id":1}})")["st"][1]["reward"], "");
}

TEST_F(QbServerStarsTest, APublicExtractionGetsAPartnerEveryTenSecondsUpToFourEachShorteningItsEnd) {
    Player p = newPlayer("Vega");
    // This call also makes the partners friends, so it has to come before the extraction starts;
    // otherwise nobody could join below.
    ASSERT_EQ(partnersOf(p).size(), 3u) << "the server-held players but the one whose request waits";
    befriend(p, newPlayer("Altair"));  // a friend who is no partner never joins by itself
    GameReply started = extract(p, 112, true);  // grade 5: 120 s alone
    ASSERT_TRUE(started.ok()) << started.text;
    // The times are measured from the start the server reports, not from the test's own clock
    // reading.
    const int64_t t0 = started.body["i"]["se"]["start_ts"].get<int64_t>();
    EXPECT_EQ(started.body["end_ts"].get<int64_t>(), t0 + 120);
    EXPECT_EQ(started.body["i"]["se"]["user_count"], 1);
    // The price is one credit for each remaining minute: 120 s are 2 minutes, so 2 alone and 4 for
    // the group.
    EXPECT_EQ(started.body["i"]["se"]["star_instant_extract_requirement"], (Value{{"self", {{"credit", 2}}}, {"group", {{"credit", 4}}}}));
    // One second before the first join is due, so the owner is still alone.
    clockNow = t0 + 9;
    EXPECT_EQ(extraction(p)["user_count"], 1);
    // Joins at 10, 20 and 30 s: ends 120/2, 120/3, then 120/4 = 30, never before the join + 1.
    const int64_t ends[] = {t0 + 60, t0 + 40, t0 + 31};
    // Step i sets the clock to the moment of join i + 1. The owner counts as well, hence i + 2
    // users: 2 at 10 s, 3 at 20 s and 4 at 30 s.
    for (int i = 0; i < 3; ++i) {
        clockNow = t0 + 10 * (i + 1);
        const Value se = extraction(p);
        EXPECT_EQ(se["user_count"], i + 2) << se.dump();
        // The last join comes at 30 s, just when 120 / 4 would end the extraction, so the join + 1
        // rule moves the end to t0 + 31.
        EXPECT_EQ(se["end_ts"].get<int64_t>(), ends[i]) << se.dump();
        EXPECT_EQ(se["user_list"].size(), static_cast<size_t>(i + 2));
    }
    // One second before the end at t0 + 31. The extraction is still running, so the fifth player
    // is turned away because of the four users and not because it is over.
    clockNow = t0 + 30;
    GameReply full = call({{"c", "s"}, {"a", "j"}, {"f", std::to_string(p.id)}, {"u", started.body["user_star_extract_id"].dump()},
                           {"p", "0"}}, newPlayer("Mizar").token);
    EXPECT_FALSE(full.ok()) << "the extraction is full";
}

TEST_F(QbServerStarsTest, AnInvitedPartnerJoinsFiveSecondsAfterTheInvitation) {
    Player p = newPlayer("Vega");
    // Fetched before the extraction starts, because only friends can be invited and this call
    // makes the partners friends.
    const std::vector<int64_t> partners = partnersOf(p);
    ASSERT_FALSE(partners.empty());
    GameReply started = extract(p, 101, false);  // grade 1: 20 s
    ASSERT_TRUE(started.ok()) << started.text;
    const std::string id = started.body["user_star_extract_id"].dump();
    const int64_t t0 = started.body["i"]["se"]["start_ts"].get<int64_t>();
    // The f field is the text of a JSON array of account ids, even for a single friend.
    GameReply invited = call({{"c", "s"}, {"a", "v"}, {"u", id}, {"f", "[" + std::to_string(partners[0]) + "]"}}, p.token);
    ASSERT_TRUE(invited.ok()) << invited.text;
    // One second short of the five, so the invitation alone must not count as a user yet.
    clockNow = t0 + 4;
    EXPECT_EQ(extraction(p)["user_count"], 1);
    // At 5 s the first join of a public extraction, due at 10 s, would still be ahead, so this
    // user can only come from the invitation. The end moves to 20 / 2 = 10 s after the start.
    clockNow = t0 + 5;
    const Value se = extraction(p);
    EXPECT_EQ(se["user_count"], 2);
    EXPECT_EQ(se["end_ts"].get<int64_t>(), t0 + 10);
    // The owner is the first user, so the one who joined is at index 1.
    EXPECT_EQ(se["user_list"][1]["account_id"].get<int64_t>(), partners[0]);
}

// The walks lengthen a player's own extractions: the partners who join share the longer time.
TEST_F(QbServerStarsTest, ALengthenedExtractionTimeIsSharedByThePartnersWhoJoin) {
    // The option has to be set before the restart, which brings up the server that uses it; the
    // player is made afterwards on that server.
    tuneOptions = [](qbserver::ServerOptions& o) { o.playerExtractScale = 4; };
    restartServer();
    Player p = newPlayer("Vega");
    const std::vector<int64_t> partners = partnersOf(p);
    ASSERT_FALSE(partners.empty());
    GameReply started = extract(p, 101, false);  // grade 1: 20 s, here 80 s alone
    ASSERT_TRUE(started.ok()) << started.text;
    const int64_t t0 = started.body["i"]["se"]["start_ts"].get<int64_t>();
    // The scale applies to the time alone: 20 s * 4 = 80 s.
    EXPECT_EQ(started.body["end_ts"].get<int64_t>(), t0 + 80);
    // A begun minute is paid in full: 80 s round up to 2 minutes, so 2 credits alone and 4 for the
    // group.
    EXPECT_EQ(started.body["i"]["se"]["star_instant_extract_requirement"], (Value{{"self", {{"credit", 2}}}, {"group", {{"credit", 4}}}}));
    GameReply invited = call({{"c", "s"}, {"a", "v"}, {"u", started.body["user_star_extract_id"].dump()},
                              {"f", "[" + std::to_string(partners[0]) + "]"}}, p.token);
    ASSERT_TRUE(invited.ok()) << invited.text;
    clockNow = t0 + 5;
    const Value se = extraction(p);
    EXPECT_EQ(se["user_count"], 2);
    // The lengthened time is what gets divided: 80 / 2 = 40, not the unscaled 20 / 2 = 10.
    EXPECT_EQ(se["end_ts"].get<int64_t>(), t0 + 40) << "80 s shared by two";
}

TEST_F(QbServerStarsTest, TheRewardIsGrantedOnceAtTheFirstInfoRequestAfterTheEnd) {
    Player p = newPlayer("Vega");
    GameReply started = extract(p, 101, false);
    ASSERT_TRUE(started.ok()) << started.text;
    const int64_t end = started.body["end_ts"].get<int64_t>();
    // The last second before the end: a request now must neither announce nor grant the reward.
    clockNow = end - 1;
    EXPECT_FALSE(info(p.token, R"({"es":[]})")["es"].contains("reward_notice"));
    clockNow = end;
    // Counted directly in the store, before a request is sent at the end time. A request here
    // could already grant the reward and spoil the comparison.
    const int chipsBefore = server->players().itemCount(p.id, 100001);
    // The client's own request: the notice, the message and the emptied extraction slot.
    playAs(p);
    // An extraction is put in the client's slot beforehand, so that the later check proves the
    // reply emptied it. With an empty slot from the start that check would pass without any work
    // done.
    auto stored = std::make_shared<UserStarExtract>();
    InfoController::GetInstance()->setInstanceInfo(stored);
    auto a = std::make_shared<ActionGetConstellationInfo>();
    // Asking for the notice and the extraction together lets the one reply both announce the
    // reward and clear the slot.
    a->setParams(Value{{"es", Value::array()}, {"se", Value::array()}, {"fi", Value::array()}});
    ASSERT_TRUE(send(a).ok);
    EXPECT_TRUE(a->reward_notice);
    EXPECT_GT(a->user_message_id, 0);
    EXPECT_EQ(a->total_extract, 1);
    EXPECT_EQ(a->stockDict.size(), 12u);
    EXPECT_FALSE(InfoController::GetInstance()->getInstanceInfo<UserStarExtract>()) << "the finished extraction left the slot";
    EXPECT_EQ(server->players().itemCount(p.id, 100001), chipsBefore + 1);
    // A second request after the grant finds no notice and an empty array for the extraction, and
    // the chip count below stays at one more than before.
    const Value es = info(p.token, R"({"es":[],"se":[]})");
    EXPECT_FALSE(es["es"].contains("reward_notice"));
    EXPECT_EQ(es["se"], Value::array());
    EXPECT_EQ(server->players().itemCount(p.id, 100001), chipsBefore + 1) << "granted once";
}

TEST_F(QbServerStarsTest, InstantCompletionPaysTheRemainingMinutesAloneAndTwiceForTheGroup) {
    Player p = newPlayer("Vega");
    // Starting the extraction costs no credit, so the 16 checked below is 20 less the price of the
    // completion.
    setCredit(p, 20);
    GameReply started = extract(p, 112, false);  // 120 s
    ASSERT_TRUE(started.ok()) << started.text;
    const std::string id = started.body["user_star_extract_id"].dump();
    // 120 - 30 = 90 s are left, which round up to 2 minutes. For the group that is 2 * 2 = 4
    // credits, and 20 - 4 = 16.
    clockNow = clockNow + 30;  // 90 s left (a request moved the clock on by none): 2 minutes
    // With g = 1 the double price is due even though the owner is the only user.
    GameReply done = call({{"c", "s"}, {"a", "i"}, {"u", id}, {"g", "1"}, {"i", R"({"us":[]})"}}, p.token);
    ASSERT_TRUE(done.ok()) << done.text;
    EXPECT_EQ(done.body["reward"]["item"], (Value{{"100005", 1}}));
    EXPECT_EQ(done.body["i"]["us"]["credit"], 16);
    // The item is already in the store when the reply arrives. The info request after it must not
    // grant it again, so the count is read a second time below.
    EXPECT_EQ(server->players().itemCount(p.id, 100005), 1);
    EXPECT_FALSE(info(p.token, R"({"es":[]})")["es"].contains("reward_notice")) << "the payer's reward came with the reply";
    EXPECT_EQ(server->players().itemCount(p.id, 100005), 1);
}

TEST_F(QbServerStarsTest, FriendExtractionPagesRunToAnEmptyLastPageWithNoRowTwice) {
    Player p = newPlayer("Vega");
    (void)partnersOf(p);  // three partners, each with its own extraction
    // Three more friends with extractions of their own make 6 rows with the partners' three, one
    // more than fits on a page of 5.
    Player b = newPlayer("Altair"), c = newPlayer("Deneb"), d = newPlayer("Mizar");
    for (Player* f : {&b, &c, &d}) {
        befriend(p, *f);
        ASSERT_TRUE(extract(*f, 201, false).ok());
    }
    std::set<int64_t> seen;
    int64_t offset = 0;
    int pages = 0;
    // The counter goes up only after a page with rows, as the empty page breaks out first. Six
    // rows give pages of 5 and 1, so it ends at 2 after three requests.
    for (;; ++pages) {
        // Bounds the loop, which would otherwise never end if the server kept sending rows.
        ASSERT_LT(pages, 5);
        const Value fe = info(p.token, Value{{"fe", {{"offset", offset}}}}.dump())["fe"];
        EXPECT_EQ(fe["total_count"], 6);
        // The end of the list is an empty page without next_offset, not a short page, so the
        // client has to ask once more after the last row.
        if (fe["list"].empty()) {
            EXPECT_FALSE(fe.contains("next_offset"));
            break;
        }
        EXPECT_LE(fe["list"].size(), 5u);
        for (const auto& row : fe["list"]) {
            // insert().second is false for an id already in the set, which catches pages that
            // overlap.
            EXPECT_TRUE(seen.insert(row["user_star_extract_id"].get<int64_t>()).second) << "row twice: " << row.dump();
            // For whole seconds this means end_ts >= new_end_ts: the end shown for joining is
            // never later than the present one.
            EXPECT_GT(row["end_ts"].get<int64_t>(), row["new_end_ts"].get<int64_t>() - 1);
        }
        // An offset of 0 would lead back to the first page.
        ASSERT_NE(fe["next_offset"], 0);
        offset = fe["next_offset"].get<int64_t>();
    }
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(seen.size(), 6u);
    // The invitations: each partner invites a friend without a running extraction once.
    playAs(p);
    auto first = std::make_shared<ActionGetFriendInviteExtractList>();
    first->setParams(0);
    ASSERT_TRUE(send(first).ok);
    ASSERT_TRUE(first->friendList);
    EXPECT_EQ(first->friendList->size(), 3u);
    // Three rows were sent, so the next page starts at 3, and the client's own request with that
    // offset gets nothing more.
    EXPECT_EQ(first->next_offset, 3);
    auto last = std::make_shared<ActionGetFriendInviteExtractList>();
    last->setParams(first->next_offset);
    ASSERT_TRUE(send(last).ok);
    // The client may hold either no list or an empty one after the last page; both count as the
    // end.
    EXPECT_TRUE(!last->friendList || last->friendList->empty());
    // The counts agree with what the pages gave: 6 extractions and 3 invitations.
    EXPECT_EQ(info(p.token, R"({"fi":[]})")["fi"], (Value{{"user_friend_extract_count", 6}, {"user_friend_invite_extract_count", 3}}));
    GameReply any = call({{"i", R"({"us":[]})"}}, p.token);
    EXPECT_EQ(any.body["notice"]["c"], 3);
}

TEST_F(QbServerStarsTest, JoiningAFriendsExtractionAndLeavingIt) {
    Player p = newPlayer("Vega");
    Player f = newPlayer("Altair");
    befriend(p, f);
    GameReply started = extract(f, 112, false);
    ASSERT_TRUE(started.ok());
    const std::string id = started.body["user_star_extract_id"].dump();
    // The join names the owner in f and the extraction in u. The joining player's own se block
    // then describes the friend's extraction.
    GameReply joined = call({{"c", "s"}, {"a", "j"}, {"f", std::to_string(f.id)}, {"u", id}, {"p", "0"}, {"i", R"({"us":[],"se":[]})"}},
                            p.token);
    ASSERT_TRUE(joined.ok()) << joined.text;
    EXPECT_EQ(joined.body["i"]["se"]["user_count"], 2);
    // Two users share the 120 s, so it ends 60 s after its start.
    EXPECT_EQ(joined.body["i"]["se"]["end_ts"].get<int64_t>(), started.body["i"]["se"]["start_ts"].get<int64_t>() + 60);
    // The invitation filter leaves out friends already in the player's extraction.
    const Value uf = info(f.token, R"({"uf":{"s":1,"e":true}})")["uf"];
    // The player has joined, so its id must be missing from the list the owner would invite from.
    for (const auto& e : uf) EXPECT_NE(e["account_id"].get<int64_t>(), p.id);
    // A stop sent by a user who is not the owner takes only that user out; the extraction goes on
    // for the owner.
    ASSERT_TRUE(call({{"c", "s"}, {"a", "s"}, {"u", id}}, p.token).ok());
    // 0 stands for no running extraction.
    EXPECT_EQ(server->stars().runningExtraction(p.id), 0);
    EXPECT_EQ(extraction(f)["user_count"], 1);
    // The end follows the users present, so the shortening is undone: back from 60 s to the 120 s
    // of the start.
    EXPECT_EQ(extraction(f)["end_ts"].get<int64_t>(), started.body["end_ts"].get<int64_t>());
}

TEST_F(QbServerStarsTest, TheTutorialsRewardsArePaidOncePerGroupFlag) {
    Player p = newPlayer("Vega");
    const Value ct = info(p.token, R"({"ct":[]})")["ct"];
    EXPECT_EQ(ct["self"]["reward_chip_rate"], 1);
    // The group reward holds credit beside the item. The amount comes from the server's own
    // constant, so the test follows a change to it.
    EXPECT_EQ(ct["group"]["reward"], (Value{{"item", {{"100002", 1}}}, {"credit", qbserver::starcontent::kTutorialGroupCredit}}));
    GameReply alone = call({{"c", "u"}, {"a", "e"}, {"g", "0"}}, p.token);
    ASSERT_TRUE(alone.ok()) << alone.text;
    EXPECT_EQ(alone.body["reward"], (Value{{"item", {{"100001", 1}}}}));
    starsRefused(p, {{"c", "u"}, {"a", "e"}, {"g", "0"}}, "[[popup_reward_claimed]]");
    // Read after the reward for g = 0 was claimed, so the difference below belongs to the group
    // reward alone.
    const int64_t credit = creditOf(p);
    // The claim for g = 0 does not use up the one for g = 1; each is refused when it is repeated.
    ASSERT_TRUE(call({{"c", "u"}, {"a", "e"}, {"g", "1"}}, p.token).ok());
    EXPECT_EQ(server->players().itemCount(p.id, 100002), 1);
    EXPECT_EQ(creditOf(p), credit + qbserver::starcontent::kTutorialGroupCredit);
    starsRefused(p, {{"c", "u"}, {"a", "e"}, {"g", "1"}}, "[[popup_reward_claimed]]");
    EXPECT_EQ(creditOf(p), credit + qbserver::starcontent::kTutorialGroupCredit) << "paid once";
}

// One refused request: the name shows up in a failure's trace, the fields are sent as they stand,
// and the message is the popup key or text fragment expected.
struct StarsRefusalCase {
    const char* name;
    GameFields fields;
    const char* message;
};

TEST_F(QbServerStarsTest, RefusalsAndBadInputChangeNothing) {
    Player p = newPlayer("Vega");
    Player stranger = newPlayer("Altair");
    Player friendOf = newPlayer("Deneb");
    befriend(p, friendOf);
    // The stranger needs a running extraction, so that the cases on another's extraction name one
    // that exists and fail because the player is no member.
    GameReply theirs = extract(stranger, 201, false);
    ASSERT_TRUE(theirs.ok());
    // Left running for the whole test: it causes the refusal of a second start, and its id serves
    // the invitation cases.
    GameReply own = extract(p, 112, false);
    ASSERT_TRUE(own.ok());
    const std::string ownId = own.body["user_star_extract_id"].dump();
    const std::string strangerId = theirs.body["user_star_extract_id"].dump();
    std::string many = "[";
    // 101 copies of a real friend's id, one over the limit. Every id would be valid by itself, so
    // the number alone is wrong.
    for (int i = 0; i < 101; ++i) many += (i ? "," : "") + std::to_string(friendOf.id);
    many += "]";
    // The values sit just past a limit where there is one: 4294967296 is 2^32, one more than an
    // unsigned 32-bit number can hold, and -1 is the first negative offset.
    const StarsRefusalCase cases[] = {
        {"a star that is not valid now", {{"c", "s"}, {"a", "d"}, {"s", "103"}}, "[[popup_star_not_valid]]"},
        {"a star that is not listed", {{"c", "s"}, {"a", "e"}, {"s", "9999"}, {"p", "0"}}, "[[popup_star_not_valid]]"},
        {"a second running extraction", {{"c", "s"}, {"a", "e"}, {"s", "101"}, {"p", "0"}}, "[[popup_extract_running]]"},
        {"inviting a stranger", {{"c", "s"}, {"a", "v"}, {"u", ownId}, {"f", "[" + std::to_string(stranger.id) + "]"}},
         "[[popup_extract_not_friend]]"},
        {"inviting oneself", {{"c", "s"}, {"a", "v"}, {"u", ownId}, {"f", "[" + std::to_string(p.id) + "]"}},
         "[[popup_extract_not_friend]]"},
        {"joining one's own", {{"c", "s"}, {"a", "j"}, {"f", std::to_string(p.id)}, {"u", ownId}, {"p", "0"}}, "[[popup_extract_joined]]"},
        {"stopping another's", {{"c", "s"}, {"a", "s"}, {"u", strangerId}}, "[[popup_extract_not_member]]"},
        {"completing another's", {{"c", "s"}, {"a", "i"}, {"u", strangerId}, {"g", "0"}}, "[[popup_extract_not_member]]"},
        {"a malformed friend list", {{"c", "s"}, {"a", "v"}, {"u", ownId}, {"f", "[1,"}}, "field f is not JSON"},
        {"more than 100 ids", {{"c", "s"}, {"a", "v"}, {"u", ownId}, {"f", many}}, "more than 100"},
        {"an id out of range", {{"c", "s"}, {"a", "v"}, {"u", ownId}, {"f", "[4294967296]"}}, "out of range"},
        {"an unknown extraction", {{"c", "s"}, {"a", "s"}, {"u", "999999"}}, "is not known"},
        {"a negative offset", {{"i", R"({"fe":{"offset":-1}})"}}, "negative"},
        {"a non-numeric star", {{"c", "s"}, {"a", "d"}, {"s", "x"}}, "field s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        starsRefused(p, c.fields, c.message);
    }
    // Emptied only after the table, so that no case there can be refused for lack of credit
    // instead of its own reason.
    setCredit(p, 0);
    starsRefused(p, {{"c", "s"}, {"a", "d"}, {"s", "101"}}, "[[popup_not_enough_credit]]");
    starsRefused(p, {{"c", "s"}, {"a", "i"}, {"u", ownId}, {"g", "0"}}, "[[popup_not_enough_credit]]");
    // After all the refusals the player's own extraction is still the running one, under the same
    // id.
    EXPECT_EQ(server->stars().runningExtraction(p.id), own.body["user_star_extract_id"].get<int64_t>());
}

TEST_F(QbServerStarsTest, AStarWithoutExtractionsLeftAnswersItsOwnCode) {
    Player p = newPlayer("Vega");
    Player q = newPlayer("Deneb");
    // 30 players' extractions used star 101 up.
    for (int i = 0; i < 30; ++i)
        sql("INSERT INTO star_extract (owner_id, star_id, public, start_ts, end_ts, status) VALUES (" + std::to_string(q.id) +
            ", 101, 0, 0, 1, 1)");
    // The inserted rows count towards the star's extractions although they ended long ago, so this
    // would be the 31st.
    GameReply r = extract(p, 101, false);
    // The refusal travels in an ordinary reply: the HTTP status is 200, suc is 0, and err_code is
    // a string, not a number.
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body["suc"], 0);
    EXPECT_EQ(r.body["err_code"], "150006") << r.text;
    EXPECT_EQ(server->stars().runningExtraction(p.id), 0);
    // Still 30, so the refused start was not counted.
    EXPECT_EQ(info(p.token, R"({"st":{"type":1,"constellation_id":1,"star_id":101}})")["st"][0]["extract_count"], 30);
}

TEST_F(QbServerStarsTest, ExtractionsAndTheScheduleSurviveARestart) {
    Player p = newPlayer("Vega");
    const std::vector<int64_t> partners = partnersOf(p);
    GameReply started = extract(p, 112, false);
    ASSERT_TRUE(started.ok());
    const std::string id = started.body["user_star_extract_id"].dump();
    const int64_t t0 = started.body["i"]["se"]["start_ts"].get<int64_t>();
    // The invited partner's join is due at t0 + 5, which is after the restart, so it has to
    // outlive the server that took the invitation.
    ASSERT_TRUE(call({{"c", "s"}, {"a", "v"}, {"u", id}, {"f", "[" + std::to_string(partners[1]) + "]"}}, p.token).ok());
    ASSERT_TRUE(call({{"c", "s"}, {"a", "d"}, {"s", "101"}}, p.token).ok());
    // The whole reply is compared after the restart, so any field that was lost or rebuilt
    // differently shows up.
    const Value before = info(p.token, R"({"se":[],"um":[]})");
    restartServer();
    EXPECT_EQ(info(p.token, R"({"se":[],"um":[]})"), before);
    clockNow = t0 + 5;
    const Value se = extraction(p);
    EXPECT_EQ(se["user_count"], 2) << "the invitation's join was kept in the schedule";
    // The join works as it would have without the restart: 120 / 2 = 60 s.
    EXPECT_EQ(se["end_ts"].get<int64_t>(), t0 + 60);
}

}  // namespace

namespace {

// The draw screen reads each run of days as an object with its two badge sprites; a bare
// number there loses the badges with an error line on that day.
TEST_F(QbServerStarsTest, TheDrawsRewardMultiplesNameBothBadgesOfTheirDays) {
    // Sent with an empty token, so the content list is read without a player.
    Value list = info("", R"({"dh":[]})")["dh"]["list"];
    std::string file;
    for (const auto& e : list)
        if (e["table_name"] == "tbl_game_setting") file = e["hash"].get<std::string>();
    // The hash is the file's name in the content folder. Without a name the path below would be
    // the folder itself.
    ASSERT_FALSE(file.empty());
    sqlite3* db = nullptr;
    // Opened read-only, so the test can neither create the file nor change what the server hands
    // out.
    ASSERT_EQ(sqlite3_open_v2((dataDir + "/content/" + file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM tbl_game_setting WHERE key = 'lucky_draw_reward_multiple'", -1, &s, nullptr),
              SQLITE_OK);
    std::string text;
    // Copied into a string here because SQLite's pointer is no longer valid once the statement is
    // finalized.
    if (sqlite3_step(s) == SQLITE_ROW) text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    // With exceptions turned off, malformed text gives a discarded value, so the next check fails
    // and prints the text instead of throwing.
    const Value multiples = Value::parse(text, nullptr, false);
    ASSERT_TRUE(multiples.is_object()) << text;
    EXPECT_EQ(multiples.size(), 2u);
    for (const char* day : {"3", "7"}) {
        SCOPED_TRACE(day);
        ASSERT_TRUE(multiples.contains(day));
        for (const char* badge : {"infoSprite", "rewardSprite"}) {
            // Has to hold before the next line reads the badge, because subscripting a const value
            // needs an object that has the key.
            ASSERT_TRUE(multiples[day].is_object() && multiples[day].contains(badge)) << badge;
            EXPECT_TRUE(multiples[day][badge].is_string() && !multiples[day][badge].get<std::string>().empty()) << badge;
        }
    }
}

}  // namespace

namespace {

// Power is what starting or joining an extraction costs: charged once each, refused while
// short with nothing changed, and one point back a minute up to the maximum.
TEST_F(QbServerStarsTest, PowerIsChargedByExtractionsAndJoinsAndComesBackAPointAMinute) {
    using qbserver::StarStore;
    Player p = newPlayer("Vega");
    Player f = newPlayer("Altair");
    befriend(p, f);
    auto profileOf = [&](const Player& x) { return info(x.token, R"({"us":[]})")["us"]; };
    EXPECT_EQ(profileOf(p)["power"], StarStore::kMaxPower);
    EXPECT_EQ(profileOf(p)["max_power"], StarStore::kMaxPower);
    // 0 means there is no refill to wait for, as the power is full.
    EXPECT_EQ(profileOf(p)["power_refill_ts"], 0);

    GameReply theirs = extract(f, 112, false);
    ASSERT_TRUE(theirs.ok()) << theirs.text;
    // One snapshot, so that the power and its refill time come from the same reply.
    const Value fp = profileOf(f);
    EXPECT_EQ(fp["power"], StarStore::kMaxPower - 1);
    EXPECT_GT(fp["power_refill_ts"].get<int64_t>(), clockNow.load());
    const std::string id = theirs.body["user_star_extract_id"].dump();
    // Kept for two uses: the same request is refused at 0 power and accepted a point later, so
    // power is the only difference.
    const GameFields join = {{"c", "s"}, {"a", "j"}, {"f", std::to_string(f.id)}, {"u", id}, {"p", "0"}};

    // Empties the player's power as of now, so the first point is due one full refill period
    // later. OR REPLACE makes it work whether or not the player has a row yet.
    sql("INSERT OR REPLACE INTO star_power (account_id, power, power_ts) VALUES (" + std::to_string(p.id) + ", 0, " +
        std::to_string(clockNow.load()) + ")");
    starsRefused(p, join, "[[popup_not_enough_power]]");
    clockNow += StarStore::kPowerRefillSeconds;
    EXPECT_EQ(profileOf(p)["power"], 1);
    ASSERT_TRUE(call(join, p.token).ok());
    // The single regained point paid for the join: 1 - 1 = 0.
    EXPECT_EQ(profileOf(p)["power"], 0);
    // Has to be read before the clock moves again. The join came 60 s after the start, when 120 /
    // 2 would already be over, so the extraction ends one second after it.
    EXPECT_EQ(extraction(f)["user_count"], 2);

    // Left again, the player is still short for a start of its own until the next point.
    ASSERT_TRUE(call({{"c", "s"}, {"a", "s"}, {"u", id}}, p.token).ok());
    // Leaving gives no power back, so the player is still at 0.
    starsRefused(p, {{"c", "s"}, {"a", "e"}, {"s", "101"}, {"p", "0"}}, "[[popup_not_enough_power]]");
    clockNow += 2 * StarStore::kPowerRefillSeconds;
    EXPECT_EQ(profileOf(p)["power"], 2);
    // Two periods brought 2 points, and the start takes one of them.
    ASSERT_TRUE(extract(p, 101, false).ok());
    EXPECT_EQ(profileOf(p)["power"], 1);
    // Never above the maximum however long it rests; full, no refill time is shown.
    clockNow += 100 * StarStore::kPowerRefillSeconds;
    // The rest was worth 100 points on top of the 1 left, and the result is cut at the maximum.
    EXPECT_EQ(profileOf(p)["power"], StarStore::kMaxPower);
    EXPECT_EQ(profileOf(p)["power_refill_ts"], 0);
}

}  // namespace
