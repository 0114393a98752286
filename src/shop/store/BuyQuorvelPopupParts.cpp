/*
 * Keeps one error box per popup and refills it at each refusal. The first call creates and wires
 * the box, later calls reuse it through the caller's reference, and both then show it.
 */
#include "shop/store/BuyQuorvelPopupParts.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "platform/gui/Localization.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"

void showBuyQuorvelErrorPopup(engine::Ref<GeneralPopupController>& errorPopup, PopupCallBackRef owner,
                              const std::string& message, const char* who) {
    if (!errorPopup) {
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) {
            DebugHelper::LogError(std::string(who) +
                                  ": no \"GeneralPopup\" template; the refusal is not shown");
            return;
        }
        popup->popupName = PopupName::POPUP_GENERAL_OK;
        popup->popupCallBack = std::move(owner);
        errorPopup = engine::Ref<GeneralPopupController>(popup);
    }
    // An empty message leaves the description of the previous showing in place.
    if (!message.empty())
        errorPopup->setDescription(
            gui::Localization::exists(message) ? LocalizationHelper::GetLocalizedString(message) : message);
    PopupGManager::ShowPopUp(errorPopup.get(), true);
}
