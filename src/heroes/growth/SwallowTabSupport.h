#pragma once
// What the former and the current swallow tab do alike around their tips popup.
#include <vector>
#include "shell/GA_Contents.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/TipsPopupController.h"
#include "ui/PopupBaseControllerV2.h"
#include "ui/PopupGManager.h"

namespace swallowtab {

// Opens the swallow tips (one fixed tip, not random) with tab answering its buttons.
template <class Tab>
void showTips(Tab* tab, int tipId) {
    if (auto* analytics = GoogleAnalyticsGManager::GetInstance())
        analytics->sendEventTracking(GA_Contents::ACTION_CLICK, GA_Contents::LABEL_HERO_SWALLOW_TIPS, GA_Contents::CATEGORY_TIPS, 0);
    auto* tips = PopupGManager::Create<TipsPopupController>("TipsPopup");
    if (!tips) return;
    tips->popupCallBack = tab;
    tips->showSpecifiedTipsIdList = std::vector<int>{tipId};
    tips->showTipsCount = 1;
    tips->isTipsRandom = false;
    PopupGManager::ShowPopUp(tips, true);
}

// When popupController is the tips popup, it goes back to the pool once it has closed: true.
inline bool despawnTipsWhenClosed(PopupBaseControllerV2* popupController) {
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

}  // namespace swallowtab
