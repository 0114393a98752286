#pragma once
// Shared by the request-table tests: a content database for hero parsing, the loopback game
// server, and runners for tables of parameter cases (setParams -> the exact ordered fields,
// the posted form the server accepts, the route, the ActionName and the loading indicator)
// and of reply cases (a canned reply -> the result fields and the store changes).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ActionTestKit_test.h"
#include "GameServer.h"
// GCC 12 gives a false -Wrestrict on the fixture's text concatenation once its SetUp is
// inlined into ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
#include "HeroModelsFixture.h"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include "net/ActionBase.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/Device.h"
#include "platform/engine/Settings.h"
#include "ui/Loading.h"

namespace reqtest {

using Fields = std::vector<std::pair<std::string, std::string>>;

// A request made and given its parameters, with the way to send it.
struct Made {
    std::shared_ptr<ActionBase> action;
    std::function<void()> send;
};
template <typename A, typename Setup>
Made made(Setup setup) {
    auto a = std::make_shared<A>();
    setup(*a);
    return Made{a, [a] { a->send(); }};
}

struct ParamCase {
    std::string name;
    std::function<Made()> make;
    Fields fields;          // after the envelope's d, e, ts and t
    std::string route;      // "c/a" or "i:<first block>"
    ActionName actionName;
    bool loading;
    Value reply = Value::object();  // extra keys the reply needs to succeed
};

struct ReplyCase {
    std::string name;
    std::function<void()> arrange;  // the store before the exchange (may be empty)
    std::function<Made()> make;
    std::string route;
    Value reply;                    // extra top-level keys of a success reply
    std::function<void(ActionBase&)> check;
    bool succeeds = true;           // else the reply cannot be applied: the sender hears of a failure
};

class RequestTest : public HeroModelsTest {
protected:
    void SetUp() override {
        HeroModelsTest::SetUp();
        engine::Settings::set("SECRET_SALT", "Q7w8E9r0T1y2");
        engine::Settings::set("SECRET_TS_DIFF", "86400");
        engine::Settings::set("publicHashKey_P", qbtest::GameServer::publicKeySha1());
        engine::Settings::set("publicHashKey_R", std::string(40, 'e'));
        engine::Device::setDeviceUniqueIdentifier("device-7f3a");
        server = std::make_unique<qbtest::GameServer>();
        engine::Settings::set("APP_SERVER_URL", server->baseUrl());
        nettest::storeToken("at-9c1d");
    }
    void TearDown() override {
        server->releaseStalled();
        engine::Engine::resetForTests();
        server.reset();
        HeroModelsTest::TearDown();
    }

    bool pump(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            step(1, 0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return pred();
    }

    // The request's own fields: everything after the envelope, without the signature.
    static Fields actionFields(const Fields& all) {
        Fields out;
        for (const auto& f : all)
            if (f.first != "d" && f.first != "e" && f.first != "ts" && f.first != "t" && f.first != "zz") out.push_back(f);
        return out;
    }

    // Sends and answers it with the canned success reply; true when the sender heard of
    // success, false when of a failure.
    bool exchange(const Made& m, const std::string& route, const Value& extra) {
        server->clear();
        auto sender = std::make_shared<nettest::Sender>();
        m.action->setCallback(sender);
        sender->attachFailureHandlers(*m.action);
        server->reply(route, qbtest::GameServer::ok(qbtest::GameServer::success(extra)));
        m.send();
        bool done = pump([&] { return sender->successes + static_cast<int>(sender->failures.size()) > 0; });
        EXPECT_TRUE(done) << "no answer on " << route;
        return sender->successes == 1;
    }

    void runParamTable(const std::vector<ParamCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            Made m = c.make();
            EXPECT_EQ(actionFields(m.action->requestParams().fields()), c.fields);
            ASSERT_TRUE(exchange(m, c.route, c.reply));
            auto reqs = server->requests();
            ASSERT_EQ(reqs.size(), 1u);
            EXPECT_TRUE(reqs[0].accepted) << reqs[0].rejectReason;
            EXPECT_EQ(reqs[0].route, c.route);
            EXPECT_EQ(actionFields(reqs[0].fields), c.fields);
            EXPECT_EQ(m.action->actionName(), c.actionName);
            EXPECT_EQ(m.action->showsLoading(), c.loading);
            // The overlay fades out over a few frames; it must be gone before the next case.
            EXPECT_TRUE(pump([&] { return !Loading::IsActive(); }));
        }
    }

    void runReplyTable(const std::vector<ReplyCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            InfoController::GetInstance()->resetInfoController();
            if (c.arrange) c.arrange();
            Made m = c.make();
            EXPECT_EQ(exchange(m, c.route, c.reply), c.succeeds);
            if (c.check) c.check(*m.action);
        }
    }

    // A full "us" block.
    static Value userBlock(int credit = 100, int coin = 2000) {
        return Value{{"account_id", 7001}, {"name", "Mira"}, {"credit", credit}, {"coin", coin}, {"level", 12},
                     {"exp", 340}, {"level_up_exp", 500}, {"energy", 20}, {"max_energy", 30},
                     {"energy_refill_ts", 1800000000}, {"power", 5}, {"max_power", 10}, {"power_refill_ts", 1800000000},
                     {"gender", 1}, {"zodiac", 3}, {"hero_limit", 50}, {"friend_limit", 20}, {"language", "en"},
                     {"referral_code", "R7"}, {"referral_count", 0}, {"referred", 0}, {"last_constellation_id", 0},
                     {"last_star_id", 0}, {"last_map_id", 4}, {"facebook_id", ""}, {"password", 0},
                     {"tutor_complete", 1}, {"tutor_step", 255}, {"payment", 0}};
    }
    static int storedCredit() {
        auto u = InfoController::GetInstance()->getInstanceInfo<User>();
        return u ? u->credit : -1;
    }
    static std::shared_ptr<UserHero> storedHero(int32_t userHeroId) {
        auto heroes = InfoController::GetInstance()->getInstanceInfo<UserHeroList>();
        if (!heroes) return nullptr;
        for (const auto& h : *heroes)
            if (h && h->userHeroId == userHeroId) return h;
        return nullptr;
    }
    static std::vector<int32_t> storedHeroIds() {
        std::vector<int32_t> ids;
        if (auto heroes = InfoController::GetInstance()->getInstanceInfo<UserHeroList>())
            for (const auto& h : *heroes) ids.push_back(h ? h->userHeroId : -1);
        return ids;
    }
    // Stores teams parsed from their "ut" entries (the heroes must be stored first).
    static void storeTeams(std::initializer_list<Value> entries) {
        auto teams = std::make_shared<UserHeroTeamList>();
        for (const auto& e : entries) {
            auto t = std::make_shared<UserHeroTeam>();
            t->teamDict = std::make_shared<Value>(e);
            teams->push_back(t);
        }
        InfoController::GetInstance()->setInstanceInfo(teams);
    }
    // The stored team's copy at a position; null when none.
    static std::shared_ptr<UserHero> teamMember(int32_t teamId, UserHeroTeam::JobRoll pos) {
        auto teams = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>();
        if (!teams) return nullptr;
        for (const auto& t : *teams)
            if (t && t->team_id == teamId) {
                auto it = t->teamHeroDict.find(pos);
                return it == t->teamHeroDict.end() ? nullptr : it->second;
            }
        return nullptr;
    }

    std::unique_ptr<qbtest::GameServer> server;
};

}  // namespace reqtest
