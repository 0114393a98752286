/*
 * Runs a one-button popup whose button can be locked behind a countdown. An accepted press clears
 * enableRetry, so the next showPopUp disables the button and starts countdownRoutine, which
 * rewrites the label frame by frame and raises the flag again at zero.
 */
#include "net/FindNetworkPopupController.h"

#include <algorithm>
#include <cstdio>

#include "foundation/DateTimeHelper.h"
#include "net/NetHooks.h"
#include "platform/engine/Engine.h"

namespace {

engine::Routine countdownRoutine(std::weak_ptr<PopupBaseControllerV2> popup, int64_t end) {
    for (;;) {
        auto p = std::dynamic_pointer_cast<FindNetworkPopupController>(popup.lock());
        if (!p || !p->isShown() || p->enableRetry) co_return;
        // Clamped so that a clock already past the end reads as 0 and unlocks; 7 seconds left
        // shows as "07".
        int64_t remaining = std::max<int64_t>(0, end - DateTimeHelper::getCurrentTimeStamp(true, true));
        char label[24];
        std::snprintf(label, sizeof label, "%02lld", static_cast<long long>(remaining));
        if (p->centerButtonText != label) p->centerButtonText = label;
        if (remaining == 0) {
            p->enableRetry = true;
            p->centerBtnEnabled = true;
            p->centerButtonText = NetHooks::localize("[[common_ok_button]]");
            co_return;
        }
        // The strong reference is dropped before suspending; held across the wait, it would keep a
        // discarded popup alive.
        p.reset();
        co_await engine::NextFrame{};
    }
}

}  // namespace

void FindNetworkPopupController::init() { centerButtonText = NetHooks::localize("[[common_ok_button]]"); }

void FindNetworkPopupController::showPopUp() {
    PopupBaseControllerV2::showPopUp();
    centerBtnEnabled = enableRetry;
    if (!enableRetry) {
        countdown_.stop();
        countdown_ = engine::Engine::startRoutine(
            countdownRoutine(weak_from_this(), DateTimeHelper::getCurrentTimeStamp(true, true) + DELAY_TIME), "FindNetworkCountdown");
    }
}

void FindNetworkPopupController::closePopUp(bool animated) {
    countdown_.stop();
    PopupBaseControllerV2::closePopUp(animated);
}

void FindNetworkPopupController::onCenterBtnClick() {
    if (!enableRetry) return;
    enableRetry = false;
    press(PopupButton::CENTER);
}
