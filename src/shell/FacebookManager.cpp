/*
 * Turns the outcome of a login or graph request into at most one handler call, with a dictionary
 * or null as its argument. For a login, the service's own state picks the handler once the service
 * has answered. Graph requests never reach the service: they build an error text and pass it
 * through handleResult on a later frame, so it is parsed like any other graph error.
 */
#include "shell/FacebookManager.h"

#include "foundation/DebugHelper.h"
#include "platform/engine/MainThread.h"

const std::vector<std::string> FacebookManager::readPermissions = {"public_profile", "email"};
const std::vector<std::string> FacebookManager::publishPermissions = {};

namespace {

// The false argument makes malformed text yield a discarded value instead of an exception. Valid
// JSON of another kind is refused too: "[1,2]" parses as an array and still gives null.
std::shared_ptr<Value> parseObject(const std::string& text) {
    Value v = Value::parse(text, nullptr, false);
    if (v.is_discarded() || !v.is_object()) return nullptr;
    return std::make_shared<Value>(std::move(v));
}

}  // namespace

std::shared_ptr<Value> FacebookManager::dictionaryOf(const services::SocialLoginResult& result) {
    if (result.resultDictionary.empty()) return nullptr;
    auto dict = std::make_shared<Value>(Value::object());
    for (const auto& [k, v] : result.resultDictionary) (*dict)[k] = v;
    return dict;
}

void FacebookManager::LogInWithReadPermissions(FBDelegate success, FBDelegate failure) {
    login(readPermissions, std::move(success), std::move(failure));
}

void FacebookManager::LogInWithPublishPermissions(FBDelegate success, FBDelegate failure) {
    login(readPermissions, std::move(success), std::move(failure));
}

void FacebookManager::login(const std::vector<std::string>& permissions, FBDelegate success, FBDelegate failure) {
    services::SocialLogin& sdk = services::SocialLogin::get();
    if (!sdk.isInitialized()) {
        DebugHelper::Log("Facebook is not initialized yet");
        // Without an answer the popup that started the login would wait for ever.
        if (failure) engine::MainThread::post([failure] { failure(nullptr); });
        return;
    }
    sdk.logInWithReadPermissions(permissions, [success, failure](const services::SocialLoginResult& result) {
        // The raw answer of a real SDK carries the access token: only its outcome is logged.
        DebugHelper::Log(std::string("Facebook login result: ") +
                         (result.cancelled ? "cancelled" : !result.error.empty() ? "failed: " + result.error : "done"));
        auto dict = dictionaryOf(result);
        // The choice rests on isLoggedIn(), not on the result's fields, so a cancelled attempt
        // while an earlier login still stands runs the success handler.
        if (services::SocialLogin::get().isLoggedIn()) {
            if (success) success(dict);
        } else if (failure) {
            failure(dict);
        }
    });
}

void FacebookManager::handleResult(const std::string& error, const std::string& rawResult, const FBDelegate& success,
                                   const FBDelegate& failure) {
    // The error is tested first, so a raw result that comes with it is ignored.
    if (!error.empty()) {
        DebugHelper::Log("Facebook graph error: " + error);
        if (failure) failure(parseObject(error));
        return;
    }
    if (rawResult.empty()) {
        if (failure) failure(nullptr);
        return;
    }
    DebugHelper::Log("Facebook graph result: " + rawResult);
    // Success runs even when the text is no JSON object, so its handler must accept null.
    if (success) success(parseObject(rawResult));
}

void FacebookManager::graphUnavailable(const std::string& method, const std::string& endpoint, FBDelegate failure) {
    std::string error = Value{{"error", {{"message", "graph requests are not available"}, {"method", method},
                                         {"endpoint", endpoint}}}}
                            .dump();
    // The error travels as text because handleResult parses it back into a dictionary. Get("/me")
    // thus gives its failure handler an object whose "error" entry holds the message, method "GET"
    // and endpoint "/me". A null failure handler is tested there, not here.
    engine::MainThread::post([error, failure] { handleResult(error, "", nullptr, failure); });
}

void FacebookManager::Get(const std::string& endpoint, FBDelegate, FBDelegate failure) {
    graphUnavailable("GET", endpoint, std::move(failure));
}

void FacebookManager::Post(const std::string& endpoint, const std::map<std::string, std::string>&, FBDelegate,
                           FBDelegate failure) {
    graphUnavailable("POST", endpoint, std::move(failure));
}

void FacebookManager::Delete(const std::string& endpoint, FBDelegate, FBDelegate failure) {
    graphUnavailable("DELETE", endpoint, std::move(failure));
}

void FacebookManager::AuthCallback(const services::SocialLoginResult& result) {
    services::SocialLogin& sdk = services::SocialLogin::get();
    if (!sdk.isLoggedIn()) {
        DebugHelper::Log("User cancelled login");
        return;
    }
    // User id and permissions come from the service's current token, which may be null even after
    // the login check.
    auto token = sdk.currentAccessToken();
    if (!token) return;
    DebugHelper::Log("Facebook user id: " + token->userId);
    for (const auto& p : token->permissions) DebugHelper::Log("Facebook permission: " + p);
    (void)result;
}
