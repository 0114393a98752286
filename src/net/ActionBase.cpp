/*
 * Carries a game request from parameters to a final outcome. setActionParams builds the envelope,
 * postRequest signs and sends it, and OnRequestFinished sorts the transport result. A good body is
 * decoded on a worker and comes back to the main thread, where applyReply checks it and
 * parseResponse tells the sender. Failures pass through actionFail, which re-sends while
 * retryCount lasts, and then finalFailure, which picks a handler or a popup. Popup buttons can
 * post the same object again, so the per-post flags, the retry count and the overlay flag must
 * stay consistent across several rounds.
 */
#include "net/ActionBase.h"

#include <exception>

#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/Exceptions.h"
#include "foundation/HashHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "net/FindNetworkPopupController.h"
#include "net/InfoController.h"
#include "net/JsonWriter.h"
#include "net/MsgPackReader.h"
#include "net/NetHooks.h"
#include "net/NetworkGManager.h"
#include "net/Notice.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Workers.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "net/RequestParams.h"

namespace {


// The text form of an action parameter: texts as they are, integers in decimal, lists
// and maps (which requests normally turn into JSON themselves) as their JSON text.
std::string paramText(const Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_object() || v.is_array()) return JsonWriter::Serialize(v);
    return ObjectExtensions::ToString(v);
}

// A missing key and a null both read as an empty text, so callers need not tell them apart.
std::string textOf(const Value& reply, const char* key) {
    auto it = reply.find(key);
    if (it == reply.end() || it->is_null()) return "";
    return ObjectExtensions::ToString(*it);
}

// The routine owns a reference to the request, which keeps it alive through the wait even if the
// sender has dropped it.
engine::Routine retryRoutine(std::shared_ptr<ActionBase> action, float seconds) {
    co_await engine::WaitForSecondsRealtime(seconds);
    action->delayCallBack();
}

}  // namespace

// The retry budget is set once per object, not per post. Hooks are registered here, before a
// request can reach the code that calls them.
ActionBase::ActionBase()
    : retryCount(QB_Setting::APP_SERVER_RETRY_COUNT), _deviceId(engine::Device::deviceUniqueIdentifier()) {
    NetHooks::ensureRegistered();
}

ActionBase::~ActionBase() {
    // A pooled popup that went back by itself may already serve someone else: hand it
    // back only while it still answers this request.
    if (_errorPopupController && _errorPopupController->popupCallBack.get() == static_cast<IPopupCallBack*>(this))
        PopupGManager::DespawnPopup(_errorPopupController);
}

// Passing null detaches the sender; callback() then yields null and parseResponse skips the
// success call.
void ActionBase::setCallback(std::shared_ptr<ActionCallBack> callback) {
    if (!callback) {
        _callBack = nullptr;
        return;
    }
    _callBack = [callback]() -> ActionCallBack* { return callback.get(); };
}

void ActionBase::setCallbackWeak(std::weak_ptr<ActionCallBack> callback) {
    _callBack = [callback]() -> ActionCallBack* {
        // The sender owns the request; the pointer is used only during this call.
        auto strong = callback.lock();
        return strong.get();
    };
}

// ---------------------------------------------------------------- envelope

void ActionBase::setActionParams(Value actionParams) {
    // Starting from an empty set drops everything from an earlier call, including an old signature
    // and token.
    _requestParam.clear();
    _requestParam.set("d", _deviceId);
    // The same value later picks the reply decoder in handleSuccessResponseAsync, so the two must
    // agree.
    _requestParam.set("e", _requestType);
    int64_t ts = DateTimeHelper::getCurrentTimeStamp(true, true);
    if (actionParams.is_object()) {
        auto it = actionParams.find("ts");
        if (it != actionParams.end()) {
            ts = ObjectExtensions::ToInt64(*it);
            // The caller's "ts" is taken out of the map once read, so the loop below does not set
            // it a second time in its raw form.
            actionParams.erase(it);
        }
    }
    _requestParam.set("ts", ts);
    std::string token =
        UserDefaultGManager::GetInstance()->Load<std::string>("access_token", UserDefaultFileType::UserDefault, "", false);
    // Before a login there is no stored token, and the "t" key is then left out rather than sent
    // empty.
    if (!token.empty()) _requestParam.set("t", token);
    if (actionParams.is_object())
        for (auto it = actionParams.begin(); it != actionParams.end(); ++it) _requestParam.set(it.key(), paramText(it.value()));
}

