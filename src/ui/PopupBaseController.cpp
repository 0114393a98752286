/*
 * Fades an older popup in, passes its button taps to its callback and reports its close to whoever
 * listens. ShowPopUp ends in OnShowComplete, whose normal status is what lets the buttons answer.
 * A button goes through answer, which closes the popup by way of the queue and then calls the
 * callback. ClosePopUp runs straight into OnCloseComplete, so CloseCompleteEvent fires within the
 * same call.
 */
#include "ui/PopupBaseController.h"

#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/gui/UIPanel.h"
#include "platform/tween/ValueTween.h"
#include "ui/PopupBlocker.h"
#include "ui/PopupQueueController.h"

bool PopupBaseController::enableBackKey = true;

gui::UIWidget* PopupBaseController::ensureBlocker() { return PopupBlocker::ensure(gameObject()); }

void PopupBaseController::ShowPopUp() {
    // With no panel there is nothing to fade, so the popup completes at once and its listeners
    // still hear of it.
    if (!popupPanel) {
        OnShowComplete();
        return;
    }
    popupPanel->setAlpha(0);
    engine::Ref<gui::UIPanel> p = popupPanel;
    // The tween may finish after the popup is gone, so its steps hold Refs and test them.
    engine::Ref<PopupBaseController> self(this);
    tween::to<float>([p] { return p ? p->alpha() : 0.0f; },
                     [p](const float& a) {
                         if (p) p->setAlpha(a);
                     },
                     1.0f, QB_Setting::popupDuration)
        ->setId(popupPanel.get())
        ->onComplete([self] {
            if (self) self->OnShowComplete();
        });
}

void PopupBaseController::OnShowComplete() {
    // The status changes before the event, so listeners already see a popup that takes taps.
    popStatus = PopupStatus::POPUP_STATUS_NORMAL;
    ShowCompleteEvent.invoke(this);
}

void PopupBaseController::ClosePopUp(bool checkQueueAfterClose) { OnCloseComplete(checkQueueAfterClose); }

void PopupBaseController::OnCloseComplete(bool checkQueueAfterClose) {
    popStatus = PopupStatus::POPUP_GENERAL_CLOSING;
    CloseCompleteEvent.invoke(this, checkQueueAfterClose);
}

namespace {

// A tap is dropped unless the popup is fully shown and has a callback. The payload is copied along
// with the callback, because both are needed after the close.
template <typename F>
void answer(PopupBaseController* p, F op) {
    if (p->popStatus != PopupStatus::POPUP_STATUS_NORMAL || !p->callBack) return;
    PopupCallBackHandle cb = p->callBack;  // the close hands the popup back to its pool
    std::shared_ptr<Popup> payload = p->popupObject;
    if (auto* q = PopupQueueController::GetInstance()) q->closePopup();
    if (cb) op(cb.get(), payload);
}

}  // namespace

void PopupBaseController::onLeftBtnClick() {
    answer(this, [](PopupCallBack* cb, std::shared_ptr<Popup> p) { cb->onLeftBtnClick(std::move(p)); });
}
void PopupBaseController::onRightBtnClick() {
    answer(this, [](PopupCallBack* cb, std::shared_ptr<Popup> p) { cb->onRightBtnClick(std::move(p)); });
}
void PopupBaseController::onCenterBtnClick() {
    answer(this, [](PopupCallBack* cb, std::shared_ptr<Popup> p) { cb->onCenterBtnClick(std::move(p)); });
}

void PopupBaseController::update() {
    if (!enableBackKey || !engine::Input::getKeyDown(engine::KeyCode::Escape)) return;
    // Each popup sees the same key press, so only the queue's current one may react.
    PopupQueueController* q = PopupQueueController::GetInstance();
    if (q && q->getCurrentPopup() == this) onBackBtnClick();
}
