/*
 * Checks the user agent, pin selection, address rules, limits and downloads without a network.
 * Tests that make requests install a FakeClient as the shared client and read back what it
 * recorded as sent. Settings, device values and the build code are global, so each test sets those
 * it depends on before calling the code.
 */
#include "net/NetworkGManager.h"

#include <gtest/gtest.h>

#include <thread>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Device.h"
#include "platform/engine/Settings.h"
#include "platform/http/FakeClient.h"
#include "shell/GoogleAnalyticsGManager.h"

namespace {

class NetworkGManagerTest : public qbtest::EngineTest {};

TEST_F(NetworkGManagerTest, UserAgentNamesTheGraphicsFamily) {
    engine::Device::setDeviceModel("iPhone15,2");
    engine::Device::setOperatingSystem("iOS 17.1");
    engine::Device::setGraphicsDeviceName("Apple A16 GPU");
    EXPECT_EQ(NetworkGManager::getUserAgent(), "QB/2.1.3 (3; iPhone15,2; iOS 17.1)");
    // Only the "Adreno" part of the name matters; the digit changes from 3 to 5 and the rest of
    // the string stays the same.
    engine::Device::setGraphicsDeviceName("Adreno (TM) 650");
    EXPECT_EQ(NetworkGManager::getUserAgent(), "QB/2.1.3 (5; iPhone15,2; iOS 17.1)");
}

TEST_F(NetworkGManagerTest, PinsAcceptedByBuildCode) {
    const std::string u(40, '1'), p(40, '2'), r(40, '3'), other(40, '4');
    engine::Settings::set("publicHashKey_U", u);
    engine::Settings::set("publicHashKey_P", p);
    engine::Settings::set("publicHashKey_R", r);
    struct Case {
        const char* code;
        std::vector<std::string> valid;
    };
    // "U" and "D" share one pin, "P" takes two, and an unknown or empty code takes none.
    const Case cases[] = {{"U", {u}}, {"D", {u}}, {"P", {p, r}}, {"X", {}}, {"", {}}};
    for (const auto& c : cases) {
        QB_Setting::APP_VERSION_CODE = c.code;
        // Created inside the loop because a verifier copies the build code and pins when it is
        // made; one made earlier would keep the previous case's code.
        NetworkGManager::CustomVerifier verifier;
        for (const auto& key : {u, p, r, other}) {
            bool expected = std::find(c.valid.begin(), c.valid.end(), key) != c.valid.end();
            // The chain always ends in a key that no build pins, so the result depends on the
            // first entry alone.
            EXPECT_EQ(verifier.IsValid("https://x", {key, other}), expected) << c.code << " " << key;
            auto pins = verifier.acceptedPins();
            // The pin list has to agree with IsValid for every key, as a post carries both.
            EXPECT_EQ(std::find(pins.begin(), pins.end(), key) != pins.end(), expected) << c.code;
        }
        EXPECT_FALSE(verifier.acceptedPins().empty()) << c.code;  // empty would mean "any trusted chain"
    }
    QB_Setting::APP_VERSION_CODE = "P";
    QB_Setting::SHOW_DEBUG_LOG = true;
    NetworkGManager::CustomVerifier verifier;
    EXPECT_FALSE(verifier.IsValid("https://x", {other, p}));  // only the server's own certificate counts
    EXPECT_FALSE(verifier.IsValid("https://x", {}));
    EXPECT_TRUE(logs.contains("no readable certificate"));
}

// Every API post is judged by the verifier in its handshake (on the transfer's thread): a
// certificate or key that cannot be read is an error of the game's log, so analytics hears
// of it, and the server is refused.
TEST_F(NetworkGManagerTest, PostsAreJudgedByTheVerifierWhichReportsUnreadableCertificates) {
    const std::string p(40, '2'), r(40, '3');
    engine::Settings::set("publicHashKey_P", p);
    engine::Settings::set("publicHashKey_R", r);
    QB_Setting::APP_VERSION_CODE = "P";
    QB_Setting::SHOW_DEBUG_LOG = true;
    auto fake = std::make_shared<http::FakeClient>();
    http::Client::setShared(fake);
    RequestParams params;
    params.set("d", "dev");
    ASSERT_TRUE(NetworkGManager::GetInstance()->SendRequest("https://game.test/api.php", params, nullptr));
    ASSERT_EQ(fake->sent().size(), 1u);
    // Taking the callback from the recorded request tests what SendRequest attached, not a
    // verifier built by the test.
    auto keyCheck = fake->sent()[0].certificateCheck.keyCheck;
    ASSERT_TRUE(keyCheck) << "the post carries no verifier";
    GoogleAnalyticsGManager::clearSentEvents();
    struct Case {
        const char* what;
        std::vector<std::string> chain;
        bool valid;
        bool reported;
    };
    // Valid and reported are separate: a readable key that matches no pin is refused without an
    // analytics event, while an empty chain or empty first hash is refused with one. In
    // "unreadable key" and "no pin" a valid pin sits second, where it must not help.
    const Case cases[] = {
        {"empty chain", {}, false, true},
        {"unreadable key", {"", p}, false, true},
        {"first pin", {p}, true, false},
        {"second pin", {r, std::string(40, '9')}, true, false},
        {"no pin", {std::string(40, '9'), p}, false, false},
    };
    for (const auto& c : cases) {
        logs.clear();
        GoogleAnalyticsGManager::clearSentEvents();
        // Starts as the opposite of the expected answer, so the check below fails unless the
        // callback really ran and assigned it.
        bool valid = !c.valid;
        // Runs the check off the main thread, as a real handshake does; join makes the result
        // ready to read on the next line.
        std::thread([&] { valid = keyCheck("https://game.test", c.chain); }).join();
        EXPECT_EQ(valid, c.valid) << c.what;
        step();  // the analytics report goes out on the main thread
        EXPECT_EQ(GoogleAnalyticsGManager::sentEvents().size(), c.reported ? 1u : 0u) << c.what;
        EXPECT_EQ(logs.contains("no readable certificate", engine::LogLevel::Error), c.reported) << c.what;
    }
}

TEST_F(NetworkGManagerTest, SecureAddresses) {
    // Covers a bare host, a port with path and query, an upper-case scheme and a bracketed IPv6
    // host.
    for (const char* good : {"https://a.test", "https://a.test/", "https://127.0.0.1:8443/x?y", "HTTPS://Host-1.test",
                             "https://[::1]:443/"})
        EXPECT_TRUE(NetworkGManager::isSecureAddress(good)) << good;
    // Among the refused are a missing host, other schemes, credentials before the host, a port
    // that is not a number and a space in the host.
    for (const char* bad : {"", "http://a.test", "https://", "https:///path", "ftp://a.test", "javascript:alert(1)",
                            "https://user:pw@a.test", "https://a.test:port", "https://a test", "//a.test"})
        EXPECT_FALSE(NetworkGManager::isSecureAddress(bad)) << bad;
}

TEST_F(NetworkGManagerTest, RequestTimeOutComesFromSettings) {
    // Nothing has been set yet, so this is the default; "-1" further down has to lead back to it.
    EXPECT_DOUBLE_EQ(NetworkGManager::requestTimeoutSeconds(), NetworkGManager::kDefaultRequestTimeoutSeconds);
    engine::Settings::set("APP_SERVER_REQUEST_TIMEOUT", "4.5");
    EXPECT_DOUBLE_EQ(NetworkGManager::requestTimeoutSeconds(), 4.5);
    engine::Settings::set("APP_SERVER_REQUEST_TIMEOUT", "-1");
    EXPECT_DOUBLE_EQ(NetworkGManager::requestTimeoutSeconds(), NetworkGManager::kDefaultRequestTimeoutSeconds);
}

// An API post carries the bound of its kind: the setting, else the default; a setting that
// is no positive number of bytes is reported and the default used.
TEST_F(NetworkGManagerTest, ApiPostsCarryTheReplyBoundOfTheSettings) {
    auto fake = std::make_shared<http::FakeClient>();
    http::Client::setShared(fake);
    struct Case {
        const char* setting;
        int64_t bound;
        bool reported;
    };
    // The empty setting counts as unset and is not reported, whereas zero, a negative number and
    // plain text are reported and replaced by the default.
    const Case cases[] = {
        {"", NetworkGManager::kDefaultReplyMaxBytes, false},
        {"65536", 65536, false},
        {"0", NetworkGManager::kDefaultReplyMaxBytes, true},
        {"-5", NetworkGManager::kDefaultReplyMaxBytes, true},
        {"lots", NetworkGManager::kDefaultReplyMaxBytes, true},
    };
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        logs.clear();
        engine::Settings::set("APP_SERVER_REPLY_MAX_BYTES", c.setting);
        EXPECT_EQ(NetworkGManager::replyMaxBytes(), c.bound);
        ASSERT_TRUE(NetworkGManager::GetInstance()->SendRequest("https://game.test/api.php", RequestParams(), nullptr));
        // The fake keeps the requests of earlier cases too, so the count grows by one per case and
        // back() is the post just made.
        ASSERT_EQ(fake->sent().size(), ++sent);
        EXPECT_EQ(fake->sent().back().maxBodyBytes, c.bound);
        EXPECT_EQ(logs.contains("APP_SERVER_REPLY_MAX_BYTES is not a positive number", engine::LogLevel::Error),
                  c.reported);
    }
}

