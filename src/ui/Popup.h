#pragma once
// The payload of an older popup: what it is for and who hears its buttons.
#include "ui/PopupCallBack.h"
#include "ui/PopupName.h"

class Popup {
public:
    virtual ~Popup() = default;
    PopupName popupName = PopupName::POPUP_GENERAL_NONE;
    PopupCallBackHandle callBack;
};
