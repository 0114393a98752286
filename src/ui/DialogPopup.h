#pragma once
// The story dialog's payload, and the entry points that show and close story dialogs
// through the older popup queue. The caller hears the end first from onDialogClose, then
// from its callback's onLeftBtnClick with the payload.
#include <functional>
#include <memory>
#include <vector>

#include "foundation/DialogData.h"
#include "ui/Popup.h"

class PopupBaseController;

class DialogPopup : public Popup {
public:
    using OnDialogClose = std::function<void()>;

    bool enableSkipBtn = true;
    std::vector<std::shared_ptr<DialogData>> dialogDataList;
    OnDialogClose onDialogClose;

    // Closes (not hides) the current popup and shows the dialog. When the queue is
    // switched off nothing is shown, and onDialogClose is called at once so that a
    // caller waiting for the end is not left waiting.
    static PopupBaseController* ShowDialog(std::vector<std::shared_ptr<DialogData>> dialogDataList, bool enableSkipBtn,
                                           OnDialogClose onDialogClose, PopupCallBackHandle callBack);
    static void CloseDialog();
};