TEST_F(NetworkGManagerTest, DownloadRequestsAreUnsentPlainGets) {
    auto fake = std::make_shared<http::FakeClient>();
    http::Client::setShared(fake);
    fake->script("https://cdn.test/f", http::FakeReply::ok("bytes"));
    int finished = 0;
    auto request = NetworkGManager::GetInstance()->CreateDownloadRequest(
        "https://cdn.test/f", [&](const std::shared_ptr<http::Request>&, const std::shared_ptr<http::Response>& r) {
            // Counting the calls matters because the check inside the callback would be skipped
            // unnoticed if the callback never ran.
            ++finished;
            EXPECT_EQ(r->dataAsText(), "bytes");
        });
    // Creating the request must not start it: it stays in its initial state and the fake has
    // recorded nothing until send is called.
    EXPECT_EQ(request->state(), http::RequestState::Initial);
    EXPECT_TRUE(fake->sent().empty());
    request->send();
    step(2);
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(fake->sent().size(), 1u);
    EXPECT_EQ(fake->sent()[0].method, http::Method::Get);
    EXPECT_TRUE(fake->sent()[0].headers.empty());  // no User-Agent
    EXPECT_TRUE(fake->sent()[0].certificateCheck.publicKeySha1Pins.empty());  // no pin check
}

}  // namespace
