#include "ui/PopupBaseControllerV2.h"

#include "ui/PopupGManager.h"

void PopupBaseControllerV2::showPopUp() {
    shown_ = true;
    ++timesShown_;
}

void PopupBaseControllerV2::closePopUp(bool) {
    if (!shown_) return;
    shown_ = false;
    auto self = shared_from_this();  // closing may drop the last outside reference
    if (onPopupDidClose) onPopupDidClose();
    if (returnToPoolWhenClosed) {
        std::shared_ptr<PopupBaseControllerV2> ref = self;
        PopupGManager::DespawnPopup(ref);
    }
}

void PopupBaseControllerV2::press(PopupButton button) {
    if (!shown_) return;
    auto self = shared_from_this();
    auto callback = popupCallBack;
    closePopUp(true);
    if (callback) callback->onPopupBtnClick(this, button);
}
