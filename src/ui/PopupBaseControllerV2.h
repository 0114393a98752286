#pragma once
// The base of every popup: a component on the root object of a popup template, with
// four states (INACTIVE -> POPING -> NORMAL -> CLOSING -> INACTIVE), show and close
// animations, notifications around them, and up to four buttons whose answer goes to
// popupCallBack. PopupGManager creates, shows, closes, lays out and pools them.
//
// The tutorial subclasses popups: every hook below is virtual and the base's own paths
// (show, close, the animation routines, the depth layout) call them virtually.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "ui/IPopupCallBack.h"
#include "ui/PopupName.h"
#include "ui/PopupState.h"

namespace gui {
class UIPanel;
class UIWidget;
}

class PopupBaseControllerV2 : public engine::MonoBehaviour {
public:
    using PopupDelegate = std::function<void()>;

    engine::Ref<gui::UIPanel> basePanel;   // the panel on the root object
    engine::Ref<gui::UIPanel> popupPanel;  // faded by the default animation; may be none
    PopupCallBackRef popupCallBack;
    PopupDelegate onPopupWillShow;
    PopupDelegate onPopupDidShown;
    PopupDelegate onPopupWillClose;
    PopupDelegate onPopupDidClose;
    PopupDelegate onPopupDepthChanged;
    PopupName popupName = PopupName::POPUP_GENERAL_NONE;
    // Requests' error popups go back to the pool by themselves once closed.
    bool returnToPoolWhenClosed = false;

    PopupState getPopStatus() const { return popStatus; }
    bool isActive() const { return popStatus != PopupState::INACTIVE; }
    // Shown and not closing (POPING or NORMAL).
    bool isShown() const { return popStatus == PopupState::POPING || popStatus == PopupState::NORMAL; }
    int panelCount() const;
    PopupBaseControllerV2* parentPopupController() const { return _parentPopupController.get(); }
    std::vector<PopupBaseControllerV2*> childPopupControllers() const;
    const std::vector<engine::Ref<gui::UIPanel>>& panels() const { return _panels; }
    // The full-screen widget under the popup's controls that swallows every other tap while
    // the popup is up (made at the first show; none before).
    gui::UIWidget* blocker() const;

    // Called by the manager.
    void show(bool animated);
    void close(bool animated);
    void normalizePanelDepths(int startDepth);

    virtual int sortingOrderBuffer() const { return 0; }
    virtual void updatePanelCount();
    virtual void updateSortingOrder(int order);
    virtual void init() = 0;
    void onDespawned() override;  // OnDespawned
    virtual void showPopUp() {}
    virtual void showComplete() {}
    virtual engine::Routine showWithAnimation();
    virtual void OnShowComplete();
    virtual void closePopUp() {}
    virtual void closeComplete() {}
    virtual engine::Routine closeWithAnimation();
    virtual void OnCloseComplete();
    virtual void onDepthChanged() {}
    virtual void onLeftBtnClick() { press(PopupButton::LEFT); }
    virtual void onRightBtnClick() { press(PopupButton::RIGHT); }
    virtual void onCenterBtnClick() { press(PopupButton::CENTER); }
    virtual void onBackBtnClick() { press(PopupButton::BACK); }
    virtual void addChildPopupController(PopupBaseControllerV2* popupController);
    virtual void removeFromParentPopupController();

    void awake() override;
    void onEnable() override;
    void onDisable() override;

protected:
    // In NORMAL: closes with animation, then answers `button`. Otherwise nothing.
    void press(PopupButton button);

    PopupState popStatus = PopupState::INACTIVE;
    std::vector<engine::Ref<gui::UIPanel>> _panels;
    engine::Ref<PopupBaseControllerV2> _parentPopupController;
    std::vector<engine::Ref<PopupBaseControllerV2>> _childPopupControllers;

private:
    static engine::Routine runShow(engine::Ref<PopupBaseControllerV2> self);
    static engine::Routine runClose(engine::Ref<PopupBaseControllerV2> self);
};
