#pragma once
// The no-network popup ("FindNetworkPopup", popup name 36): a message and one button.
// Shown again for the same request, it holds the button locked for DELAY_TIME seconds of
// the server-corrected clock, its label counting "30" down to "00"; the back key never
// closes it.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "ui/PopupBaseControllerV2.h"

class FindNetworkPopupController : public PopupBaseControllerV2 {
public:
    static constexpr int DELAY_TIME = 30;

    std::string textDesc;           // the message label
    std::string centerButtonText;   // the button's label
    bool centerBtnEnabled = false;  // the button widget's enabled state
    bool enableRetry = true;        // the button may be pressed

    std::string description() const { return textDesc; }
    void setDescription(const std::string& text) {
        if (textDesc != text) textDesc = text;
    }

    void init() override;
    void showPopUp() override;
    void closePopUp() override;
    void onCenterBtnClick() override;
    void onBackBtnClick() override {}

    // The popup's template: a root panel and this component.
    static void buildTemplate(engine::GameObject* root);

private:
    engine::RoutineHandle countdown_;
};
