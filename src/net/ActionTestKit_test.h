#pragma once
// Shared by the request-frame tests: a small request kind of the tests' own, a recording
// sender, and a force-update-address request like the one the start-up requests bring.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/UserDefaultGManager.h"
#include "foundation/Value.h"
#include "net/ActionBase.h"
#include "net/JsonWriter.h"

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

}  // namespace nettest