// A value that is not a map is replaced by an empty one, and a listed key that already holds data
// is reset to an empty list. Call it before filling in blocks.
void ActionBase::AddUserRequestParams(bool forNewUser, Value& map) {
    if (!map.is_object()) map = Value::object();
    for (const char* key : {"us", "ui", "uh", "ut", "ug", "uf", "uc", "se", "un", "uu", "ub", "ux", "pr"})
        map[key] = Value::array();
    if (forNewUser) {
        map["mp"] = Value::array();
        map["tp"] = Value::array();
    }
}

void ActionBase::AddGameDataRequestParams(Value& map) {
    if (!map.is_object()) map = Value::object();
    for (const char* key : {"tb", "ts", "sp"}) map[key] = Value::array();
}

// The result depends on the exact JSON text, so the field order and the text form of each value
// count. Removing quotes turns {"e":"m"} into {e:m}; quotes inside values go as well. The caller
// must have removed "zz" and "zzz" first.
std::string ActionBase::computeSignature(const RequestParams& params) {
    std::string json = params.toJson();
    std::string stripped;
    stripped.reserve(json.size());
    for (char c : json)
        if (c != '"') stripped += c;
    // "ts" may be held as a number or as text, and both forms are accepted. A set without "ts"
    // signs with 0 as its time.
    int64_t ts = 0;
    if (const auto* item = params.find("ts")) {
        if (auto* n = std::get_if<int64_t>(item))
            ts = *n;
        else
            ObjectExtensions::tryParseInt64(std::get<std::string>(*item), ts);
    }
    int64_t t = ts - static_cast<int64_t>(QB_Setting::SECRET_TS_DIFF());
    return HashHelper::SHA1::getHashByString(stripped + std::to_string(t) + QB_Setting::SECRET_SALT());
}

std::string ActionBase::describe() const { return std::string("request ") + actionNameText(_actionName); }

void ActionBase::postRequest(bool show_loading) {
    // Locking the weak pointer gives an empty result, not an exception, when no shared_ptr owns
    // the request. The check comes first because the callbacks below need shared ownership.
    auto self = weak_from_this().lock();
    if (!self) {
        engine::Log::error("ActionBase: a request must be made with std::make_shared; not posted");
        return;
    }
    if (QB_Setting::SHOW_DEBUG_LOG) {
        std::string dump = std::string("ActionName: ") + actionNameText(_actionName) + "\nRequest Param:";
        // The signature keys are skipped, since on a repeat post they still hold the values of the
        // previous round.
        for (auto& [key, value] : _requestParam.fields())
            if (key != "zz" && key != "zzz") dump += "\n" + key + " : " + (isSecretRequestParam(_requestParam, key, value) ? std::string("********") : value);
        DebugHelper::Log(dump + "\n");
    }
    // Old signatures must go before signing, or a repeat post would sign over its own earlier
    // "zz". The other fields, "ts" among them, are unchanged since setActionParams.
    _requestParam.remove("zz");
    _requestParam.remove("zzz");
    _requestParam.set("zz", computeSignature(_requestParam));
    // Both flags belong to one post. Without the reset, a request sent again from a popup could
    // not report its second outcome.
    successReported_ = false;
    endReported_ = false;

    // The callback holds a strong reference, so the request outlives a sender that lets go of it
    // while the transport is working.
    bool sent = NetworkGManager::GetInstance()->SendRequest(
        QB_Setting::APP_SERVER_API_URL(), _requestParam,
        [self](const std::shared_ptr<http::Request>& request, const std::shared_ptr<http::Response>& response) {
            self->OnRequestFinished(request, response);
        });
    // The flag is raised only when this request put the overlay up. One that finds it already
    // showing leaves _showLoading as it was, so the success and failure paths do not hide an
    // overlay raised by someone else.
    if (show_loading && !Loading::IsActive()) {
        _showLoading = true;
        Loading::Show(false, true, true);
    }
    // Posting the failure lets postRequest return first, so the sender does not get its failure in
    // the middle of its own send call.
    if (!sent) {
        // Nothing went out (no secure address): the failure arrives like a transport error.
        engine::MainThread::post([self] { self->actionFail(NetworkStatus::ERROR, "", "[[popup_error]]"); });
    }
}

// ---------------------------------------------------------------- reply handling

