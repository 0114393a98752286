#pragma once
// The base of the older popups shown one at a time by PopupQueueController (the story
// dialog and the constellation's extraction options). No closing animation: a close runs
// through to the pool within the call that starts it.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "ui/Popup.h"
#include "ui/PopupStatus.h"

namespace gui {
class UIPanel;
class UIWidget;
}

class PopupBaseController : public engine::MonoBehaviour {
public:
    using OnShowCompleteCallBack = engine::Event<PopupBaseController*>;
    using OnCloseCompleteCallBack = engine::Event<PopupBaseController*, bool>;

    PopupCallBackHandle callBack;
    engine::Ref<gui::UIPanel> popupPanel;
    PopupStatus popStatus = PopupStatus::POPUP_STATUS_POPING;
    std::shared_ptr<Popup> popupObject;
    static bool enableBackKey;
    OnShowCompleteCallBack ShowCompleteEvent;
    OnCloseCompleteCallBack CloseCompleteEvent;

    virtual void init() {}
    // Makes, the first time, the full-screen widget under the popup's controls that swallows
    // every other tap while the popup is up; the queue calls it before each show.
    gui::UIWidget* ensureBlocker();
    virtual void ShowPopUp();
    virtual void OnShowComplete();
    virtual void ClosePopUp(bool checkQueueAfterClose);
    virtual void OnCloseComplete(bool checkQueueAfterClose);
    virtual void onLeftBtnClick();
    virtual void onRightBtnClick();
    virtual void onCenterBtnClick();
    // The back key while this popup is current; nothing in the base.
    virtual void onBackBtnClick() {}

    void update() override;
};
