/*
 * Turns a reward into a popup by translating its first item's name and putting it with the
 * quantity into a localized sentence. The caller's slot keeps the popup between calls, so later
 * rewards reuse it.
 */
#include "constellation/ExtractCompletedPopup.h"

#include <optional>
#include <utility>
#include <vector>

#include "foundation/Item.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/StringFormat.h"
#include "net/Reward.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"

void ShowExtractCompletedPopup(engine::Ref<GeneralImagePopupController>& slot, PopupCallBackRef owner,
                               const std::shared_ptr<Reward>& reward) {
    if (!reward) return;
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    if (!reward->TryGetItem(items) || !items || items->empty()) return;
    const auto& [item, qty] = items->front();
    // The owner is set only while making the popup. A call with a filled slot leaves the earlier
    // owner in place, so a slot must not be shared between owners.
    if (!slot) {
        auto* p = PopupGManager::Create<GeneralImagePopupController>("GeneralImagePopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_GENERAL_OK;
        p->popupCallBack = std::move(owner);
        slot = engine::Ref<GeneralImagePopupController>(p);
    }
    auto* p = slot.get();
    p->reset();
    p->setTitle(LocalizationHelper::GetLocalizedString("[[popup_constell_finish_title]]"));
    // An item without content data still shows its quantity, with an empty name.
    std::string name = item ? LocalizationHelper::GetLocalizedString(item->name) : "";
    p->setDescription(StringFormat::format(LocalizationHelper::GetLocalizedString("[[popup_constell_finish]]"), qty, name));
    p->setGainedReward(reward);
    PopupGManager::ShowPopUp(p, true);
}