void ActionBase::OnRequestFinished(const std::shared_ptr<http::Request>& request, const std::shared_ptr<http::Response>& response) {
    if (!request) return;
    switch (request->state()) {
        case http::RequestState::Finished: {
            // A finished request with no response counts as status 0 and so takes the failure
            // branch; past that branch the response is known to exist.
            int status = response ? response->statusCode : 0;
            if (status != 200) {
                DebugHelper::LogWarning(describe() + ": HTTP status " + std::to_string(status));
                if (response) response->release();
                actionFail(NetworkStatus::FAILURE, "", "");
                return;
            }
            // The bytes are moved out before release, so the worker owns them and does not touch
            // the response object.
            std::vector<uint8_t> body = std::move(response->data);
            response->release();
            engine::Workers::post(decodeJob(shared_from_this(), std::move(body), _requestType));
            return;
        }
        case http::RequestState::Error:
            actionFail(NetworkStatus::ERROR, "", "[[popup_error]]");
            return;
        case http::RequestState::Aborted:
            actionFail(NetworkStatus::ABORTED, "", "[[popup_aborted]]");
            return;
        case http::RequestState::ConnectionTimedOut:
            actionFail(NetworkStatus::TIMEOUT, "", "[[popup_connection_time_out]]");
            return;
        case http::RequestState::TimedOut:
            actionFail(NetworkStatus::TIMEOUT, "", "[[popup_time_out]]");
            return;
        default:
            return;
    }
}

std::function<void()> ActionBase::decodeJob(std::shared_ptr<ActionBase> self, std::vector<uint8_t> body,
                                            std::string requestType) {
    // The lambda is mutable because it empties the body and moves the request onward; it is meant
    // to run once.
    return [self = std::move(self), body = std::move(body), type = std::move(requestType)]() mutable {
        std::string error;
        auto reply = handleSuccessResponseAsync(body, type, &error);
        body.clear();
        // A decoding failure is only logged here. The empty optional still travels to handleReply,
        // which turns it into a failure on the main thread.
        if (!reply) engine::Log::error(self->describe() + ": the reply cannot be read: " + error);
        // The request moves into the main-thread job: if that job holds the last
        // reference, the request ends there (its destructor hands back popups), never here.
        engine::MainThread::post([self = std::move(self), reply = std::move(reply)]() mutable {
            self->handleReply(std::move(reply));
        });
    };
}

// It touches no request state and works on its arguments alone, which is what lets it run on a
// worker. With the default type "m" the body goes to the MessagePack reader.
std::optional<Value> ActionBase::handleSuccessResponseAsync(const std::vector<uint8_t>& body, const std::string& requestType,
                                                            std::string* error) {
    std::optional<Value> out;
    if (requestType == "j") {
        try {
            out = Value::parse(body.begin(), body.end());
        } catch (const std::exception& e) {
            if (error) *error = std::string("malformed JSON: ") + e.what();
            return std::nullopt;
        }
    } else {
        out = MsgPackReader::decode(body, error);
        if (!out) return std::nullopt;
    }
    // applyReply looks keys up right away, so a list or a bare number, though validly encoded, is
    // refused here.
    if (!out->is_object()) {
        if (error) *error = "the reply is not a map";
        return std::nullopt;
    }
    return out;
}

// An undecodable reply goes through actionFail and may be sent again, while an exception during
// applying goes straight to finalFailure.
void ActionBase::handleReply(std::optional<Value> reply) {
    if (!reply) {
        actionFail(NetworkStatus::FAILURE, "", "");
        return;
    }
    bool applied = false;
    try {
        applied = applyReply(*reply);
    } catch (const std::exception& e) {
        // A reply that cannot be applied must not leave the overlay up and the sender
        // waiting: it ends as a failure (without the automatic re-send, since the server
        // did answer and may have acted on the request already).
        engine::Log::exception(describe() + ": the reply could not be applied: " + e.what());
        // successReported_ splits the two cases: before the sender was told, the exception becomes
        // a failure; afterwards the outcome stays a success, so the sender does not hear both.
        if (!successReported_) {
            finalFailure(NetworkStatus::FAILURE, "", "");
            return;
        }
        applied = true;  // the sender already heard of success
    }
    // When applyReply returns false, that route reports its own end or has scheduled another post,
    // so nothing is reported here.
    if (applied) reportEnd(ActionOutcome{true, NetworkStatus::SUCCESS, "", ""});
}

// Lets one end report through per post. An exception from the handler is logged and goes no
// further, as the reply has been dealt with by then.
void ActionBase::reportEnd(ActionOutcome outcome) {
    if (endReported_) return;
    // Raised before the handler runs: if the handler posts this request again, the reset made by
    // postRequest must not be overwritten afterwards.
    endReported_ = true;
    if (!actionEndedCallback) return;
    try {
        actionEndedCallback(*this, outcome);
    } catch (const std::exception& e) {
        engine::Log::exception(describe() + ": the end handler failed: " + e.what());
    }
}

