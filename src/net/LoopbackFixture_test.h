#pragma once
// Shared by the request tests: a small request kind of the tests' own, a recording sender,
// a force-update-address request like the one the start-up requests bring, and one fixture
// around the loopback game server (the signing settings, the server, frame pumping, request
// making, single exchanges and runners for tables of parameter and reply cases).
//
// The fixture takes the test base it builds on (the plain engine fixture by default, the
// hero-models fixture where replies carry heroes); a derived fixture's constructor chooses
// the options: `quickRetry` (the automatic re-send without its wait) and `accessToken`
// (stored as the login would before the first request).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "GameServer.h"
// GCC 12 gives a false -Wrestrict on the hero fixture's text concatenation once its SetUp is
// inlined into ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
#include "HeroModelsFixture.h"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "foundation/Value.h"
#include "net/ActionBase.h"
#include "net/InfoController.h"
#include "net/JsonWriter.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/Device.h"
#include "platform/engine/Settings.h"
#include "ui/Loading.h"

namespace nettest {

// The access token as the login stores it, in the per-user settings file.
inline void storeToken(const std::string& token) {
    UserDefaultGManager::GetInstance()->Save(token, "access_token", UserDefaultFileType::UserDefault);
}

// "u"/"n" with a name and the "us" block: a rename-like request with a reply block.
class TestAction : public ActionBase {
public:
    Value lastReply;
    int parsed = 0;

    void setParams(const std::string& name, const Value& extra = Value::object()) {
        Value p = Value::object();
        p["c"] = "u";
        p["a"] = "n";
        p["n"] = name;
        for (auto it = extra.begin(); it != extra.end(); ++it) p[it.key()] = it.value();
        p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}});
        setActionParams(p);
    }
    void send(bool loading = true) {
        _actionName = ActionName::ACTION_UPDATE_NAME;
        postRequest(loading);
    }
    void setRequestType(const std::string& type) { _requestType = type; }
    RequestParams& params() { return _requestParam; }
    void parseResponse(Value& reply) override {
        ++parsed;
        lastReply = reply;
        ActionBase::parseResponse(reply);
    }
};

// The force-update-address request: asks for "au" and keeps its "url".
class ForceUpdateAction : public ActionBase {
public:
    std::string forceUpdateUrl;
    void setParams() { setActionParams(Value{{"i", JsonWriter::Serialize(Value{{"au", Value::array()}})}}); }
    void parseResponse(Value& reply) override {
        if (reply.contains("i") && reply["i"].contains("au")) forceUpdateUrl = reply["i"]["au"]["url"].get<std::string>();
    }
    std::string forceUpdateAddress() const override { return forceUpdateUrl; }
};

struct Sender : ActionCallBack {
    int successes = 0;
    std::vector<std::pair<std::string, std::string>> failures;  // code, message
    std::vector<std::string> disconnects;
    void actionSuccess(ActionBase&) override { ++successes; }
    void attachFailureHandlers(ActionBase& action) {
        action.actionFailCallback = [this](ActionBase&, const std::string& code, const std::string& msg) {
            failures.emplace_back(code, msg);
        };
        action.networkDisconnectedCallback = [this](ActionBase&, const std::string& msg) { disconnects.push_back(msg); };
    }
};

using Fields = std::vector<std::pair<std::string, std::string>>;

// A request's own fields: everything after the envelope's d, e, ts and t, without the signature.
inline Fields actionFields(const Fields& all) {
    Fields out;
    for (const auto& f : all)
        if (f.first != "d" && f.first != "e" && f.first != "ts" && f.first != "t" && f.first != "zz") out.push_back(f);
    return out;
}
inline Fields ownFields(const ActionBase& action) { return actionFields(action.requestParams().fields()); }

// A whole profile block as the server sends it.
inline Value profileBlock(int accountId, int coin = 2) {
    Value u = Value::parse(R"({"account_id": 1, "name": "Aster", "credit": 1, "coin": 2, "level": 3, "exp": 4,
        "level_up_exp": 5, "energy": 6, "max_energy": 10, "energy_refill_ts": 0, "power": 1, "max_power": 2,
        "power_refill_ts": 0, "gender": 1, "zodiac": 5, "hero_limit": 60, "friend_limit": 30, "language": "en",
        "referral_code": "R", "referral_count": 0, "referred": 0, "last_constellation_id": 0, "last_star_id": 0,
        "last_map_id": 0, "facebook_id": "0", "password": 0, "tutor_complete": 1, "tutor_step": 1, "payment": 0})");
    u["account_id"] = accountId;
    u["coin"] = coin;
    return u;
}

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

