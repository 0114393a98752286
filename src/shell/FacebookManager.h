#pragma once
// The social login as the account popups use it: a thin layer over the platform's
// social-login service with the permission lists the game asks for, answers in one
// dictionary form, and the log lines of each step.
//
// Every answer arrives on a later frame on the main thread, including the failure of a
// login tried before the service is initialised: a caller waiting for an answer always
// gets one.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/PlainSingleton.h"
#include "foundation/Value.h"
#include "platform/services/SocialLogin.h"

class FacebookManager : public PlainSingleton<FacebookManager> {
public:
    // The response as a dictionary of text to value, or null when there is none.
    using FBDelegate = std::function<void(std::shared_ptr<Value>)>;

    static const std::vector<std::string> readPermissions;
    static const std::vector<std::string> publishPermissions;

    // Logs in asking for readPermissions. With a logged-in user afterwards the success
    // handler runs, otherwise the failure handler when one is given.
    void LogInWithReadPermissions(FBDelegate success, FBDelegate failure = nullptr);
    // The service has a single login kind: this one asks for the read permissions too.
    // Nothing in the game calls it.
    void LogInWithPublishPermissions(FBDelegate success, FBDelegate failure = nullptr);

    // Graph requests. The social-login service offers none, so each one answers its
    // failure handler (on a later frame) with the error the SDK would give.
    void Get(const std::string& endpoint, FBDelegate success, FBDelegate failure = nullptr);
    void Post(const std::string& endpoint, const std::map<std::string, std::string>& formData, FBDelegate success,
              FBDelegate failure = nullptr);
    void Delete(const std::string& endpoint, FBDelegate success, FBDelegate failure = nullptr);

    // A graph answer: a non-empty error goes (parsed, or null when it is no JSON object)
    // to the failure handler; an empty raw result gives the failure handler null; else
    // the parsed raw result (null when it is no JSON object) goes to the success handler.
    static void handleResult(const std::string& error, const std::string& rawResult, const FBDelegate& success,
                             const FBDelegate& failure);

    // Logs the outcome of a login: cancelled, or the user id and each granted permission.
    static void AuthCallback(const services::SocialLoginResult& result);

    // The result's dictionary as a loose value; null when it has none.
    static std::shared_ptr<Value> dictionaryOf(const services::SocialLoginResult& result);

private:
    void login(const std::vector<std::string>& permissions, FBDelegate success, FBDelegate failure);
    void graphUnavailable(const std::string& method, const std::string& endpoint, FBDelegate failure);
};