// The order matters: versions are stored first, so a refused reply updates them too, then "suc" is
// checked, then the minimum application version, and only then do the notice and the sender's data
// follow.
bool ActionBase::applyReply(Value& reply) {
    auto ver = reply.find("ver");
    if (ver != reply.end() && ver->is_object()) {
        data_version = textOf(*ver, "data");
        text_version = textOf(*ver, "text");
        asset_version = textOf(*ver, "asset");
        sound_version = textOf(*ver, "sound");
    }
    auto suc = reply.find("suc");
    if (suc == reply.end()) {
        actionFail(NetworkStatus::FAILURE, "", "");
        return false;
    }
    int32_t code = 0;
    // Comparing through text accepts the code as a number or as its text form. Anything but 1 is a
    // refusal, and err_code and err_msg pass on to actionFail.
    if (!ObjectExtensions::tryParseInt32(ObjectExtensions::ToString(*suc), code) || code != 1) {
        actionFail(NetworkStatus::FAILURE, textOf(reply, "err_code"), textOf(reply, "err_msg"));
        return false;
    }
    // The overlay comes down before the sender's success handler runs. _showLoading stays set, and
    // a later post from a popup button passes it on.
    if (_showLoading) Loading::Hide();

    if (ver != reply.end() && ver->is_object()) {
        auto appMin = ver->find("app_min");
        // An equal version passes. A missing part ranks below 0, so application version 1.4
        // against a minimum of 1.4.0 counts as too old. A malformed version throws, and
        // handleReply ends the request as a failure.
        if (appMin != ver->end() && !appMin->is_null() &&
            compareVersions(QB_Setting::APP_VERSION, ObjectExtensions::ToString(*appMin)) < 0) {
            // The address request is itself answered with "app_min"; without this test it would
            // start another address request for each reply.
            if (_actionName != ActionName::ACTION_GET_FORCEUPDATE_URL) {
                DebugHelper::Log("current Version is less than app min ver => force update");
                auto update = NetHooks::createForceUpdateRequest ? NetHooks::createForceUpdateRequest() : nullptr;
                if (update) {
                    update->setActionName(ActionName::ACTION_GET_FORCEUPDATE_URL);
                    update->postRequest(true);
                } else {
                    DebugHelper::LogError("no force-update-address request is installed; showing the update popup");
                    ShowError(ErrorType::APP_FORCE_UPDATE, "", shared_from_this());
                }
                // The sender never hears of this reply: the application must be updated.
                reportEnd(ActionOutcome{false, NetworkStatus::FAILURE, "", ""});
                return false;
            }
            // Parsing comes before the popup, because its button asks this request for
            // forceUpdateAddress().
            parseResponse(reply);
            ShowError(ErrorType::APP_FORCE_UPDATE, "", shared_from_this());
            return true;
        }
    }

    // The notice is handed over before parseResponse, so it is already in InfoController when the
    // success callback runs.
    auto notice = reply.find("notice");
    if (notice != reply.end()) {
        auto model = std::make_shared<Notice>();
        model->noticeDataDict = *notice;
        InfoController::GetInstance()->setInstanceInfo(model);
    }
    parseResponse(reply);
    return true;
}

// The clock is corrected before the sender is called, so the handler already works with server
// time. A reply without "ts" leaves the clock alone.
void ActionBase::parseResponse(Value& responseDict) {
    auto ts = responseDict.find("ts");
    if (ts != responseDict.end()) {
        int64_t serverTs = ObjectExtensions::ToInt64(*ts);
        DateTimeHelper::setLocalServerTime(serverTs);
        DateTimeHelper::setLocalServerTimeDiff(serverTs);
    }
    if (ActionCallBack* cb = callback()) {
        // Set before the call, so an exception thrown inside actionSuccess still counts as a
        // success already reported. The flag is private: an override in a subclass sets it only by
        // calling this version.
        successReported_ = true;
        cb->actionSuccess(*this);
    }
}

