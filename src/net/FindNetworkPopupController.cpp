#include "net/FindNetworkPopupController.h"

#include <algorithm>
#include <cstdio>

#include "foundation/DateTimeHelper.h"
#include "net/NetHooks.h"
#include "platform/engine/Engine.h"
#include "platform/gui/UIPanel.h"

namespace {

engine::Routine countdownRoutine(engine::Ref<FindNetworkPopupController> popup, int64_t end) {
    for (;;) {
        FindNetworkPopupController* p = popup.get();
        if (!p || !p->isShown() || p->enableRetry) co_return;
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
        countdown_ = startRoutine("FindNetworkCountdown",
            countdownRoutine(engine::Ref<FindNetworkPopupController>(this), DateTimeHelper::getCurrentTimeStamp(true, true) + DELAY_TIME));
    }
}

void FindNetworkPopupController::closePopUp() {
    countdown_.stop();
    PopupBaseControllerV2::closePopUp();
}

void FindNetworkPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    root->addComponent<FindNetworkPopupController>();
}

void FindNetworkPopupController::onCenterBtnClick() {
    if (!enableRetry) return;
    enableRetry = false;
    press(PopupButton::CENTER);
}
