#pragma once
// Stand-in of the screen framework: the answer interface of a popup.
#include "ui/PopupButton.h"

class PopupBaseControllerV2;

class IPopupCallBack {
public:
    virtual ~IPopupCallBack() = default;
    virtual void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) = 0;
};
