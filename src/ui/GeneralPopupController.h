#pragma once
// Stand-in of the screen framework's general popup ("GeneralPopup"): a title and a
// description, one button for OK-type popups and two for the confirm popup.
#include <string>

#include "ui/PopupBaseControllerV2.h"

class GeneralPopupController : public PopupBaseControllerV2 {
public:
    std::string title;
    std::string description;
    bool hasTwoButtons() const { return popupName == PopupName::POPUP_GENERAL_CONFIRM; }
};
