#pragma once
// The base of every request to the game server: the signed envelope, the hand-over to
// the transport, and the reply handling with its one automatic re-send, error popups and
// recovery paths.
//
// Use: make the request with std::make_shared (the transport and the retry keep it alive
// while they run), setCallback, optionally the failure handlers, reloadGameIfActionFail
// and setForceRetry, then the request class's setParams (ending in setActionParams) and
// send (which sets _actionName and calls postRequest). Everything runs on the main thread;
// only the reply body is decoded on a worker.
//
// The signature "zz" is SHA-1 over the compact JSON of the parameter set with every
// double quote removed, followed by ("ts" - SECRET_TS_DIFF) and SECRET_SALT. The signing
// values are settings and never logged; neither are the token, password or social token.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DelayHelper.h"
#include "foundation/Value.h"
#include "net/ActionCallBack.h"
#include "net/ActionName.h"
#include "net/ErrorType.h"
#include "net/NetworkStatus.h"
#include "net/RequestParams.h"
#include "platform/engine/Object.h"
#include "platform/http/Request.h"
#include "ui/IPopupCallBack.h"
#include "ui/PopupBaseControllerV2.h"
#include "ui/PopupName.h"

class ActionBase : public IPopupCallBack, public DelayCallBack, public std::enable_shared_from_this<ActionBase> {
public:
    ActionBase();
    ~ActionBase() override;
    ActionBase(const ActionBase&) = delete;
    ActionBase& operator=(const ActionBase&) = delete;

    // --- what a sender attaches ---
    // Held for the request's life: pass a Ref or a weak pointer when the sender keeps
    // this request in a field.
    void setCallback(std::shared_ptr<ActionCallBack> callback);
    void setCallbackWeak(std::weak_ptr<ActionCallBack> callback);
    template <typename C>
    void setCallback(engine::Ref<C> component) {
        _callBack = [component]() -> ActionCallBack* { return component.get(); };
    }
    void setForceRetry(bool forceRetry) { _forceRetry = forceRetry; }

    OnActionFail actionFailCallback;
    OnNetworkDisconnected networkDisconnectedCallback;
    // Runs after the route's own handling (the success callback, a handler, a popup). The
    // network popup is no end: its retry sends the same request again.
    OnActionEnded actionEndedCallback;
    bool reloadGameIfActionFail = false;
    int32_t retryCount;
    int32_t findNetworkCount = 0;
    std::string data_version, text_version, asset_version, sound_version;

    // --- the envelope ---
    // Rebuilds the parameter set: d, e, ts (the action parameters' own "ts" when given,
    // else the server-corrected time), t (when a token is stored), then the action
    // parameters in order, each as its text form.
    void setActionParams(Value actionParams);
    // Puts the blocks of the whole player state into a block map ("us" ... "pr", and
    // "mp", "tp" for a new user), each with an empty list.
    static void AddUserRequestParams(bool forNewUser, Value& map);
    static void AddGameDataRequestParams(Value& map);
    // Signs the parameter set afresh and posts it; shows the loading overlay when asked
    // and it is not already up.
    void postRequest(bool show_loading);

    // The signature of a parameter set (without its "zz"/"zzz").
    static std::string computeSignature(const RequestParams& params);

    // --- reply handling ---
    void OnRequestFinished(const std::shared_ptr<http::Request>& request, const std::shared_ptr<http::Response>& response);
    // Decodes a reply body ("j": JSON text, else MessagePack); none when it cannot be
    // decoded or is not a map. Safe on any thread.
    static std::optional<Value> handleSuccessResponseAsync(const std::vector<uint8_t>& body, const std::string& requestType,
                                                           std::string* error = nullptr);
    // The worker job that decodes a reply body and hands the result to handleReply on the
    // main thread. The job keeps no reference to the request once it has posted.
    static std::function<void()> decodeJob(std::shared_ptr<ActionBase> self, std::vector<uint8_t> body,
                                           std::string requestType);
    // Applies a decoded reply (none: undecodable) on the main thread.
    void handleReply(std::optional<Value> reply);

    virtual void parseResponse(Value& responseDict);
    virtual void actionFail(NetworkStatus status, const std::string& errCode, const std::string& errMsg);
    void delayCallBack() override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    void ShowError(ErrorType errorType, const std::string& errorMsg, std::shared_ptr<IPopupCallBack> popUpCallBack);
    void showErrorPopup(PopupName popupName, const std::string& description, std::shared_ptr<IPopupCallBack> popUpCallBack);
    void loadScene(const std::string& levelName);

    // --- reading ---
    PopupBaseControllerV2* ErrorPopup() const { return _errorPopupController.get(); }
    ActionName actionName() const { return _actionName; }
    void setActionName(ActionName name) { _actionName = name; }
    const RequestParams& requestParams() const { return _requestParam; }
    const std::string& requestType() const { return _requestType; }
    bool showsLoading() const { return _showLoading; }
    // The update address the force-update popup opens; only the force-update-address
    // request has one.
    virtual std::string forceUpdateAddress() const { return {}; }

    // Compares dotted versions of two to four numbers, number by number, a missing
    // number ranking below 0: negative, zero or positive. Throws FormatException on a
    // text that is no such version.
    static int compareVersions(const std::string& a, const std::string& b);

protected:
    bool _forceRetry = false;
    RequestParams _requestParam;
    std::function<ActionCallBack*()> _callBack;
    std::string _requestType = "m";
    std::string _deviceId;
    engine::Ref<PopupBaseControllerV2> _errorPopupController;
    bool _showLoading = false;
    ActionName _actionName = ActionName::ACTION_CREATEUSER;

    ActionCallBack* callback() const { return _callBack ? _callBack() : nullptr; }

    // The last-resort failure: no retry, the overlay hidden, the sender's handler or the
    // error popup. Also the end of a reply that the server answered but that cannot be
    // applied: such a request is never sent again, the server may have acted on it.
    void finalFailure(NetworkStatus status, const std::string& errCode, const std::string& errMsg);

private:
    // True when the success reply was applied to its end.
    bool applyReply(Value& reply);
    void scheduleRetry();
    std::string describe() const;
    void reportEnd(ActionOutcome outcome);

    bool successReported_ = false;
    bool endReported_ = false;
};
