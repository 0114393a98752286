/*
 * Answers social-login calls without a network: the headless form cancels each login, the
 * recording form plays scripted outcomes. A login's result is settled during the call, while the
 * state change and the handler call are handed together to later(), with the state changed first.
 * In the recording form an init must have completed before a login can succeed.
 */
#include "platform/services/SocialLogin.h"

#include "platform/engine/Log.h"

namespace services {

using SocialLoginSlot = ServiceSlot<SocialLogin, HeadlessSocialLogin>;

SocialLogin& SocialLogin::get() { return SocialLoginSlot::get(); }
void SocialLogin::install(std::shared_ptr<SocialLogin> login) { SocialLoginSlot::install(std::move(login)); }

namespace {
// Puts a comma only between items: public_profile and email give "public_profile,email", and an
// empty list gives an empty string.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : ",") + s;
    return out;
}
}  // namespace

void HeadlessSocialLogin::init(InitHandler onInitComplete, VisibilityHandler) {
    later([this, onInitComplete] {
        initialized_ = true;
        if (onInitComplete) onInitComplete();
    });
}

void HeadlessSocialLogin::logInWithReadPermissions(const std::vector<std::string>&, LoginHandler handler) {
    engine::Log::log("No social login on this device: the login is cancelled");
    later([handler] {
        SocialLoginResult r;
        r.cancelled = true;
        r.rawResult = "{\"cancelled\":true}";
        if (handler) handler(r);
    });
}

RecordingSocialLogin::RecordingSocialLogin(SocialAccessToken token) : token_(std::move(token)) {}

void RecordingSocialLogin::scriptLogin(Outcome outcome, std::string error) { script_.push_back({outcome, std::move(error)}); }

void RecordingSocialLogin::raiseVisibility(bool isGameShown) {
    later([this, isGameShown] {
        // The handler is looked up when the answer runs, not when it is raised, so an init made in
        // between supplies the one called. Before any init there is none and nothing happens.
        if (visibility_) visibility_(isGameShown);
    });
}

void RecordingSocialLogin::init(InitHandler onInitComplete, VisibilityHandler onHideUnity) {
    calls_.push_back("init");
    visibility_ = std::move(onHideUnity);
    pendingInit_ = std::move(onInitComplete);
    initAsked_ = true;
    if (!holdInit_) releaseInit();
}

void RecordingSocialLogin::releaseInit() {
    holdInit_ = false;
    // A release before init only lifts the hold, and the coming init then answers by itself.
    // Clearing initAsked_ below makes a repeated release do nothing, so a completion is not queued
    // twice.
    if (!initAsked_) return;
    initAsked_ = false;
    auto handler = std::move(pendingInit_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    pendingInit_ = nullptr;
    later([this, handler] {
        initialized_ = true;
        if (handler) handler();
    });
}

void RecordingSocialLogin::logInWithReadPermissions(const std::vector<std::string>& permissions, LoginHandler handler) {
    calls_.push_back("login " + joined(permissions));
    SocialLoginResult r;
    // A login refused here leaves the script untouched; its first queued outcome waits for the
    // next login after initialisation.
    if (!initialized_) {
        r.error = "the social login is not initialised";
    } else {
        Scripted s{Outcome::Success, ""};
        if (!script_.empty()) {
            s = script_.front();
            script_.erase(script_.begin());
        }
        switch (s.outcome) {
            case Outcome::Success:
                r.accessToken = token_;
                // The granted permissions are those asked for, not the token's own list: user
                // 10001 asking for email gives {"user_id":"10001","granted_permissions":"email"}.
                r.rawResult = "{\"user_id\":\"" + token_.userId + "\",\"granted_permissions\":\"" + joined(permissions) + "\"}";
                r.resultDictionary = {{"user_id", token_.userId}, {"granted_permissions", joined(permissions)}};
                break;
            case Outcome::Cancelled:
                r.cancelled = true;
                r.rawResult = "{\"cancelled\":true}";
                break;
            case Outcome::Failure:
                r.error = s.error;
                break;
        }
    }
    later([this, r, handler] {
        // Set before the handler runs, so the handler already sees isLoggedIn() true and gets a
        // token. A cancelled or failed login leaves an earlier session in place.
        if (r.succeeded()) loggedIn_ = true;
        if (handler) handler(r);
    });
}

void RecordingSocialLogin::logOut() {
    calls_.push_back("logOut");
    later([this] { loggedIn_ = false; });
}

std::optional<SocialAccessToken> RecordingSocialLogin::currentAccessToken() const {
    if (!loggedIn_) return std::nullopt;
    return token_;
}

}  // namespace services
