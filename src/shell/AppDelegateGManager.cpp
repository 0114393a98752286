/*
 * Turns the application's focus, pause and quit events into rx streams and runs the handlers on
 * them from init() until the manager is destroyed. A focus can send a user-info request, whose
 * answer comes back through callback_ to actionSuccess, which updates the lobby and then one
 * registered screen or popup. updateUserInfo carries the pending refresh from one focus to the
 * next until an answer succeeds. A pause works from stored data alone: it reads login-bonus
 * progress and settings from InfoController and hands local fire times to NotificationGManager.
 */
#include "shell/AppDelegateGManager.h"

#include <exception>
#include <string>

#include "foundation/DateTimeHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/ObjectExtensions.h"
#include "net/InfoController.h"
#include "net/UserLoginBonusInfo.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/rx/Observable.h"
#include "shell/NotificationGManager.h"
#include "shell/WebviewPopupController.h"
#include "ui/PopupGManager.h"

namespace {

// The request's answer goes to the manager while it exists.
class UserInfoCallback : public ActionCallBack {
public:
    explicit UserInfoCallback(AppDelegateGManager* owner) : owner_(owner) {}
    void actionSuccess(ActionBase& action) override { owner_->actionSuccess(action); }

private:
    AppDelegateGManager* owner_;
};

// An application notice as a stream; the focus stream starts with one "focused" value.
rx::Observable<bool> noticeStream(engine::Event<bool>& event, bool startFocused) {
    engine::Event<bool>* e = &event;
    // The lambda keeps a pointer to the event, so the event must outlive the stream and its
    // subscriptions.
    return rx::Observable<bool>([e, startFocused](std::shared_ptr<rx::Sink<bool>> sink) {
        if (startFocused) sink->next(true);
        // The first value runs the subscriber at once and may end the subscription; without this
        // check a stopped sink would still be registered.
        if (sink->isStopped()) return;
        auto token = e->subscribe([sink](bool v) { sink->next(v); });
        sink->subscription().onDispose([e, token] { e->unsubscribe(token); });
    });
}

rx::Observable<rx::Unit> quitStream() {
    return rx::Observable<rx::Unit>([](std::shared_ptr<rx::Sink<rx::Unit>> sink) {
        auto token = engine::Application::quitting().subscribe([sink] { sink->next(rx::Unit{}); });
        sink->subscription().onDispose([token] { engine::Application::quitting().unsubscribe(token); });
    });
}

// The returned handler keeps the pointer and copies no text, so pass a string literal.
std::function<void(std::exception_ptr)> logged(const char* stream) {
    return [stream](std::exception_ptr e) {
        engine::Log::exception(std::string("AppDelegateGManager: ") + stream + ": " + rx::describe(e));
    };
}

// Unix seconds (UTC) as the same instant read on the device's local clock.
DateTime toDeviceLocal(int64_t utcSeconds) {
    return DateTimeHelper::ConvertFromUnixTimestamp(utcSeconds).toLocalTime();
}

}  // namespace

AppDelegateGManager::AppDelegateGManager() : callback_(std::make_shared<UserInfoCallback>(this)) {}

// The handlers capture a raw this, so they must be detached before the manager goes away.
AppDelegateGManager::~AppDelegateGManager() {
    focusSubscription_.dispose();
    pauseSubscription_.dispose();
    quitSubscription_.dispose();
}

void AppDelegateGManager::init() {
    // Disposing first lets init() run again without each notice being handled twice.
    focusSubscription_.dispose();
    pauseSubscription_.dispose();
    quitSubscription_.dispose();
    // The handler already runs inside this subscribe call, before the fields below are set.
    focusSubscription_ = noticeStream(engine::Application::focusChanged(), true)
                             .subscribe([this](const bool& focused) { onEveryApplicationFocus(focused); },
                                        logged("application focus"));
    pauseSubscription_ = noticeStream(engine::Application::pauseChanged(), false)
                             .subscribe([this](const bool& paused) { onEveryApplicationPause(paused); },
                                        logged("application pause"));
    quitSubscription_ = quitStream().first().subscribe([](const rx::Unit&) {}, logged("application quit"));
    actionGetUserInfo = std::make_shared<ActionGetUserInfo>();
    updateUserInfo = false;
}

