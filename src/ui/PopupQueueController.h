#pragma once
// The older popup queue: at most one current popup (a story dialog, or the
// constellation's extraction options), shown from its payload; showing another closes or
// hides the current one first. Hidden popups come back last hidden, first shown.
#include <memory>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/Object.h"
#include "ui/Popup.h"
#include "ui/PopupBaseController.h"

class PopupQueueController : public Singleton<PopupQueueController> {
public:
    static bool ENABLE_POPUP;
    // The panel depth the shown popup is laid at: over the screens and their bars (a few
    // hundred), under the popups of PopupGManager (10000 on).
    static constexpr int kPanelDepth = 5000;

    std::vector<engine::Ref<PopupBaseController>> popupControllers;
    engine::Ref<PopupBaseController> currentPopup;

    PopupBaseController* addPopupNow(std::shared_ptr<Popup> popup, bool closeCurrentPopup, bool hideCurrentPopup);
    PopupBaseController* showPopup(std::shared_ptr<Popup> popup);
    void addPopupController(PopupBaseController* popup, bool closeCurrentPopup, bool hideCurrentPopup);
    void closePopup();
    void closePopup(PopupBaseController* popup, bool checkQueueAfterClose);
    void hidePopup();
    void RevealLastHiddenPopup();
    void Clear();
    PopupBaseController* getCurrentPopup() const { return currentPopup.get(); }
    void setCurrentPopup(PopupBaseController* p) { currentPopup = engine::Ref<PopupBaseController>(p); }

    // The template shown for a payload: "DialogPopup" for a story dialog,
    // "ExtractOptionsPopup" for the extraction options; empty for anything else.
    static std::string templateNameFor(const Popup& popup);
    static void resetForTests();

    void awake() override;

private:
    void runShowPopupAnimation(PopupBaseController* popup);
    void runClosePopupAnimation(PopupBaseController* popup, bool checkQueueAfterClose);
    void unlist(const PopupBaseController* popup);
    bool listed(const PopupBaseController* popup) const;
};
