// The record of applied requests across a restart of the development server: a copy of a
// signed request that arrives after the server restarted, however late within the window in
// which its "ts" is accepted, gets the first reply and is not applied again.
#include <gtest/gtest.h>

#include "DevServerTestFixture.h"

namespace {

using namespace qbservertest;

class DevServerRestartTest : public QbServerGameTest {
protected:
    static Value withoutToken(Value reply) {
        reply.erase("access_token");
        return reply;
    }
};

TEST_F(DevServerRestartTest, ACopyAtTheWindowsEndAfterARestartGetsTheFirstReplyAndIsNotAppliedAgain) {
    Player p = newPlayer("Restart");
    setProfile(p, "credit = 1000, coin = 50000, energy = 0, energy_ts = " + std::to_string(clockNow.load() + 10'000'000));
    ASSERT_TRUE(call({{"c", "u"}, {"a", "d"}, {"k", drawDate(p)}}, p.token).ok());  // the free draw of the day
    const std::string hero = firstHero(p);
    const std::vector<GameFields> requests = {
        {{"c", "h"}, {"a", "c"}, {"s", "1"}, {"m", "0"}, {"i", R"({"us":[]})"}},           // a summon
        {{"c", "b"}, {"a", "b"}, {"p", "3"}, {"q", "1"}, {"i", R"({"us":[]})"}},           // a buy
        {{"c", "h"}, {"a", "a"}, {"h", hero}, {"i", R"({"us":[]})"}},                      // an awake attempt
        {{"c", "u"}, {"a", "d"}, {"k", drawDate(p)}, {"i", R"({"us":[]})"}},              // a priced draw
        {{"c", "u"}, {"a", "r"}, {"l", "en"}},                                             // an account
    };
    for (const auto& own : requests) {
        SCOPED_TRACE(own[0].second + "/" + own[1].second);
        const bool creation = own[0].second == "u" && own[1].second == "r";
        const GameFields once = signedFields(own, creation ? "" : p.token);
        GameReply first = postSigned(once);
        ASSERT_TRUE(first.ok()) << first.text;
        restartServer();
        // The last second at which its "ts" is still accepted.
        int64_t ts = 0;
        for (const auto& [k, v] : once)
            if (k == "ts") ts = std::stoll(v);
        clockNow = ts + qbserver::DevServer::kFreshnessWindowSeconds;
        // Tokens are kept as their hash only: a copy of an account's creation gets a new one.
        const std::vector<std::string> tokens = creation ? std::vector<std::string>{"token"} : std::vector<std::string>{};
        const std::string before = storeDump(tokens);
        clearLog();
        GameReply again = postSigned(once);
        ASSERT_TRUE(again.ok()) << again.text;
        EXPECT_EQ(withoutToken(again.body), withoutToken(first.body));
        EXPECT_TRUE(logged("answered with its first reply")) << logText();
        EXPECT_TRUE(storeDump(tokens) == before) << "the copy was applied again";
        if (creation) {
            const Value mine = info(again.body.value("access_token", ""), R"({"us":[]})");
            EXPECT_EQ(mine["us"]["account_id"], info(first.body.value("access_token", ""), R"({"us":[]})")["us"]["account_id"]);
        }
        // One second later the copy is refused by its age.
        ++clockNow;
        GameReply late = postSigned(once);
        EXPECT_EQ(late.status, 403) << late.text;
    }
}

}  // namespace
