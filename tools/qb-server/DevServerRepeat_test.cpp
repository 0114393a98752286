// Copies of one signed request against the development server, over HTTPS on loopback: the
// client re-sends a request whose reply it lost, and the network popup's retry sends the same
// bytes once more. Each copy within the freshness window gets the first reply, and nothing of
// the request is applied again. The record is bounded per client, so that no one client can
// fill it for everyone.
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

// Requests the server refuses or does not serve are never recorded, and a client past its
// share of the record (an account, or a device without one) is refused with 503 while every
// other player's creation and login go on; its old requests leave the share with the window.
TEST_F(DevServerRepeatTest, OneClientPastItsShareOfAppliedRequestsLocksOutNoOneElse) {
    const size_t share = 3;
    tuneOptions = [&](qbserver::ServerOptions& o) { o.maxAppliedPerClient = share; };
    restartServer();
    ASSERT_TRUE(call({{"c", "u"}, {"a", "r"}, {"l", "en"}, {"o", "aster"}, {"p", "secret-1"}, {"t", ""}}, "", "device-named").ok());
    int others = 0;
    auto othersAreServed = [&] {
        const std::string device = "device-other-" + std::to_string(others++);
        GameReply made = call({{"c", "u"}, {"a", "r"}, {"l", "en"}, {"t", ""}}, "", device);
        EXPECT_TRUE(made.ok()) << "a new player's creation: " << made.text;
        GameReply in = call({{"c", "u"}, {"a", "l"}, {"o", "aster"}, {"p", "secret-1"}, {"t", ""}}, "", device);
        EXPECT_TRUE(in.ok()) << "a login: " << in.text;
    };
    // Many more than the share of a kind the server does not serve, from one device.
    for (size_t i = 0; i < 8 * share; ++i) {
        GameReply r = call({{"c", "q"}, {"a", "z"}}, "", "device-flood");
        ASSERT_EQ(r.status, 200) << r.text;
        ASSERT_EQ(r.body.value("err_code", ""), qbserver::DevServer::kNotServedCode) << r.text;
    }
    othersAreServed();

    struct Case {
        const char* name;
        bool account;  // the requests carry an account's token
        std::string device;
    };
    const Case cases[] = {{"a device without an account", false, "device-flood"}, {"an account", true, "device-flood-2"}};
    const GameFields track = {{"c", "t"}, {"a", "a"}, {"x", "device_newbie_step"}, {"p", R"({"s":1})"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string token, client = "device " + c.device;
        size_t used = 0;  // the client's applied requests on record already
        if (c.account) {
            Player p = newPlayer("Flood");
            token = p.token;
            client = "account " + std::to_string(p.id);
            used = 1;  // its tutorial's end
        }
        GameFields first;
        GameReply firstReply;
        for (size_t i = used; i < share; ++i) {
            GameFields f = signedFields(track, token, c.device);
            GameReply r = postSigned(f);
            ASSERT_TRUE(r.ok()) << "request " << i + 1 << " of the share: " << r.text;
            if (first.empty()) {
                first = f;
                firstReply = r;
            }
        }
        clearLog();
        GameReply over = postSigned(signedFields(track, token, c.device));
        EXPECT_EQ(over.status, 503) << over.text;
        EXPECT_NE(over.text.find("too many recent requests from " + client), std::string::npos) << over.text;
        EXPECT_TRUE(logged("refused a request (503): too many recent requests from " + client)) << logText();
        // A copy of one it sent is still answered with its first reply.
        GameReply again = postSigned(first);
        ASSERT_EQ(again.status, 200) << again.text;
        EXPECT_EQ(again.body, firstReply.body);
        othersAreServed();
        // Once the requests' "ts" have left the window, the client is served again.
        clockNow += qbserver::DevServer::kFreshnessWindowSeconds + 5000;
        EXPECT_TRUE(call(track, token, c.device).ok());
    }
}

}  // namespace
