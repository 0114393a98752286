#pragma once
// Stand-in of the screen framework's popup base: a plain recording object, no widgets and
// no animation. Showing makes it fully shown at once; a button handler acts only while it
// is fully shown: it closes the popup and then tells popupCallBack which button it was.
// The callback is held until the popup closes or goes back to the pool.
#include <functional>
#include <memory>
#include <string>

#include "ui/IPopupCallBack.h"
#include "ui/PopupName.h"

class PopupBaseControllerV2 : public std::enable_shared_from_this<PopupBaseControllerV2> {
public:
    virtual ~PopupBaseControllerV2() = default;

    PopupName popupName = PopupName::NONE;
    std::shared_ptr<IPopupCallBack> popupCallBack;
    std::function<void()> onPopupDidClose;
    bool returnToPoolWhenClosed = false;
    std::string templateName;

    bool isShown() const { return shown_; }
    int timesShown() const { return timesShown_; }

    virtual void init() {}
    virtual void showPopUp();
    virtual void closePopUp(bool animated = true);

    virtual void onLeftBtnClick() { press(PopupButton::LEFT); }
    virtual void onRightBtnClick() { press(PopupButton::RIGHT); }
    virtual void onCenterBtnClick() { press(PopupButton::CENTER); }
    virtual void onBackBtnClick() { press(PopupButton::BACK); }

protected:
    void press(PopupButton button);

private:
    bool shown_ = false;
    int timesShown_ = 0;
};