void AppDelegateGManager::onEveryApplicationFocus(bool focused) {
    if (!focused) return;
    NotificationGManager::GetInstance()->resetApplicationBagesNumber();
    // The flag stays set when no lobby is alive, so the refresh is postponed, not lost.
    if (!updateUserInfo || !lobbySceneController.get()) return;  // a later return tries again
    auto request = std::make_shared<ActionGetUserInfo>();
    request->setParams();
    request->setCallbackWeak(callback_);
    // Stored before sending because actionSuccess recognises the current request by its address;
    // an answer to a replaced one is ignored.
    actionGetUserInfo = request;
    request->send();
}

void AppDelegateGManager::actionSuccess(ActionBase& action) {
    if (&action != actionGetUserInfo.get()) return;
    if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
    // Cleared on success, so after a failed request the next focus sends a new one.
    updateUserInfo = false;
    // The screen takes precedence: with both registered, the popup is neither refreshed nor
    // released. Resetting the reference makes each refresh happen once per registration.
    if (auto* layer = buyQuorvelAnLayer.get()) {
        layer->getPaymentProduct();
        buyQuorvelAnLayer.reset();
    } else if (auto* popup = buyQuorvelAndroidPopup.get()) {
        popup->init();
        buyQuorvelAndroidPopup.reset();
    }
}

void AppDelegateGManager::onEveryApplicationPause(bool paused) {
    if (!paused) return;
    if (auto* webview = PopupGManager::FindPopup<WebviewPopupController>()) PopupGManager::ClosePopUp(webview, true);
    scheduleFiveDayReminder();
    scheduleLoginBonusReminder();
}

void AppDelegateGManager::scheduleFiveDayReminder() {
    // Passes false where the login-bonus reminder passes true: this time ignores
    // localServerTimeDiff and counts from the device's clock.
    int64_t fireAt = DateTimeHelper::getCurrentTimeStamp(false, true) + kFiveDaysSeconds;
    NotificationGManager::GetInstance()->scheduleNewNotification(NotificationGManager::ReceiveType::Five_Day_Idle,
                                                                 toDeviceLocal(fireAt), nullptr, true);
}

// Missing or unreadable data ends the method with a warning and no reminder; a bonus that is
// already due ends it silently.
void AppDelegateGManager::scheduleLoginBonusReminder() {
    auto* store = InfoController::GetInstance();
    auto info = store->getInstanceInfo<UserLoginBonusInfo>();
    if (!info) {
        engine::Log::warning("AppDelegateGManager: no login-bonus progress stored; no login-bonus reminder");
        return;
    }
    auto settings = store->getInstanceInfo<LocalSettingData>();
    if (!settings || !settings->loginBonusRewardDict || !settings->loginBonusRewardDict->is_object()) {
        engine::Log::warning("AppDelegateGManager: no login-bonus table in the settings; no login-bonus reminder");
        return;
    }
    const Value& table = *settings->loginBonusRewardDict;
    // Read on the server's clock, since it is compared with a due time built from last_claim_ts.
    int64_t now = DateTimeHelper::getCurrentTimeStamp(true, true);
    // Day ids run from 1 to the table's size and then wrap. With three entries, last claim 1 gives
    // 2, 3 gives 1, and 0 (nothing claimed) gives 1.
    int32_t nextClaimId = info->last_claim_id < static_cast<int64_t>(table.size()) ? info->last_claim_id + 1 : 1;
    auto entry = table.find(std::to_string(nextClaimId));
    if (entry == table.end() || !entry->is_object() || !entry->contains("interval")) {
        engine::Log::warning("AppDelegateGManager: the login-bonus table has no \"interval\" for day " +
                             std::to_string(nextClaimId) + "; no login-bonus reminder");
        return;
    }
    int64_t interval = 0;
    // A value such as "soon" makes ToInt64 throw; caught here, it costs only this reminder and
    // does not reach the pause stream.
    try {
        interval = ObjectExtensions::ToInt64((*entry)["interval"]);
    } catch (const std::exception& e) {
        engine::Log::warning("AppDelegateGManager: the login-bonus \"interval\" of day " + std::to_string(nextClaimId) +
                             " is no number (" + e.what() + "); no login-bonus reminder");
        return;
    }
    int64_t due = info->last_claim_ts + interval;
    // Equality counts as due. A claim 200000 s ago with an interval of 172800 s was due 27200 s
    // ago, so nothing is scheduled.
    if (now >= due) return;
    NotificationGManager::GetInstance()->scheduleNewNotification(NotificationGManager::ReceiveType::Login_Bonus,
                                                                 toDeviceLocal(due), nullptr, true);
}
