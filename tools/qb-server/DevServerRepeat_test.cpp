// Copies of one signed request against the development server, over HTTPS on loopback: the
// client re-sends a request whose reply it lost, and the network popup's retry sends the same
// bytes once more. Each copy within the freshness window gets the first reply, and nothing of
// the request is applied again.
#include <gtest/gtest.h>

#include "DevServerTestFixture.h"

namespace {

using namespace qbservertest;

class DevServerRepeatTest : public QbServerGameTest {};

// Requests that charge or grant (none of the shop's kinds, which answered every copy before):
// the first copy is applied, the second and third get its reply and change nothing.
TEST_F(DevServerRepeatTest, EveryCopyOfAnAppliedRequestGetsItsFirstReplyAndChangesNothing) {
    Player p = newPlayer("Copies");
    setProfile(p, "credit = 100, coin = 5000");
    // The day's free draw first: the copies below are of a priced one.
    ASSERT_TRUE(call({{"c", "u"}, {"a", "d"}, {"k", drawDate(p)}}, p.token).ok());
    const std::vector<GameFields> requests = {
        {{"c", "u"}, {"a", "d"}, {"k", drawDate(p)}, {"i", R"({"us":[]})"}},
        {{"c", "u"}, {"a", "g"}, {"i", R"({"us":[]})"}},
        {{"c", "q"}, {"a", "g"}, {"v", "1"}},
        {{"c", "s"}, {"a", "d"}, {"s", "101"}},
        {{"c", "m"}, {"a", "g"}, {"u", "[" + std::to_string(giftMessageOf(p)) + "]"}},
        {{"c", "g"}, {"a", "s"}, {"f", helperOf(p)}, {"h", teamOf(p)}, {"m", "101"}, {"i", R"({"us":[]})"}},
        {{"c", "t"}, {"a", "a"}, {"x", "device_newbie_step"}, {"p", R"({"s":3})"}},
    };
    for (const auto& own : requests) {
        SCOPED_TRACE(own[0].second + "/" + own[1].second);
        const GameFields once = signedFields(own, own[0].second == "t" ? "" : p.token);
        GameReply first = postSigned(once);
        ASSERT_TRUE(first.ok()) << first.text;
        const std::string applied = storeDump();
        for (int copy = 2; copy <= 3; ++copy) {
            GameReply again = postSigned(once);
            ASSERT_EQ(again.status, 200) << "copy " << copy << ": " << again.text;
            EXPECT_EQ(again.body, first.body) << "copy " << copy;
        }
        EXPECT_TRUE(storeDump() == applied) << "a copy was applied again";
    }
}

}  // namespace
