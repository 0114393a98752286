// Server replies: the body of a finished request goes through the transport hand-over,
// the decoder (MessagePack, or JSON for "j" requests) and the reply handling of the
// request frame, headless against the scripted HTTP client.
//
// Input: byte 0 picks the decoder (even: MessagePack, odd: JSON); the rest is the body.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "foundation/Value.h"
#include "net/ActionBase.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/engine/Workers.h"
#include "platform/http/FakeClient.h"

namespace {

const char* const kApi = "https://game.test/api.php";

class FuzzAction : public ActionBase {
public:
    void setRequestType(const std::string& type) { _requestType = type; }
    void send() {
        Value p = Value::object();
        p["c"] = "u";
        p["a"] = "n";
        p["n"] = "fuzz";
        setActionParams(p);
        _actionName = ActionName::ACTION_UPDATE_NAME;
        postRequest(true);
    }
};

struct Sender : ActionCallBack {
    int outcomes = 0;
    void actionSuccess(ActionBase&) override { ++outcomes; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    qbfuzz::resetEngine();
    engine::Settings::set("APP_SERVER_URL", "https://game.test");
    engine::Settings::set("SECRET_SALT", "fuzz-salt");
    engine::Settings::set("SECRET_TS_DIFF", "1000");
    engine::Clock::setFixed(1700000000000LL);

    const bool json = (data[0] & 1) != 0;
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);

    // The decoder alone, as the worker runs it.
    ActionBase::handleSuccessResponseAsync(qbfuzz::bytesOf(body), json ? "j" : "m");

    // The whole path: one reply, no automatic re-send.
    auto fake = std::make_shared<http::FakeClient>();
    fake->script(kApi, http::FakeReply::ok(body));
    http::Client::setShared(fake);
    auto sender = std::make_shared<Sender>();
    {
        auto action = std::make_shared<FuzzAction>();
        action->retryCount = 0;
        action->setCallback(sender);
        int failures = 0;
        action->actionFailCallback = [&](ActionBase&, const std::string&, const std::string&) { ++failures; };
        action->networkDisconnectedCallback = [&](ActionBase&, const std::string&) { ++failures; };
        action->setRequestType(json ? "j" : "m");
        action->send();
        for (int i = 0; i < 8; ++i) {
            engine::Workers::waitIdle();
            engine::Engine::step(0.1f, 0.1f);
        }
    }
    engine::Engine::resetForTests();
    return 0;
}