// Spends one retry per failure, whatever its kind, refusals by the server included. With
// retryCount 1 the first failure lowers it to 0 and waits for a re-send; the second reaches
// finalFailure. The error code and message of a retried failure are dropped. postRequest does not
// refill the count, so a post from a popup gets no automatic retry once it is used up.
void ActionBase::actionFail(NetworkStatus status, const std::string& errCode, const std::string& errMsg) {
    if (retryCount >= 1) {
        DebugHelper::Log("retryCount = " + std::to_string(retryCount));
        --retryCount;
        scheduleRetry();
        return;
    }
    finalFailure(status, errCode, errMsg);
}

void ActionBase::scheduleRetry() {
    engine::Engine::startRoutine(retryRoutine(shared_from_this(), QB_Setting::APP_SERVER_RETRY_DELAY), "ActionBase.retry");
}

// The re-send asks for the overlay even when the first post was silent.
void ActionBase::delayCallBack() { postRequest(true); }

// Picks the way out in a fixed order: maintenance first, whatever the status; then network
// trouble; then ordinary refusals; last an invalid token. The sender's handlers replace the popup
// for network trouble and ordinary refusals only, so maintenance and an invalid token reach the
// player even when handlers are attached.
void ActionBase::finalFailure(NetworkStatus status, const std::string& errCode, const std::string& rawMsg) {
    if (_showLoading) Loading::Hide();
    std::string errMsg = NetHooks::localize ? NetHooks::localize(rawMsg) : rawMsg;
    ErrorType kind;
    auto self = shared_from_this();
    const ActionOutcome ended{false, status, errCode, errMsg};
    if (errCode == QB_Setting::SERVER_UNDER_MAINTENANCE) {
        // The SKIP popup has a single general path in onPopupBtnClick; this flag makes its button
        // reload the start scene.
        reloadGameIfActionFail = true;
        kind = ErrorType::SKIP;
    } else if (status != NetworkStatus::FAILURE) {
        if (networkDisconnectedCallback) {
            networkDisconnectedCallback(*this, errMsg);
            reportEnd(ended);
            return;
        }
        // Not an end: the network popup sends the same request again.
        ShowError(ErrorType::NETWORK_DISCONNECTED, errMsg, self);
        return;
    } else if (errCode != QB_Setting::INVALID_ACCESS_TOKEN) {
        if (actionFailCallback) {
            actionFailCallback(*this, errCode, errMsg);
            reportEnd(ended);
            return;
        }
        kind = ErrorType::SKIP;
    } else {
        kind = ErrorType::INVALID_ACCESS_TOKEN;
    }
    ShowError(kind, errMsg, self);
    reportEnd(ended);
}

// ---------------------------------------------------------------- popups

void ActionBase::ShowError(ErrorType errorType, const std::string& errorMsg, std::shared_ptr<IPopupCallBack> popUpCallBack) {
    std::string msg = errorMsg;
    if (!msg.empty() && NetHooks::hasLocalizationKey && NetHooks::hasLocalizationKey(msg)) msg = NetHooks::localize(msg);
    auto orDefault = [&](const char* key) { return msg.empty() ? NetHooks::localize(key) : msg; };
    switch (errorType) {
        case ErrorType::RETRY:
            showErrorPopup(PopupName::POPUP_GENERAL_CONFIRM, orDefault("[[popup_try_again_later]]"), popUpCallBack);
            break;
        case ErrorType::SKIP:
            showErrorPopup(PopupName::POPUP_GENERAL_OK, orDefault("[[popup_try_again_later]]"), popUpCallBack);
            break;
        case ErrorType::INVALID_ACCESS_TOKEN:
            showErrorPopup(PopupName::POPUP_INVALID_ACCESS_TOKEN, NetHooks::localize("[[popup_login_again]]"), popUpCallBack);
            break;
        case ErrorType::APP_FORCE_UPDATE:
            showErrorPopup(PopupName::POPUP_FORCE_UPDATE, orDefault("[[popup_force_update]]"), popUpCallBack);
            break;
        case ErrorType::NETWORK_DISCONNECTED: {
            PopupGManager::registerPopupTemplate("FindNetworkPopup", FindNetworkPopupController::buildTemplate);
            auto popup = PopupGManager::Create<FindNetworkPopupController>("FindNetworkPopup");
            if (!popup) break;
            popup->popupName = PopupName::POPUP_FIND_NETWORK;
            popup->popupCallBack = popUpCallBack;
            popup->setDescription(msg);
            // Only the first network popup of this request offers a retry: the count is 0 then and
            // 1 for the next one. A popup that could not be created is not counted.
            popup->enableRetry = findNetworkCount == 0;
            popup->returnToPoolWhenClosed = true;
            // Stored before the popup is shown, because onPopupBtnClick accepts clicks only from
            // the popup held here.
            _errorPopupController = engine::Ref<PopupBaseControllerV2>(popup);
            ++findNetworkCount;
            PopupGManager::ShowPopUp(popup, true);
            break;
        }
        case ErrorType::SERVER_UNDER_MAINTENANCE:
        case ErrorType::CONCURRENCE_REQUEST_DETECTED:
        case ErrorType::MISSING_PARAMETERS:
            break;
    }
}

