/*
 * Registers an account and saves the token that comes back. setParams adds whichever login pairs
 * are complete, and none at all means direct play; parseResponse stores the token before the base
 * class's parsing goes on.
 */
#include "net/ActionCreateUser.h"

#include "foundation/ObjectExtensions.h"
#include "foundation/UserDefaultGManager.h"
#include "platform/engine/Device.h"

void ActionCreateUser::storeAccessToken(const std::string& token) {
    auto* settings = UserDefaultGManager::GetInstance();
    settings->Save(engine::Device::deviceUniqueIdentifier(), "device_id", UserDefaultGManager::FileType::UserDefault);
    settings->Save(token, "access_token", UserDefaultGManager::FileType::UserDefault);
}

void ActionCreateUser::setParams(const std::string& facebookId, const std::string& facebookToken,
                                 const std::string& loginName, const std::string& password) {
    Value p{{"c", "u"}, {"a", "r"}};
    p["l"] = UserDefaultGManager::GetInstance()->Load<std::string>("language", UserDefaultGManager::FileType::GlobalDefault,
                                                                   "");
    // Each pair is sent whole or not at all: an id with an empty token adds neither "f" nor "k".
    if (!facebookId.empty() && !facebookToken.empty()) {
        p["f"] = facebookId;
        p["k"] = facebookToken;
    }
    if (!loginName.empty() && !password.empty()) {
        p["o"] = loginName;
        p["p"] = password;
    }
    setActionParams(p);
    // Comes after setActionParams so that the blank "t" is the value left in the request.
    _requestParam.set("t", "");
}

void ActionCreateUser::send() {
    _actionName = ActionName::ACTION_CREATEUSER;
    postRequest(true);
}

void ActionCreateUser::parseResponse(Value& reply) {
    auto token = reply.find("access_token");
    // A missing or null token leaves accessToken and the saved settings as they were, and the
    // reply still goes to the base class.
    if (token != reply.end() && !token->is_null()) {
        accessToken = ObjectExtensions::ToString(*token);
        storeAccessToken(accessToken);
    }
    ActionBase::parseResponse(reply);
}