template <typename Base = qbtest::EngineTest>
class LoopbackTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        engine::Settings::set("SECRET_SALT", "Q7w8E9r0T1y2");
        engine::Settings::set("SECRET_TS_DIFF", "86400");
        engine::Settings::set("publicHashKey_P", qbtest::GameServer::publicKeySha1());
        engine::Settings::set("publicHashKey_R", std::string(40, 'e'));
        engine::Device::setDeviceUniqueIdentifier("device-7f3a");
        server = std::make_unique<qbtest::GameServer>();
        engine::Settings::set("APP_SERVER_URL", server->baseUrl());
        savedRetryDelay = QB_Setting::APP_SERVER_RETRY_DELAY;
        if (quickRetry) QB_Setting::APP_SERVER_RETRY_DELAY = 0.1f;
        if (!accessToken.empty()) storeToken(accessToken);
        sender = std::make_shared<Sender>();
    }
    void TearDown() override {
        QB_Setting::APP_SERVER_RETRY_DELAY = savedRetryDelay;
        server->releaseStalled();
        engine::Engine::resetForTests();
        server.reset();
        Base::TearDown();
    }

    // Runs frames of 0.05 s until the predicate holds or the timeout passed. The timeout is a
    // bound for a reply that never comes, not a speed check: it leaves room for a sanitized
    // build on a machine busy with other work (10 s was once too short there).
    bool pump(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            this->step(1, 0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return pred();
    }

    // A request answering to the fixture's sender, with its failure handlers.
    template <typename A>
    std::shared_ptr<A> make() {
        auto a = std::make_shared<A>();
        a->setCallback(sender);
        sender->attachFailureHandlers(*a);
        return a;
    }
    static UserDefaultGManager* settings() { return UserDefaultGManager::GetInstance(); }

    // Sends one prepared request against a canned reply and waits for its success.
    template <typename A>
        requires(std::is_base_of_v<ActionBase, A>)
    ::testing::AssertionResult exchange(A& action, const std::string& route, const Value& reply) {
        if (!sendAgainst(action, route, reply)) return ::testing::AssertionFailure() << "no answer for " << route;
        if (sender->successes != 1)
            return ::testing::AssertionFailure() << "no success for " << route << "\n" << this->logs.dump();
        auto reqs = server->requests();
        if (reqs.size() != 1 || !reqs[0].accepted) return ::testing::AssertionFailure() << "request refused for " << route;
        return ::testing::AssertionSuccess();
    }

    // Sends one prepared request against a canned success reply that cannot be applied: the
    // sender hears of a failure and the log names why.
    template <typename A>
        requires(std::is_base_of_v<ActionBase, A>)
    ::testing::AssertionResult exchangeFails(A& action, const std::string& route, const Value& reply, const std::string& logged) {
        this->logs.clear();
        if (!sendAgainst(action, route, reply)) return ::testing::AssertionFailure() << "no answer for " << route;
        if (sender->successes != 0 || sender->failures.size() != 1)
            return ::testing::AssertionFailure() << "not one failure for " << route;
        if (!this->logs.contains("the reply could not be applied") || !this->logs.contains(logged))
            return ::testing::AssertionFailure() << "the log does not say \"" << logged << "\":\n" << this->logs.dump();
        return ::testing::AssertionSuccess();
    }

    // Sends a made request and answers it with the canned success reply, with a sender of
    // its own; true when the sender heard of success, false when of a failure.
    bool exchange(const Made& m, const std::string& route, const Value& extra) {
        server->clear();
        auto own = std::make_shared<Sender>();
        m.action->setCallback(own);
        own->attachFailureHandlers(*m.action);
        server->reply(route, qbtest::GameServer::ok(qbtest::GameServer::success(extra)));
        m.send();
        bool done = pump([&] { return own->successes + static_cast<int>(own->failures.size()) > 0; });
        EXPECT_TRUE(done) << "no answer on " << route;
        return own->successes == 1;
    }

    // setParams -> the exact ordered fields, the posted form the server accepts, the route,
    // the ActionName and the loading indicator.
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

    // A canned reply -> the result fields and the store changes, from an emptied store.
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

    // Answers the route with a canned success reply, sends the request to the fixture's
    // sender and waits until the sender hears of it; false when it never does.
    template <typename A>
    bool sendAgainst(A& action, const std::string& route, const Value& reply) {
        server->clear();
        sender->successes = 0;
        sender->failures.clear();
        server->reply(route, qbtest::GameServer::ok(qbtest::GameServer::success(reply)));
        action.setCallback(sender);
        sender->attachFailureHandlers(action);
        action.send();
        return pump([&] { return sender->successes > 0 || !sender->failures.empty() || !sender->disconnects.empty(); });
    }

    // Options, set by a derived fixture's constructor.
    bool quickRetry = false;
    std::string accessToken;

    std::unique_ptr<qbtest::GameServer> server;
    std::shared_ptr<Sender> sender;
    float savedRetryDelay = 2.0f;
};

}  // namespace nettest
