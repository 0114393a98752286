#pragma once
// The tips popup the growth tabs and the merge layer open from their tips button.
#include <string>
#include <vector>
#include "shell/GA_Contents.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/TipsPopupController.h"
#include "ui/PopupBaseControllerV2.h"
#include "ui/PopupGManager.h"

namespace growthtips {

// Opens one fixed tip (not random) with tab answering its buttons; the tap is tracked under
// label. returnToPool: the popup goes back to the pool by itself once closed.
template <class Tab>
void show(Tab* tab, int tipId, const std::string& label, bool returnToPool = false) {
    if (auto* analytics = GoogleAnalyticsGManager::GetInstance())
        analytics->sendEventTracking(GA_Contents::ACTION_CLICK, label, GA_Contents::CATEGORY_TIPS, 0);
    auto* tips = PopupGManager::Create<TipsPopupController>("TipsPopup");
    if (!tips) return;
    tips->popupCallBack = tab;
    tips->showSpecifiedTipsIdList = std::vector<int>{tipId};
    tips->showTipsCount = 1;
    tips->isTipsRandom = false;
    if (returnToPool) tips->returnToPoolWhenClosed = true;
    PopupGManager::ShowPopUp(tips, true);
}

// When popupController is the tips popup, it goes back to the pool once it has closed: true.
inline bool despawnWhenClosed(PopupBaseControllerV2* popupController) {
    auto* tips = dynamic_cast<TipsPopupController*>(popupController);
    if (!tips) return false;
    engine::Ref<TipsPopupController> ref(tips);
    tips->onPopupDidClose = [ref] {
        engine::Ref<TipsPopupController> owner = ref;
        if (TipsPopupController* t = owner.get()) t->onPopupDidClose = nullptr;
        PopupGManager::DespawnPopup(owner);
    };
    return true;
}

}  // namespace growthtips
