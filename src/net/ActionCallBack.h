#pragma once
// What a sender attaches to a request: the success interface and the two failure handlers.
#include <functional>
#include <string>

#include "net/NetworkStatus.h"

class ActionBase;

class ActionCallBack {
public:
    virtual ~ActionCallBack() = default;
    virtual void actionSuccess(ActionBase& action) = 0;
};

// A server-side failure (the server answered, but not with success): code and message.
using OnActionFail = std::function<void(ActionBase& action, const std::string& errorCode, const std::string& errorMsg)>;
// A transport failure (no reply): the localised message.
using OnNetworkDisconnected = std::function<void(ActionBase& action, const std::string& errorMsg)>;

// How a request ended. Not succeeded: the sender never heard of success (a refusal, a lost
// reply that is not offered again, a reply that could not be applied, a forced update).
struct ActionOutcome {
    bool succeeded = false;
    NetworkStatus status = NetworkStatus::SUCCESS;
    std::string errorCode, errorMsg;
};
// Told once of a request's final outcome, whatever its route: also the answers that the
// request base handles itself (maintenance, invalid token) and never hands to a handler.
using OnActionEnded = std::function<void(ActionBase& action, const ActionOutcome& outcome)>;
