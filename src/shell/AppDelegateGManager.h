#pragma once
// The process-wide handler of the application's focus, pause and quit notices. On a return
// to the foreground it resets the notification badge and, after the player was sent to the
// card-payment page, refreshes the profile, the lobby's top bar and the premium-currency
// screen or popup that opened the page. On a switch to the background it closes an open
// web-view popup and schedules the five-day and the next login-bonus reminders.
#include <memory>

#include "foundation/PlainSingleton.h"
#include "net/ActionCallBack.h"
#include "net/ActionGetUserInfo.h"
#include "platform/engine/Object.h"
#include "platform/rx/Subscription.h"
#include "shop/store/BuyQuorvelAnLayer.h"
#include "shop/store/BuyQuorvelAndroidPopupController.h"
#include "shell/LobbySceneController.h"

class AppDelegateGManager : public PlainSingleton<AppDelegateGManager> {
public:
    static constexpr int64_t kFiveDaysSeconds = 432000;

    AppDelegateGManager();
    ~AppDelegateGManager();

    // Written from outside: the card-payment buttons set updateUserInfo and register the
    // screen or popup; the lobby scene registers its controller.
    bool updateUserInfo = false;
    engine::Ref<LobbySceneController> lobbySceneController;
    engine::Ref<BuyQuorvelAnLayer> buyQuorvelAnLayer;
    engine::Ref<BuyQuorvelAndroidPopupController> buyQuorvelAndroidPopup;
    std::shared_ptr<ActionGetUserInfo> actionGetUserInfo;

    // Subscribes the handlers to the application's notices (the focus stream starts with
    // one "focused" value at once).
    void init();
    void onEveryApplicationFocus(bool focused);
    void onEveryApplicationPause(bool paused);
    void actionSuccess(ActionBase& action);
    void onApplicationQuit() {}

private:
    void scheduleFiveDayReminder();
    void scheduleLoginBonusReminder();

    std::shared_ptr<ActionCallBack> callback_;
    rx::Subscription focusSubscription_, pauseSubscription_, quitSubscription_;
};
