// The social-login wrapper: graph answers, result dictionaries and the login outcomes.
#include "shell/FacebookManager.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"

namespace {

// Gives each test its own scripted login service. The fixture keeps a share of the installed
// object, so a test can set outcomes and read the recorded calls on the very service the manager
// uses.
class FacebookManagerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        social = std::make_shared<services::RecordingSocialLogin>();
        services::SocialLogin::install(social);
    }
    std::shared_ptr<services::RecordingSocialLogin> social;
};

TEST_F(FacebookManagerTest, GraphAnswersGoToTheRightHandler) {
    struct Case {
        std::string error, raw;
        bool success;        // which handler runs
        bool nullDict;       // it gets null
    };
    // The first row supplies both texts and expects failure, which pins the precedence of the
    // error. The last row expects success with null, because "[1,2]" is valid JSON but no object.
    const Case cases[] = {
        {"{\"error\":{\"code\":190}}", "{\"id\":\"1\"}", false, false},
        {"not json", "", false, true},
        {"", "", false, true},
        {"", "{\"id\":\"1\"}", true, false},
        {"", "[1,2]", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error + "|" + c.raw);
        int successes = 0, failures = 0;
        // Starts as a non-null value, so a null afterwards proves that the handler received null
        // and not merely that nothing ran.
        std::shared_ptr<Value> got = std::make_shared<Value>();
        FacebookManager::handleResult(
            c.error, c.raw, [&](std::shared_ptr<Value> v) { ++successes; got = v; },
            [&](std::shared_ptr<Value> v) { ++failures; got = v; });
        EXPECT_EQ(successes, c.success ? 1 : 0);
        EXPECT_EQ(failures, c.success ? 0 : 1);
        EXPECT_EQ(got == nullptr, c.nullDict);
    }
    // Without a failure handler nothing runs and nothing breaks.
    FacebookManager::handleResult("boom", "", nullptr, nullptr);
}

TEST_F(FacebookManagerTest, ALoginAnswersOnALaterFrameWithTheResultDictionary) {
    social->init([] {}, [](bool) {});
    step(2);
    ASSERT_TRUE(social->isInitialized());
    std::shared_ptr<Value> dict;
    int successes = 0, failures = 0;
    FacebookManager::GetInstance()->LogInWithReadPermissions([&](std::shared_ptr<Value> v) { ++successes; dict = v; },
                                                             [&](std::shared_ptr<Value>) { ++failures; });
    // Checked before any frame has passed: a handler called inside the login call itself would
    // already have counted here.
    EXPECT_EQ(successes, 0);
    step(3);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    ASSERT_TRUE(dict);
    EXPECT_EQ((*dict)["user_id"], "10001");
    EXPECT_EQ((*dict)["granted_permissions"], "public_profile,email");
    EXPECT_FALSE(logs.contains("social-token-1"));

    // A cancel is a failure; with no failure handler it is simply dropped.
    social->setLoggedIn(false);
    // The first login left a user signed in, and login() picks its handler by isLoggedIn().
    // Without the sign-out just above, this cancel could still count as a success.
    social->scriptLogin(services::RecordingSocialLogin::Outcome::Cancelled);
    FacebookManager::GetInstance()->LogInWithReadPermissions([&](std::shared_ptr<Value>) { ++successes; },
                                                             [&](std::shared_ptr<Value>) { ++failures; });
    step(3);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 1);
    // Scripted again for the next login, which has no failure handler; the success count must stay
    // at 1.
    social->scriptLogin(services::RecordingSocialLogin::Outcome::Cancelled);
    FacebookManager::GetInstance()->LogInWithReadPermissions([&](std::shared_ptr<Value>) { ++successes; });
    step(3);
    EXPECT_EQ(successes, 1);
}

TEST_F(FacebookManagerTest, BeforeInitialisationTheFailureComesOnTheNextFrame) {
    int failures = 0;
    std::shared_ptr<Value> got = std::make_shared<Value>();
    FacebookManager::GetInstance()->LogInWithReadPermissions(nullptr, [&](std::shared_ptr<Value> v) {
        ++failures;
        got = v;
    });
    EXPECT_EQ(failures, 0);
    step(1);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(got, nullptr);
    // No recorded call means that login() returned before it asked the service for anything.
    EXPECT_TRUE(social->calls().empty());
    EXPECT_TRUE(logs.contains("Facebook is not initialized yet"));
}

// The service is left uninitialised on purpose: graph requests do not consult it, so one frame is
// enough for the posted failure to arrive.
TEST_F(FacebookManagerTest, GraphRequestsAnswerTheirFailureHandler) {
    int failures = 0;
    std::shared_ptr<Value> got;
    FacebookManager::GetInstance()->Get("/me", nullptr, [&](std::shared_ptr<Value> v) {
        ++failures;
        got = v;
    });
    step(1);
    EXPECT_EQ(failures, 1);
    ASSERT_TRUE(got);
    // Reading the method and endpoint back shows that the error survived being written as text and
    // parsed again.
    EXPECT_EQ((*got)["error"]["method"], "GET");
    EXPECT_EQ((*got)["error"]["endpoint"], "/me");
}

}  // namespace