void ActionBase::showErrorPopup(PopupName popupName, const std::string& description, std::shared_ptr<IPopupCallBack> popUpCallBack) {
    auto popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
    // With no popup available the error stays unshown, and _errorPopupController keeps its former
    // value.
    if (!popup) return;
    popup->popupName = popupName;
    popup->popupCallBack = std::move(popUpCallBack);
    const char* titleKey = "[[popup_title]]";
    std::string title = NetHooks::hasLocalizationKey && NetHooks::hasLocalizationKey(titleKey) ? NetHooks::localize(titleKey) : "";
    popup->setTitle(title);
    popup->setDescription(description);
    popup->returnToPoolWhenClosed = true;
    _errorPopupController = engine::Ref<PopupBaseControllerV2>(popup);
    PopupGManager::ShowPopUp(popup, true);
}

// Clicks from a popup other than the current one are ignored. A pooled popup may have been reused,
// and an older one must not steer this request.
void ActionBase::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton) {
    if (!popupController || popupController != _errorPopupController.get()) return;
    switch (popupController->popupName) {
        case PopupName::POPUP_INVALID_ACCESS_TOKEN:
            // The user data is cleared before the start scene loads, so the old login is gone by
            // the time that scene runs.
            if (NetHooks::clearAllUserData) NetHooks::clearAllUserData();
            loadScene("StartupScene");
            return;
        case PopupName::POPUP_FORCE_UPDATE: {
            std::string url = forceUpdateAddress();
            if (!url.empty()) {
                if (NetworkGManager::isSecureAddress(url)) {
                    if (NetHooks::openUrl) NetHooks::openUrl(url);
                } else {
                    DebugHelper::LogError("the update address is not an https address; not opened");
                }
            }
            // The start scene loads even if the address is empty or was refused, so the player
            // does not go on with the outdated application.
            loadScene("StartupScene");
            return;
        }
        case PopupName::POPUP_FIND_NETWORK:
            // Sends the parameter set as it stands, with its old "ts"; only the signature is
            // computed again.
            postRequest(_showLoading);
            return;
        default:
            // Reloading wins over a forced retry. With neither set, the request ends here and the
            // overlay is hidden, whoever raised it.
            if (reloadGameIfActionFail)
                loadScene("StartupScene");
            else if (_forceRetry)
                postRequest(_showLoading);
            else
                Loading::Hide();
            return;
    }
}

// Queued and direct popups are both switched off once the load has been requested, and the board
// is torn down last, if a hook for it exists.
void ActionBase::loadScene(const std::string& levelName) {
    Loading::LoadScene(levelName, false, true, true, nullptr);
    PopupQueueController::ENABLE_POPUP = false;
    PopupGManager::ENABLE_POPUP = false;
    if (NetHooks::destroyBoardZone) NetHooks::destroyBoardZone();
}

// ---------------------------------------------------------------- versions

int ActionBase::compareVersions(const std::string& a, const std::string& b) {
    auto parse = [](const std::string& text) {
        std::vector<int64_t> parts;
        size_t start = 0;
        while (true) {
            size_t dot = text.find('.', start);
            std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            int64_t n = 0;
            // Signs, spaces and empty parts are refused, so "1." and "1.-2" throw. The INT32_MAX
            // limit applies to each part.
            if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos ||
                !ObjectExtensions::tryParseInt64(part, n) || n > INT32_MAX)
                throw FormatException("not a version: \"" + text + "\"");
            parts.push_back(n);
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        if (parts.size() < 2 || parts.size() > 4) throw FormatException("not a version: \"" + text + "\"");
        return parts;
    };
    auto pa = parse(a), pb = parse(b);
    for (size_t i = 0; i < 4; ++i) {
        // Parsed numbers are at least 0, so -1 can stand for a missing part without clashing: 1.2
        // against 1.2.0 compares -1 with 0 and returns -1.
        int64_t x = i < pa.size() ? pa[i] : -1, y = i < pb.size() ? pb[i] : -1;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}
