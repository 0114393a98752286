/*
 * Logs in with whichever credentials are complete and swaps the client's state for the account in
 * the reply. parseResponse only checks the reply and hands it to loginRoutine, which runs on the
 * caller's layer. The routine's order matters: old data is cleared first, then the token is
 * stored, the player state applied and the language matched, and the base class handles the reply
 * last.
 */
#include "net/ActionLogin.h"

#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/TextFileNames.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionCreateUser.h"
#include "net/InfoController.h"
#include "net/JsonWriter.h"
#include "net/ResponseParserHelper.h"
#include "net/User.h"
#include "platform/engine/Workers.h"

void ActionLogin::setParams(const std::string& facebookId, const std::string& facebookToken, const std::string& loginName,
                            const std::string& password) {
    Value p{{"c", "u"}, {"a", "l"}};
    // Each credential pair goes only when both halves are present; with both pairs complete, all
    // four fields are sent.
    if (!facebookId.empty() && !facebookToken.empty()) {
        p["f"] = facebookId;
        p["k"] = facebookToken;
    }
    if (!loginName.empty() && !password.empty()) {
        p["o"] = loginName;
        p["p"] = password;
    }
    Value blocks = Value::object();
    AddUserRequestParams(true, blocks);
    AddGameDataRequestParams(blocks);
    p["i"] = JsonWriter::Serialize(blocks);
    setActionParams(p);
    _requestParam.set("t", "");
}

void ActionLogin::send() {
    _actionName = ActionName::ACTION_ACCOUNT_LOGIN;
    postRequest(true);
}

void ActionLogin::parseResponse(Value& reply) {
    auto i = reply.find("i");
    auto token = reply.find("access_token");
    if (i == reply.end() || !i->is_object() || token == reply.end() || token->is_null()) {
        // Nothing is cleared for a reply that cannot replace the state.
        DebugHelper::LogError("ActionLogin: the reply has no player state or no access token; the login failed");
        finalFailure(NetworkStatus::FAILURE, "", "");
        return;
    }
    auto self = std::static_pointer_cast<ActionLogin>(shared_from_this());
    // The routine gets its own copy of the reply, since it may still run after this call returns
    // and the reference has ended.
    auto shared = std::make_shared<Value>(reply);
    if (auto* layer = layerToCall.get()) {
        layer->startRoutine(loginRoutine(self, shared));
    } else {
        DebugHelper::LogError("ActionLogin: no layer to run the reply on");
        finalFailure(NetworkStatus::FAILURE, "", "");
    }
}

// Both pointers are taken by value, so the coroutine's frame keeps the action and the reply alive
// across the co_await.
engine::Routine ActionLogin::loginRoutine(std::shared_ptr<ActionLogin> self, std::shared_ptr<Value> reply) {
    auto* store = InfoController::GetInstance();
    // Fetched before the clear and put back after it; the other way round there would be nothing
    // left to restore.
    auto textNames = store->getInstanceInfo<TextFileNames>(false);
    User::ClearAllUserData();
    if (textNames) store->setInstanceInfo(textNames);
    self->accessToken = ObjectExtensions::ToString((*reply)["access_token"]);
    ActionCreateUser::storeAccessToken(self->accessToken);

    engine::Workers::runOnWorkerAndWait([reply] { ResponseParserHelper::handleLoginUserData((*reply)["i"]); });

    auto* settings = UserDefaultGManager::GetInstance();
    auto user = store->getInstanceInfo<User>();
    std::string language = settings->Load<std::string>("language", UserDefaultGManager::FileType::GlobalDefault, "");
    if (user && user->language != language)
        settings->Save(user->language, "language", UserDefaultGManager::FileType::GlobalDefault);
    // The base handling comes a frame later, when the new state, token and language are all in
    // place.
    co_await engine::NextFrame{};
    self->ActionBase::parseResponse(*reply);
}
