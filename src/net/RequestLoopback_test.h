/*
 * Runs single requests against an in-process game server and reports the outcome as a googletest
 * assertion result. SetUp points the engine settings at a fresh server, and the exchange helpers
 * queue a canned reply, send the action and pump frames until the shared sender records an
 * outcome. The sender and the server keep state between exchanges, so each helper resets what it
 * counts before sending. The free helpers supply expected fields and reply data.
 */
#pragma once
// Shared by the request-kind tests: the request's own keys after the envelope, and a
// fixture with the loopback game server, a recording sender and frame pumping.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ActionTestKit_test.h"
#include "EngineFixture.h"
#include "GameServer.h"
#include "foundation/QB_Setting.h"
#include "net/ActionBase.h"
#include "platform/engine/Device.h"
#include "platform/engine/Settings.h"

namespace nettest {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The fields a request kind adds after the envelope's d, e, ts and t.
inline Fields ownFields(const ActionBase& action) {
    Fields out;
    // The signature zz is dropped too, so the result is the same whether or not the request has
    // been signed yet.
    for (const auto& f : action.requestParams().fields())
        if (f.first != "d" && f.first != "e" && f.first != "ts" && f.first != "t" && f.first != "zz") out.push_back(f);
    return out;
}

// A whole profile block as the server sends it.
inline Value profileBlock(int accountId, int coin = 2) {
    // The account_id and coin in the text are placeholders overwritten below: profileBlock(7, 50)
    // yields account 7 with 50 coins, while credit stays 1.
    Value u = Value::parse(R"({"account_id": 1, "name": "Aster", "credit": 1, "coin": 2, "level": 3, "exp": 4,
        "level_up_exp": 5, "energy": 6, "max_energy": 10, "energy_refill_ts": 0, "power": 1, "max_power": 2,
        "power_refill_ts": 0, "gender": 1, "zodiac": 5, "hero_limit": 60, "friend_limit": 30, "language": "en",
        "referral_code": "R", "referral_count": 0, "referred": 0, "last_constellation_id": 0, "last_star_id": 0,
        "last_map_id": 0, "facebook_id": "0", "password": 0, "tutor_complete": 1, "tutor_step": 1, "payment": 0})");
    u["account_id"] = accountId;
    u["coin"] = coin;
    return u;
}

class RequestLoopback : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        engine::Settings::set("SECRET_SALT", "Q7w8E9r0T1y2");
        engine::Settings::set("SECRET_TS_DIFF", "86400");
        engine::Settings::set("publicHashKey_P", qbtest::GameServer::publicKeySha1());
        engine::Settings::set("publicHashKey_R", std::string(40, 'e'));
        engine::Device::setDeviceUniqueIdentifier("device-7f3a");
        server = std::make_unique<qbtest::GameServer>();
        // The address comes from the running server, so this setting has to follow its
        // construction.
        engine::Settings::set("APP_SERVER_URL", server->baseUrl());
        // The delay is a static shared by the whole test program, so TearDown puts the old value
        // back for later tests.
        savedRetryDelay = QB_Setting::APP_SERVER_RETRY_DELAY;
        QB_Setting::APP_SERVER_RETRY_DELAY = 0.1f;  // the automatic re-send, without the wait
        sender = std::make_shared<Sender>();
    }
    void TearDown() override {
        QB_Setting::APP_SERVER_RETRY_DELAY = savedRetryDelay;
        server->releaseStalled();
        // The engine is reset while the server object still exists; the server is destroyed only
        // afterwards.
        engine::Engine::resetForTests();
        server.reset();
        qbtest::EngineTest::TearDown();
    }
    // Tests pred before each frame, so a condition that already holds costs no step. The timeout
    // is wall-clock time, and pred gets one last call after it, even with a timeout of zero. As
    // pred may run many times, it should have no side effects.
    bool pump(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            step(1, 0.05f);
            // The short real sleep gives other threads time to work between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return pred();
    }
    // Sends one prepared request against a canned reply and waits for its success.
    template <typename A>
    ::testing::AssertionResult exchange(A& action, const std::string& route, const Value& reply) {
        server->clear();
        sender->successes = 0;
        sender->failures.clear();
        // The reply must be queued before send, or the request could reach the server with nothing
        // to answer it.
        server->reply(route, qbtest::GameServer::ok(qbtest::GameServer::success(reply)));
        action.setCallback(sender);
        sender->attachFailureHandlers(action);
        action.send();
        // A failure or a disconnect also ends the wait, so a refused request is reported at once
        // and not after ten seconds.
        if (!pump([&] { return sender->successes > 0 || !sender->failures.empty() || !sender->disconnects.empty(); }))
            return ::testing::AssertionFailure() << "no answer for " << route;
        if (sender->successes != 1) return ::testing::AssertionFailure() << "no success for " << route << "\n" << logs.dump();
        auto reqs = server->requests();
        // Exactly one request may have arrived: a success reached only through an automatic
        // re-send leaves two and is reported as a failure.
        if (reqs.size() != 1 || !reqs[0].accepted) return ::testing::AssertionFailure() << "request refused for " << route;
        return ::testing::AssertionSuccess();
    }

    // Sends one prepared request against a canned success reply that cannot be applied: the
    // sender hears of a failure and the log names why.
    template <typename A>
    ::testing::AssertionResult exchangeFails(A& action, const std::string& route, const Value& reply, const std::string& logged) {
        server->clear();
        sender->successes = 0;
        sender->failures.clear();
        // Cleared so that the messages matched below can only come from this exchange.
        logs.clear();
        server->reply(route, qbtest::GameServer::ok(qbtest::GameServer::success(reply)));
        action.setCallback(sender);
        sender->attachFailureHandlers(action);
        action.send();
        if (!pump([&] { return sender->successes > 0 || !sender->failures.empty() || !sender->disconnects.empty(); }))
            return ::testing::AssertionFailure() << "no answer for " << route;
        // A disconnect alone ends the wait but leaves failures empty, so it does not pass as the
        // expected failure.
        if (sender->successes != 0 || sender->failures.size() != 1)
            return ::testing::AssertionFailure() << "not one failure for " << route;
        if (!logs.contains("the reply could not be applied") || !logs.contains(logged))
            return ::testing::AssertionFailure() << "the log does not say \"" << logged << "\":\n" << logs.dump();
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<qbtest::GameServer> server;
    std::shared_ptr<Sender> sender;
    float savedRetryDelay = 2.0f;
};

}  // namespace nettest
