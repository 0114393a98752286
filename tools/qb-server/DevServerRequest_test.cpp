// What holds for every request kind the development server serves, over HTTPS on loopback
// against its SQLite store: a failure reply means the store did not change, whatever part of
// the request was bad.
#include <gtest/gtest.h>

#include "DevServerTestFixture.h"
#include "net/User.h"

namespace {

using namespace qbservertest;

class DevServerRequestTest : public QbServerGameTest {
protected:
    Value us(const Player& p) { return info(p.token, R"({"us":[]})")["us"]; }
};

// A request that would succeed but for a reply block's filter: refused with the filter named,
// and nothing of it applied (no charge, no grant, no served count).
TEST_F(DevServerRequestTest, ABadReplyBlockFilterRefusesTheWholeRequestBeforeAnythingIsApplied) {
    Player p = newPlayer("Filter");
    setProfile(p, "credit = 100, coin = 5000");
    const std::string gift = std::to_string(giftMessageOf(p));
    const std::string hero = firstHero(p), team = teamOf(p), helper = helperOf(p), date = drawDate(p);
    struct Case {
        GameFields fields;  // a request that succeeds with a good "i"
        const char* blocks;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{{"c", "b"}, {"a", "b"}, {"p", "2"}, {"q", "1"}}, R"({"sp":{"type":"x"}})", "filter sp.type is not a whole number"},
        {{{"c", "h"}, {"a", "c"}, {"s", "1"}, {"m", "0"}}, R"({"pp":{"y":"x","s":2}})", "block pp needs whole numbers y and s"},
        {{{"c", "u"}, {"a", "g"}}, R"({"st":{"type":"x"}})", "filter st.type is not a whole number"},
        {{{"c", "u"}, {"a", "d"}, {"k", date}}, R"({"fe":{"offset":-1}})", "filter fe.offset is negative or too large"},
        {{{"c", "m"}, {"a", "g"}, {"u", "[" + gift + "]"}}, R"({"uf":{"r":"x"}})", "filter uf.r is not true or false"},
        {{{"c", "q"}, {"a", "g"}, {"v", "1"}}, R"({"ml":{"limit":"x"}})", "filter ml.limit is not a whole number"},
        {{{"c", "g"}, {"a", "s"}, {"f", helper}, {"h", team}, {"m", "101"}}, R"({"ie":{"offset":"x"}})",
         "filter ie.offset is not a whole number"},
        {{{"c", "h"}, {"a", "a"}, {"h", hero}}, R"({"mi":{"user_message_id":1}})", "block mi"},
    };
    for (const auto& c : cases) {
        GameFields fields = c.fields;
        fields.emplace_back("i", c.blocks);
        SCOPED_TRACE(fields[0].second + "/" + fields[1].second + " " + c.blocks);
        const std::string before = storeDump();
        GameReply r = call(fields, p.token);
        ASSERT_EQ(r.status, 200) << r.text;
        EXPECT_EQ(r.body.value("suc", 1), 0) << r.text;
        EXPECT_NE(r.body.value("err_msg", "").find(c.message), std::string::npos) << r.text;
        EXPECT_TRUE(logged(c.message)) << logText();
        EXPECT_TRUE(storeDump() == before) << "a failure reply for a request that changed the store";
        // The same request with a good block is applied: the case was refused for its block alone.
        fields.back().second = R"({"us":[]})";
        GameReply good = call(fields, p.token);
        EXPECT_TRUE(good.ok()) << good.text;
    }
}

}  // namespace

namespace {

// The player's blocks carry balances and counts as 32-bit whole numbers, and the client
// refuses a block it cannot read (a player locked out at every start): a grant that would pass
// 2^31-1 is refused whole, whichever request pays it, and one that reaches it exactly is paid.
TEST_F(DevServerRequestTest, AGrantPastTheRangeOfThePlayersBlocksIsRefusedAndOneUpToItIsPaid) {
    constexpr int64_t kMost = 2147483647;
    Player p = newPlayer("Rich");
    struct Case {
        std::string setup;  // the profile or the stone count before the request
        GameFields fields;
        const char* message;
    };
    const std::string stones = "UPDATE item SET qty = " + std::to_string(kMost) + " WHERE item_id = 200003 AND account_id = " +
                               std::to_string(p.id);
    const std::vector<Case> cases = {
        {"coin = 2147483000, credit = 100", {{"c", "b"}, {"a", "b"}, {"p", "21"}, {"q", "1"}}, "the coin balance would pass 2147483647"},
        {"coin = " + std::to_string(kMost - 10), {{"c", "q"}, {"a", "g"}, {"v", "1"}}, "the coin balance would pass 2147483647"},
        {"coin = " + std::to_string(kMost - 50), {{"c", "u"}, {"a", "g"}}, "the coin balance would pass 2147483647"},
        {"coin = 0, credit = " + std::to_string(kMost), {{"c", "r"}, {"a", "g"}, {"v", "QBWELCOME"}},
         "the credit balance would pass 2147483647"},
        {"coin = 1000", {{"c", "b"}, {"a", "b"}, {"p", "33"}, {"q", "1"}}, "an item count would pass 2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        setProfile(p, c.setup);
        if (std::string(c.message).find("item") != std::string::npos) sql(stones);
        const std::string before = storeDump();
        GameReply r = call(c.fields, p.token);
        ASSERT_EQ(r.status, 200) << r.text;
        EXPECT_EQ(r.body.value("suc", 1), 0) << r.text;
        EXPECT_NE(r.body.value("err_msg", "").find(c.message), std::string::npos) << r.text;
        EXPECT_TRUE(logged(c.message)) << logText();
        EXPECT_TRUE(storeDump() == before) << "a refused grant changed the store";
    }
    // Up to the most exactly: paid, and the client reads the player it serves.
    setProfile(p, "coin = " + std::to_string(kMost - 2000) + ", credit = 100");
    GameReply paid = call({{"c", "b"}, {"a", "b"}, {"p", "21"}, {"q", "1"}, {"i", R"({"us":[]})"}}, p.token);
    ASSERT_TRUE(paid.ok()) << paid.text;
    EXPECT_EQ(paid.body["i"]["us"]["coin"], kMost);
    playAs(p);
    ASSERT_TRUE(stored<User>());
    EXPECT_EQ(stored<User>()->coin, kMost);
}

}  // namespace
