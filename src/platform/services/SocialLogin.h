#pragma once
// The social-login SDK as the game uses it: initialisation with a completion handler and
// a visibility handler (the SDK's own screens hide the game and show it again), the
// app-activation notice, the logged-in state, login asking for read permissions, log-out
// and the current access token. Every answer arrives on a later frame.
//
// The headless default has no social network: it is initialised on the next frame and
// every login comes back cancelled.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ServiceSlot.h"

namespace services {

struct SocialAccessToken {
    std::string userId;
    std::string tokenString;
    std::vector<std::string> permissions;
};

struct SocialLoginResult {
    bool cancelled = false;
    std::string error;                                // empty unless the login failed
    std::string rawResult;                            // the SDK's answer text
    std::map<std::string, std::string> resultDictionary;
    std::optional<SocialAccessToken> accessToken;     // on success
    bool succeeded() const { return !cancelled && error.empty() && accessToken.has_value(); }
};

class SocialLogin {
public:
    using InitHandler = std::function<void()>;
    using VisibilityHandler = std::function<void(bool isGameShown)>;
    using LoginHandler = std::function<void(const SocialLoginResult&)>;

    virtual ~SocialLogin() = default;
    virtual bool isInitialized() const = 0;
    // The completion handler always runs, once, on a later frame.
    virtual void init(InitHandler onInitComplete, VisibilityHandler onHideUnity) = 0;
    virtual void activateApp() = 0;
    virtual bool isLoggedIn() const = 0;
    // The handler runs once, on a later frame, also when the SDK is not initialised (an error).
    virtual void logInWithReadPermissions(const std::vector<std::string>& permissions, LoginHandler handler) = 0;
    // Logged-in turns false on a later frame.
    virtual void logOut() = 0;
    virtual std::optional<SocialAccessToken> currentAccessToken() const = 0;

    static SocialLogin& get();
    // Installs the SDK in use; none puts the headless default back (so does an engine reset).
    static void install(std::shared_ptr<SocialLogin> login);
};

class HeadlessSocialLogin : public SocialLogin, private LaterAnswers {
public:
    bool isInitialized() const override { return initialized_; }
    void init(InitHandler onInitComplete, VisibilityHandler onHideUnity) override;
    void activateApp() override {}
    bool isLoggedIn() const override { return false; }
    void logInWithReadPermissions(const std::vector<std::string>& permissions, LoginHandler handler) override;
    void logOut() override {}
    std::optional<SocialAccessToken> currentAccessToken() const override { return std::nullopt; }

private:
    bool initialized_ = false;
};

// For tests: records every call in order ("init", "activateApp", "login public_profile,email",
// "logOut") and answers logins with the scripted outcomes, one per login (a success with
// the scripted token when none is queued).
class RecordingSocialLogin : public SocialLogin, private LaterAnswers {
public:
    enum class Outcome { Success, Cancelled, Failure };

    explicit RecordingSocialLogin(SocialAccessToken token = {"10001", "social-token-1", {"public_profile", "email"}});

    void scriptLogin(Outcome outcome, std::string error = "login failed");
    // The SDK's visibility handler is called with this value on a later frame.
    void raiseVisibility(bool isGameShown);
    // Starts logged in, as after an earlier session.
    void setLoggedIn(bool loggedIn) { loggedIn_ = loggedIn; }
    // The init completion is held back until releaseInit (an SDK that is slow to start).
    void holdInit() { holdInit_ = true; }
    void releaseInit();

    bool isInitialized() const override { return initialized_; }
    void init(InitHandler onInitComplete, VisibilityHandler onHideUnity) override;
    void activateApp() override { calls_.push_back("activateApp"); }
    bool isLoggedIn() const override { return loggedIn_; }
    void logInWithReadPermissions(const std::vector<std::string>& permissions, LoginHandler handler) override;
    void logOut() override;
    std::optional<SocialAccessToken> currentAccessToken() const override;

    const std::vector<std::string>& calls() const { return calls_; }

private:
    struct Scripted {
        Outcome outcome;
        std::string error;
    };
    SocialAccessToken token_;
    std::vector<Scripted> script_;
    std::vector<std::string> calls_;
    InitHandler pendingInit_;
    VisibilityHandler visibility_;
    bool initialized_ = false;
    bool loggedIn_ = false;
    bool holdInit_ = false;
    bool initAsked_ = false;
};

}  // namespace services
