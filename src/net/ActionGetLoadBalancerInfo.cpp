#include "net/ActionGetLoadBalancerInfo.h"

#include <algorithm>

#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/HashHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "net/JsonWriter.h"
#include "net/NetworkGManager.h"
#include "net/ResponseParserHelper.h"
#include "platform/engine/Device.h"

std::string ActionGetLoadBalancerInfo::tokenRecoveryProof(int64_t now) {
    std::string text = NetworkGManager::getUserAgent() + std::to_string(now - QB_Setting::SECRET_TS_DIFF_UT()) +
                       engine::Device::deviceUniqueIdentifier();
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return HashHelper::SHA1::getHashByString(text);
}

void ActionGetLoadBalancerInfo::setParams(bool tryGetT) {
    int64_t now = DateTimeHelper::getCurrentTimeStamp(true, true);
    Value blocks{{"lb", Value::array()}};
    if (tryGetT) {
        auto* settings = UserDefaultGManager::GetInstance();
        std::string token = settings->Load<std::string>("access_token", UserDefaultGManager::FileType::UserDefault, "");
        bool loggedOut = settings->Load<bool>("global_logout_flag", UserDefaultGManager::FileType::GlobalDefault, false);
        if (token.empty() && !loggedOut) blocks["lb"] = Value{{"yyy", tokenRecoveryProof(now)}};
    }
    Value params = Value::object();
    params["ts"] = now;
    params["i"] = JsonWriter::Serialize(blocks);
    setActionParams(params);
}

void ActionGetLoadBalancerInfo::send() {
    _actionName = ActionName::ACTION_GET_LOAD_BALANCER_INFO;
    postRequest(true);
}

void ActionGetLoadBalancerInfo::parseResponse(Value& reply) {
    auto i = reply.find("i");
    if (i != reply.end() && i->is_object()) {
        auto lb = i->find("lb");
        if (lb != i->end() && lb->is_object() && lb->contains("yyyy")) {
            auto* settings = UserDefaultGManager::GetInstance();
            settings->Save(engine::Device::deviceUniqueIdentifier(), "device_id", UserDefaultGManager::FileType::UserDefault);
            settings->Save(ObjectExtensions::ToString((*lb)["yyyy"]), "access_token",
                           UserDefaultGManager::FileType::UserDefault);
            DebugHelper::Log("ActionGetLoadBalancerInfo: access token recovered; asking again");
            auto again = std::make_shared<ActionGetLoadBalancerInfo>();
            again->reloadGameIfActionFail = true;
            again->_callBack = _callBack;
            again->actionFailCallback = actionFailCallback;
            again->networkDisconnectedCallback = networkDisconnectedCallback;
            again->setParams(false);
            again->send();
            return;
        }
        ResponseParserHelper::updateLoadBalancerInfo(*i);
    }
    ActionBase::parseResponse(reply);
}
