// The development server's fuzz seeds (fuzz/DevServerSeeds.h) against the server itself: they
// name every request kind it serves, and each, as sent and with a bad reply block added, keeps
// the fuzz target's invariant: a request answered with a failure leaves the store unchanged.
#include <gtest/gtest.h>

#include <set>

#include "DevServerSeeds.h"
#include "DevServerTestFixture.h"

namespace {

using namespace qbservertest;

class DevServerFuzzSeedsTest : public QbServerGameTest {};

std::string routeOf(const qbtest::FormFields& fields) {
    std::string c, a;
    for (const auto& [k, v] : fields) {
        if (k == "c") c = v;
        if (k == "a") a = v;
    }
    return c.empty() ? "i:" : c + "/" + a;
}

TEST_F(DevServerFuzzSeedsTest, TheSeedsNameEveryKindTheServerServes) {
    std::set<std::string> seeded;
    for (const auto& [name, fields] : qbfuzz::devServerSeedRequests()) seeded.insert(routeOf(fields));
    EXPECT_TRUE(seeded.count("i:")) << "no information request among the seeds";
    for (const auto& route : qbserver::DevServer::servedRoutes()) EXPECT_TRUE(seeded.count(route)) << "no seed of " << route;
}

TEST_F(DevServerFuzzSeedsTest, EverySeedAnsweredWithAFailureLeavesTheStoreUnchanged) {
    // The fuzz harness's account: made in the store, logged in by name.
    server->players().createAccount("fuzz-device", "en", qbfuzz::kServerLoginName, qbfuzz::kServerPassword);
    std::string token = server->players().login("fuzz-device", qbfuzz::kServerLoginName, qbfuzz::kServerPassword).token;
    int failures = 0;
    for (const auto& [name, seed] : qbfuzz::devServerSeedRequests()) {
        // As sent, then with a reply block whose filter no reader accepts.
        for (bool badBlock : {false, true}) {
            SCOPED_TRACE(name + (badBlock ? " with a bad block" : ""));
            GameFields own;
            bool withToken = false;
            for (const auto& [k, v] : seed) {
                if (k == "t" && v == "@") withToken = true;
                else if (!(badBlock && k == "i")) own.emplace_back(k, v);
            }
            if (badBlock) own.emplace_back("i", R"({"us":[],"st":{"type":"x"}})");
            if (!server->players().accountOf(token))
                token = server->players().login("fuzz-device", qbfuzz::kServerLoginName, qbfuzz::kServerPassword).token;
            const std::string before = storeDump();
            ++clockNow;
            GameReply r = call(own, withToken ? token : "");
            if (r.ok()) continue;
            ++failures;
            EXPECT_TRUE(storeDump() == before) << "a failure reply changed the store: " << r.status << " " << r.text.substr(0, 300);
        }
    }
    EXPECT_GT(failures, 0);
}

}  // namespace
