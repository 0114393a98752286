// With the debug log on, the account requests show their fields in the log; the password,
// the social-login token, the access token and a store receipt never appear there, neither
// as sent nor as received.
#include <gtest/gtest.h>

#include "GameServer.h"
#include "LoopbackFixture_test.h"
#include "foundation/QB_Setting.h"
#include "net/ActionBindingFB.h"
#include "net/ActionCreateUser.h"
#include "net/ActionVerifyReceipt.h"

namespace {

using qbtest::GameServer;

// The stored token is a recognisable marker and the debug log is switched on; without both,
// finding no secret in the log would prove little.
class RequestLogMasking : public nettest::LoopbackTest<> {
protected:
    // googletest runs the constructor before SetUp, so this value is in place when
    // LoopbackTest::SetUp runs.
    RequestLogMasking() { accessToken = "at-stored-secret-77"; }
    void SetUp() override {
        LoopbackTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
};

TEST_F(RequestLogMasking, PasswordsSocialTokensAccessTokensAndReceiptsAreMasked) {
    struct Case {
        std::string name;
        std::function<nettest::Made()> make;
        std::string route;
        std::vector<std::pair<std::string, std::string>> secrets;  // field, value as sent
    };
    // Every secret holds a marker such as pw-secret that the last loop searches for, so a case
    // with a new marker must also extend that loop's list.
    const std::vector<Case> cases = {
        {"account with a social login",
         [] { return nettest::made<ActionCreateUser>([](ActionCreateUser& a) { a.setParams("10001", "fb-secret-create", "", ""); }); },
         "u/r", {{"k", "fb-secret-create"}}},
        {"account with a game login",
         [] { return nettest::made<ActionCreateUser>([](ActionCreateUser& a) { a.setParams("", "", "aster", "pw-secret-9"); }); },
         "u/r", {{"p", "pw-secret-9"}}},
        {"binding a social login",
         [] { return nettest::made<ActionBindingFB>([](ActionBindingFB& a) { a.setParams("10001", "fb-secret-bind"); }); },
         "u/b", {{"k", "fb-secret-bind"}, {"t", "at-stored-secret-77"}}},
        {"verifying a store purchase",
         [] {
             // The receipt travels in r, which isSecretRequestParam counts as secret only when c
             // is p and a is v.
             return nettest::made<ActionVerifyReceipt>([](ActionVerifyReceipt& a) {
                 a.setParams("credit_60", R"({"orderId":"GPA.1","purchaseToken":"rc-secret-tok"})", "sig-1", 2, "");
             });
         },
         "p/v", {{"r", R"({"orderId":"GPA.1","purchaseToken":"rc-secret-tok"})"}, {"t", "at-stored-secret-77"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        nettest::storeToken(accessToken);  // an earlier case's account stored the token it received
        nettest::Made m = c.make();
        // The reply brings its own access token, so the scan below covers received text as well as
        // sent text.
        ASSERT_TRUE(exchange(m, c.route, Value{{"access_token", "at-received-secret-88"}})) << logs.dump();
        auto reqs = server->requests();
        ASSERT_EQ(reqs.size(), 1u);
        EXPECT_TRUE(logs.contains("Request Param:")) << "the debug dump ran";
        // The server must see the real value while both log forms show asterisks; masking that
        // changed the request itself would fail here.
        for (const auto& [field, value] : c.secrets) {
            EXPECT_EQ(reqs[0].field(field), value) << field << " travels to the server";
            EXPECT_TRUE(logs.contains(field + " : ********")) << logs.dump();
            EXPECT_TRUE(logs.contains("request param = " + field + "|********")) << logs.dump();
        }
        // Markers are parts of the values: fb-secret catches the create and the bind token alike,
        // and rc-secret is found even where the receipt's quotes are logged escaped.
        for (const auto& e : logs.entries()) {
            for (const char* secret : {"fb-secret", "pw-secret", "at-stored-secret", "at-received-secret", "rc-secret"})
                EXPECT_EQ(e.text.find(secret), std::string::npos) << "logged in the clear: " << e.text;
        }
    }
}

}  // namespace
