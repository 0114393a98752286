#pragma once
// What a sender attaches to a request: the success interface and the two failure handlers.
#include <functional>
#include <string>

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
